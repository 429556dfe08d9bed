// Stands in for the WebBrowser control in the test prefix: the tests register
// it under the control's class id. It activates in place as a child window
// of class "WebBrowserStandIn" at the rectangle it is given, and writes what
// it was asked into that window's text, one "name=value" per line:
// Visible, Navigate (the argument), NavigateArgs (how many were passed),
// Offered (the keys, as virtual-key codes, that the container offered to
// TranslateAccelerator), Dispatched (the keys that reached its window) and
// Focused (how often its window got the focus). It takes F5 as the page
// would: offered, never dispatched. OLEIVERB_UIACTIVATE hands the container
// its active object and takes the focus.
// With NIVRA_BROWSER_CREATION_DELAY_MS set, creating it takes that long.
#include <windows.h>
#include <ole2.h>

#include <string>

namespace {

constexpr CLSID WebBrowserClassId = {0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};
constexpr DISPID VisibleId = 402;
constexpr DISPID NavigateId = 104;
constexpr wchar_t WindowClassName[] = L"WebBrowserStandIn";

HINSTANCE module;
LONG liveObjects = 0;

class StandInBrowser;
LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

void RegisterWindowClass() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = WindowProcedure;
  wc.hInstance = module;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = WindowClassName;
  RegisterClassW(&wc);
}

class StandInBrowser final : public IOleObject,
                             public IOleInPlaceObject,
                             public IOleInPlaceActiveObject,
                             public IDispatch {
 public:
  StandInBrowser() { InterlockedIncrement(&liveObjects); }

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IOleObject) {
      *object = static_cast<IOleObject*>(this);
    } else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceObject) {
      *object = static_cast<IOleInPlaceObject*>(this);
    } else if (iid == IID_IOleInPlaceActiveObject) {
      *object = static_cast<IOleInPlaceActiveObject*>(this);
    } else if (iid == IID_IDispatch) {
      *object = static_cast<IDispatch*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // IOleObject
  STDMETHODIMP SetClientSite(IOleClientSite* site) override {
    if (site_) site_->Release();
    site_ = site;
    if (site_) site_->AddRef();
    return S_OK;
  }
  STDMETHODIMP GetClientSite(IOleClientSite** site) override {
    *site = site_;
    if (site_) site_->AddRef();
    return S_OK;
  }
  STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  STDMETHODIMP Close(DWORD) override {
    DestroyOwnWindow();
    return S_OK;
  }
  STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
  STDMETHODIMP DoVerb(LONG verb, LPMSG, IOleClientSite* activeSite, LONG, HWND parent, LPCRECT position) override {
    if (verb == OLEIVERB_UIACTIVATE) return ActivateUserInterface(activeSite);
    if (verb != OLEIVERB_INPLACEACTIVATE) return E_NOTIMPL;
    IOleInPlaceSite* inPlaceSite = nullptr;
    if (!activeSite || FAILED(activeSite->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlaceSite))))
      return E_NOINTERFACE;
    const bool allowed = inPlaceSite->CanInPlaceActivate() == S_OK;
    if (allowed) inPlaceSite->OnInPlaceActivate();
    inPlaceSite->Release();
    if (!allowed) return E_FAIL;
    RegisterWindowClass();
    window_ = CreateWindowExW(0, WindowClassName, L"", WS_CHILD | WS_VISIBLE, position->left, position->top,
                              position->right - position->left, position->bottom - position->top, parent, nullptr,
                              module, nullptr);
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    Record();
    return window_ ? S_OK : E_FAIL;
  }
  STDMETHODIMP EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
  STDMETHODIMP Update() override { return S_OK; }
  STDMETHODIMP IsUpToDate() override { return S_OK; }
  STDMETHODIMP GetUserClassID(CLSID* id) override {
    *id = WebBrowserClassId;
    return S_OK;
  }
  STDMETHODIMP GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
  STDMETHODIMP SetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
  STDMETHODIMP GetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
  STDMETHODIMP Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  STDMETHODIMP Unadvise(DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
  STDMETHODIMP GetMiscStatus(DWORD, DWORD* status) override {
    *status = 0;
    return S_OK;
  }
  STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

  // IOleWindow and IOleInPlaceObject
  STDMETHODIMP GetWindow(HWND* window) override {
    *window = window_;
    return window_ ? S_OK : E_FAIL;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP InPlaceDeactivate() override {
    DestroyOwnWindow();
    return S_OK;
  }
  STDMETHODIMP UIDeactivate() override { return S_OK; }
  STDMETHODIMP SetObjectRects(LPCRECT position, LPCRECT) override {
    MoveWindow(window_, position->left, position->top, position->right - position->left,
               position->bottom - position->top, TRUE);
    return S_OK;
  }
  STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }

  // IOleInPlaceActiveObject
  STDMETHODIMP TranslateAccelerator(LPMSG msg) override {
    if (msg->message != WM_KEYDOWN) return S_FALSE;
    Append(offered_, msg->wParam);
    return msg->wParam == VK_F5 ? S_OK : S_FALSE;
  }
  STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
  STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
  STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
  STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }

  // From the window's procedure.
  void KeyReachedWindow(WPARAM key) { Append(dispatched_, key); }
  void FocusReachedWindow() {
    ++focused_;
    Record();
  }

  // IDispatch: Visible and Navigate, by name, with the real control's ids.
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    if (count != 1) return DISP_E_UNKNOWNNAME;
    if (lstrcmpiW(names[0], L"Visible") == 0) {
      ids[0] = VisibleId;
    } else if (lstrcmpiW(names[0], L"Navigate") == 0) {
      ids[0] = NavigateId;
    } else {
      ids[0] = DISPID_UNKNOWN;
      return DISP_E_UNKNOWNNAME;
    }
    return S_OK;
  }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    if (id == VisibleId && (flags & DISPATCH_PROPERTYPUT) && params->cArgs == 1 && params->rgvarg[0].vt == VT_BOOL) {
      visible_ = params->rgvarg[0].boolVal != VARIANT_FALSE ? L"1" : L"0";
    } else if (id == NavigateId && (flags & DISPATCH_METHOD) && params->cArgs >= 1) {
      const VARIANT& url = params->rgvarg[params->cArgs - 1];  // arguments come last first
      navigate_ = url.vt == VT_BSTR ? std::wstring(url.bstrVal, SysStringLen(url.bstrVal)) : L"<not a string>";
      navigateArgs_ = std::to_wstring(params->cArgs);
    } else {
      return DISP_E_MEMBERNOTFOUND;
    }
    Record();
    return S_OK;
  }

 private:
  ~StandInBrowser() {
    DestroyOwnWindow();
    if (site_) site_->Release();
    InterlockedDecrement(&liveObjects);
  }

  // The container's side of OLEIVERB_UIACTIVATE: it learns of the active
  // object through its frame, then the control takes the focus.
  HRESULT ActivateUserInterface(IOleClientSite* activeSite) {
    IOleInPlaceSite* inPlaceSite = nullptr;
    if (!window_ || !activeSite ||
        FAILED(activeSite->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlaceSite))))
      return E_UNEXPECTED;
    inPlaceSite->OnUIActivate();
    IOleInPlaceFrame* frame = nullptr;
    IOleInPlaceUIWindow* document = nullptr;
    RECT position;
    RECT clip;
    OLEINPLACEFRAMEINFO frameInfo{};
    frameInfo.cb = sizeof frameInfo;
    if (SUCCEEDED(inPlaceSite->GetWindowContext(&frame, &document, &position, &clip, &frameInfo))) {
      if (frame) {
        frame->SetActiveObject(this, L"WebBrowserStandIn");
        frame->Release();
      }
      if (document) document->Release();
    }
    inPlaceSite->Release();
    SetFocus(window_);
    return S_OK;
  }

  void Append(std::wstring& keys, WPARAM key) {
    keys += (keys.empty() ? L"" : L",") + std::to_wstring(key);
    Record();
  }

  void Record() {
    const std::wstring text = L"Visible=" + visible_ + L"\nNavigate=" + navigate_ + L"\nNavigateArgs=" + navigateArgs_ +
                              L"\nOffered=" + offered_ + L"\nDispatched=" + dispatched_ + L"\nFocused=" +
                              std::to_wstring(focused_);
    if (window_) SetWindowTextW(window_, text.c_str());
  }

  void DestroyOwnWindow() {
    if (window_) SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    if (window_) DestroyWindow(window_);
    window_ = nullptr;
  }

  ULONG references_ = 1;
  IOleClientSite* site_ = nullptr;
  HWND window_ = nullptr;
  std::wstring visible_ = L"unset";
  std::wstring navigate_ = L"unset";
  std::wstring navigateArgs_ = L"0";
  std::wstring offered_;
  std::wstring dispatched_;
  int focused_ = 0;
};

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto* browser = reinterpret_cast<StandInBrowser*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
    if (message == WM_KEYDOWN) browser->KeyReachedWindow(wParam);
    if (message == WM_SETFOCUS) browser->FocusReachedWindow();
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

class Factory final : public IClassFactory {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (iid != IID_IUnknown && iid != IID_IClassFactory) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    *object = static_cast<IClassFactory*>(this);
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    wchar_t delay[16];
    if (GetEnvironmentVariableW(L"NIVRA_BROWSER_CREATION_DELAY_MS", delay, 16)) Sleep(_wtoi(delay));
    auto* browser = new StandInBrowser;
    const HRESULT hr = static_cast<IOleObject*>(browser)->QueryInterface(iid, object);
    static_cast<IOleObject*>(browser)->Release();
    return hr;
  }
  STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};

Factory factory;

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) module = instance;
  return TRUE;
}

HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID classId, REFIID iid, void** object) {
  if (classId != WebBrowserClassId) return CLASS_E_CLASSNOTAVAILABLE;
  return factory.QueryInterface(iid, object);
}

HRESULT STDAPICALLTYPE DllCanUnloadNow() { return liveObjects == 0 ? S_OK : S_FALSE; }

}  // extern "C"
