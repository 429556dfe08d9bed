// Stands in for the WebBrowser control in the test prefix: the tests register
// it under the control's class id. It activates in place as a child window
// of class "WebBrowserStandIn" at the rectangle it is given, and writes what
// it was asked into that window's text, one "name=value" per line:
// Visible, Navigate (the argument), NavigateArgs (how many were passed),
// Offered (the keys, as virtual-key codes, that the container offered to
// TranslateAccelerator), Dispatched (the keys that reached its window) and
// Focused (how often its window got the focus), FrameActivations (what
// OnFrameWindowActivate was told, 1 or 0, in order). It takes F5 as the page
// would: offered, never dispatched. OLEIVERB_UIACTIVATE hands the container
// its active object and takes the focus.
// Messages of WebBrowserStandInProbes.h make it ask its site what the real
// control asks, and fire the events of pages; it records the answers:
// HostFlags, ScriptError, Menu<id>, Key<vk>.<modifiers>, TabOut,
// NewWindowCancelled, NewWindow2, ClosingCancelled (also the answer to
// FireWindowClosing), and Sinks (the event
// sinks connected). An interface the site lacks is recorded as "missing".
// With NIVRA_BROWSER_CREATION_DELAY_MS set, creating it takes that long;
// NIVRA_BROWSER_FAIL=Dispatch, Visible or Navigate fails that step; with
// NIVRA_BROWSER_LOG naming a file, Close appends "SinksAtClose=<n>" to it.
#include "WebBrowserStandInProbes.h"

#include <exdisp.h>
#include <exdispid.h>
#include <mshtmhst.h>
#include <ocidl.h>
#include <olectl.h>
#include <ole2.h>
#include <windows.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr CLSID WebBrowserClassId = {0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};
constexpr DISPID VisibleId = 402;
constexpr DISPID NavigateId = 104;
constexpr wchar_t WindowClassName[] = L"WebBrowserStandIn";

// The command group ProbeHostInfoAndScriptError passes along with OLECMDID_SHOWSCRIPTERROR; a
// command number has a meaning only within its group.
constexpr GUID DocHostCommandHandler = {0xf38bc242, 0xb950, 0x11d1, {0x89, 0x18, 0x00, 0xc0, 0x4f, 0xc2, 0xc8, 0x36}};

// Set once in DllMain. The window class is registered and the window created under this handle, so
// both belong to the DLL and not to the program that loaded it.
HINSTANCE module;
// Raised by StandInBrowser's constructor and lowered at the end of its destructor; DllCanUnloadNow
// reads it.
LONG liveObjects = 0;

// Gives an empty string for a variable that is unset, empty or too long. When the buffer is too
// small, GetEnvironmentVariableW returns the size it needs, which is at least MAX_PATH, so the
// upper bound rejects that case.
std::wstring Environment(const wchar_t* name) {
  wchar_t value[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
  return length && length < MAX_PATH ? std::wstring(value, length) : std::wstring();
}

// Compares the whole value with regard to case, so one step can fail at a time. The variable is
// read again on each call.
bool FailsOnDemand(const wchar_t* step) { return Environment(L"NIVRA_BROWSER_FAIL") == step; }

// Queries `from` for T; released when it goes.
template <class T>
class Queried {
 public:
  // A null `from` or a refused interface leaves ptr_ null. Callers test the object as a bool
  // before they use the arrow, which has no check of its own.
  Queried(IUnknown* from, REFIID iid) {
    if (from) from->QueryInterface(iid, reinterpret_cast<void**>(&ptr_));
  }
  ~Queried() {
    if (ptr_) ptr_->Release();
  }
  // A copy would release the same single reference a second time.
  Queried(const Queried&) = delete;
  Queried& operator=(const Queried&) = delete;
  T* operator->() const { return ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }

 private:
  T* ptr_ = nullptr;
};

class StandInBrowser;
// Declared ahead because RegisterWindowClass needs its address, while its body calls
// StandInBrowser's methods and has to follow that class.
LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Runs at every in-place activation. Registering the name again fails, but the class from the
// first call stays usable, so the result is not looked at.
void RegisterWindowClass() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = WindowProcedure;
  wc.hInstance = module;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = WindowClassName;
  RegisterClassW(&wc);
}

// One object plays the control, its connection point container and its single connection point,
// all under one reference count. Calls from the container and messages from the window change its
// fields, and Record then rewrites the window's text from them. It deletes itself on the last
// Release.
class StandInBrowser final : public IOleObject,
                             public IOleInPlaceObject,
                             public IOleInPlaceActiveObject,
                             public IDispatch,
                             public IConnectionPointContainer,
                             public IConnectionPoint {
 public:
  StandInBrowser() { InterlockedIncrement(&liveObjects); }

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    // Each cast selects the base whose method table fits the requested interface. IUnknown is
    // inherited through six bases, so it is always answered through IOleObject: COM compares
    // IUnknown pointers to tell whether two interfaces belong to one object. With Dispatch set to
    // fail, IDispatch falls through to E_NOINTERFACE.
    if (iid == IID_IUnknown || iid == IID_IOleObject) {
      *object = static_cast<IOleObject*>(this);
    } else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceObject) {
      *object = static_cast<IOleInPlaceObject*>(this);
    } else if (iid == IID_IOleInPlaceActiveObject) {
      *object = static_cast<IOleInPlaceActiveObject*>(this);
    } else if (iid == IID_IDispatch && !FailsOnDemand(L"Dispatch")) {
      *object = static_cast<IDispatch*>(this);
    } else if (iid == IID_IConnectionPointContainer) {
      *object = static_cast<IConnectionPointContainer*>(this);
    } else if (iid == IID_IConnectionPoint) {
      *object = static_cast<IConnectionPoint*>(this);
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
    // The count is returned from a local because the member is gone after the delete.
    if (left == 0) delete this;
    return left;
  }

  // IOleObject
  STDMETHODIMP SetClientSite(IOleClientSite* site) override {
    // Holds one reference on the site. A null site drops it, which is how a container breaks the
    // cycle between itself and its control.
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
  // Counts the sinks still connected at this moment, so a container that wants SinksAtClose=0 has
  // to call Unadvise first. The object outlives Close until its last reference goes.
  STDMETHODIMP Close(DWORD) override {
    LogSinksAtClose();
    DestroyOwnWindow();
    return S_OK;
  }
  STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
  STDMETHODIMP DoVerb(LONG verb, LPMSG, IOleClientSite* activeSite, LONG, HWND parent, LPCRECT position) override {
    // The user interface can be activated only after OLEIVERB_INPLACEACTIVATE has made the window;
    // ActivateUserInterface refuses otherwise.
    if (verb == OLEIVERB_UIACTIVATE) return ActivateUserInterface(activeSite);
    if (verb != OLEIVERB_INPLACEACTIVATE) return E_NOTIMPL;
    IOleInPlaceSite* inPlaceSite = nullptr;
    if (!activeSite || FAILED(activeSite->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlaceSite))))
      return E_NOINTERFACE;
    // A site refuses with S_FALSE, which SUCCEEDED would accept, so the test is for S_OK itself.
    // After a refusal the site gets no OnInPlaceActivate and no window is made.
    const bool allowed = inPlaceSite->CanInPlaceActivate() == S_OK;
    if (allowed) inPlaceSite->OnInPlaceActivate();
    inPlaceSite->Release();
    if (!allowed) return E_FAIL;
    RegisterWindowClass();
    // Turns the rectangle's edges into a size: left 10 and right 210 give a width of 200.
    window_ = CreateWindowExW(0, WindowClassName, L"", WS_CHILD | WS_VISIBLE, position->left, position->top,
                              position->right - position->left, position->bottom - position->top, parent, nullptr,
                              module, nullptr);
    // Messages sent during CreateWindowExW find no object and get default handling; from here on
    // WindowProcedure can reach this one.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // Gives the window its first text, including what was set before it existed, such as Visible.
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
  // Removes only the window. The site, the sinks and the recorded values stay, and a later
  // activation shows them in a new window.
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
    // S_FALSE tells the container that the key was not used and may be dispatched, so a key can
    // appear in both Offered and Dispatched. Other messages, WM_SYSKEYDOWN among them, are not
    // recorded.
    if (msg->message != WM_KEYDOWN) return S_FALSE;
    Append(offered_, msg->wParam);
    return msg->wParam == VK_F5 ? S_OK : S_FALSE;
  }
  STDMETHODIMP OnFrameWindowActivate(BOOL active) override {
    // Activating, deactivating and activating again reads "1,0,1".
    Append(frameActivations_, active ? 1 : 0);
    return S_OK;
  }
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
    // Further names would be those of arguments, which are not supported; such a call is refused
    // before `ids` is written.
    if (count != 1) return DISP_E_UNKNOWNNAME;
    // Automation names ignore case, hence the comparison without it.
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
    // The value has to be a VT_BOOL: a number, even 1, ends in DISP_E_MEMBERNOTFOUND.
    if (id == VisibleId && (flags & DISPATCH_PROPERTYPUT) && params->cArgs == 1 && params->rgvarg[0].vt == VT_BOOL) {
      // Fails before the field changes and before Record, so the text goes on showing the earlier
      // value, "unset" if there was none. Navigate fails in the same way.
      if (FailsOnDemand(L"Visible")) return E_FAIL;
      visible_ = params->rgvarg[0].boolVal != VARIANT_FALSE ? L"1" : L"0";
    } else if (id == NavigateId && (flags & DISPATCH_METHOD) && params->cArgs >= 1) {
      if (FailsOnDemand(L"Navigate")) return E_FAIL;
      // With five arguments the URL, passed first, is rgvarg[4], and NavigateArgs becomes 5.
      const VARIANT& url = params->rgvarg[params->cArgs - 1];  // arguments come last first
      navigate_ = url.vt == VT_BSTR ? std::wstring(url.bstrVal, SysStringLen(url.bstrVal)) : L"<not a string>";
      navigateArgs_ = std::to_wstring(params->cArgs);
    } else {
      return DISP_E_MEMBERNOTFOUND;
    }
    Record();
    return S_OK;
  }

  // IConnectionPointContainer and IConnectionPoint: DWebBrowserEvents2 only
  STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
  // The connection point is this same object, so the reference handed out keeps the whole browser
  // alive.
  STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** point) override {
    *point = nullptr;
    if (iid != DIID_DWebBrowserEvents2) return CONNECT_E_NOCONNECTION;
    *point = this;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP GetConnectionInterface(IID* iid) override {
    *iid = DIID_DWebBrowserEvents2;
    return S_OK;
  }
  STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** container) override {
    *container = this;
    AddRef();
    return S_OK;
  }
  // The reference gained by the query stays in sinks_ until Unadvise or the destructor releases
  // it. The cookie is the slot's index plus one, so the first sink gets 1 and 0 is never a valid
  // cookie.
  STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override {
    IDispatch* events = nullptr;
    if (FAILED(sink->QueryInterface(DIID_DWebBrowserEvents2, reinterpret_cast<void**>(&events))))
      return CONNECT_E_CANNOTCONNECT;
    sinks_.push_back(events);
    *cookie = static_cast<DWORD>(sinks_.size());
    RecordSinks();
    return S_OK;
  }
  STDMETHODIMP Unadvise(DWORD cookie) override {
    if (cookie == 0 || cookie > sinks_.size() || !sinks_[cookie - 1]) return CONNECT_E_NOCONNECTION;
    sinks_[cookie - 1]->Release();
    // The slot is emptied, not erased, so the other cookies keep their meaning: after Unadvise(1)
    // cookie 2 still finds its sink, and a second Unadvise(1) is refused.
    sinks_[cookie - 1] = nullptr;
    RecordSinks();
    return S_OK;
  }
  STDMETHODIMP EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

  // From the window's procedure: a test's request. The answer is recorded;
  // WindowClosing's is also returned, since the window may be gone at once.
  LRESULT Probe(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case standin::ProbeHost:
        ProbeHostInfoAndScriptError();
        break;
      case standin::ProbeContextMenu:
        ProbeContextMenu(static_cast<DWORD>(wParam));
        break;
      case standin::ProbeAccelerator:
        ProbeAccelerator(wParam, lParam);
        break;
      case standin::ProbeTabOut:
        ProbeTabOut();
        break;
      case standin::FireNewWindow3:
        FireNewWindow3(static_cast<ATOM>(wParam));
        break;
      case standin::FireNewWindow2:
        FireNewWindow2();
        break;
      case standin::FireWindowClosing:
        return FireWindowClosing();
    }
    return 0;
  }

 private:
  // Private, so that only Release can destroy the object. The window goes first, so no message
  // reaches an object whose sinks and site are already released, and the live count falls last.
  ~StandInBrowser() {
    DestroyOwnWindow();
    for (IDispatch* sink : sinks_)
      if (sink) sink->Release();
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
    // The site hears of the activation before the frame is given the active object, and the focus
    // moves only after both.
    inPlaceSite->OnUIActivate();
    IOleInPlaceFrame* frame = nullptr;
    IOleInPlaceUIWindow* document = nullptr;
    RECT position;
    RECT clip;
    OLEINPLACEFRAMEINFO frameInfo{};
    // The caller states the structure's size before the container fills it in.
    frameInfo.cb = sizeof frameInfo;
    if (SUCCEEDED(inPlaceSite->GetWindowContext(&frame, &document, &position, &clip, &frameInfo))) {
      if (frame) {
        frame->SetActiveObject(this, L"WebBrowserStandIn");
        // GetWindowContext hands over references to the frame and the document window, either of
        // which may be null here.
        frame->Release();
      }
      if (document) document->Release();
    }
    inPlaceSite->Release();
    // WM_SETFOCUS arrives while SetFocus runs, so Focused has already gone up when the verb
    // returns.
    SetFocus(window_);
    return S_OK;
  }

  void ProbeHostInfoAndScriptError() {
    Queried<IDocHostUIHandler> host(site_, IID_IDocHostUIHandler);
    DOCHOSTUIINFO info{};
    info.cbSize = sizeof info;
    // An absent site and a site without the interface both count as "missing".
    if (!host) {
      extras_[L"HostFlags"] = L"missing";
    } else if (host->GetHostInfo(&info) == S_OK) {
      wchar_t flags[16];
      // The # adds the 0x prefix, except for zero: flags of 4 read "0x4", no flags read "0".
      swprintf(flags, 16, L"%#lx", static_cast<unsigned long>(info.dwFlags));
      extras_[L"HostFlags"] = flags;
    } else {
      extras_[L"HostFlags"] = L"failed";
    }
    Queried<IOleCommandTarget> commands(site_, IID_IOleCommandTarget);
    VARIANT in{};
    VARIANT out{};
    const HRESULT hr =
        commands ? commands->Exec(&DocHostCommandHandler, OLECMDID_SHOWSCRIPTERROR, 0, &in, &out) : E_NOINTERFACE;
    // Only S_OK together with VARIANT_TRUE lets scripts go on. A failed call, an untouched `out`
    // or VARIANT_FALSE is recorded as "dialog".
    extras_[L"ScriptError"] = !commands                                                        ? L"missing"
                              : hr == S_OK && out.vt == VT_BOOL && out.boolVal == VARIANT_TRUE ? L"continue"
                                                                                               : L"dialog";
    Record();
  }

  void ProbeContextMenu(DWORD menuId) {
    Queried<IDocHostUIHandler> host(site_, IID_IDocHostUIHandler);
    POINT at{10, 10};
    // S_OK means the host dealt with the menu, so the control shows "none"; with any other result
    // the control would show its own.
    extras_[L"Menu" + std::to_wstring(menuId)] = !host ? L"missing"
                                                 : host->ShowContextMenu(menuId, &at, nullptr, nullptr) == S_OK
                                                     ? L"none"
                                                     : L"control";
    Record();
  }

  // The real control asks its host about a key with the modifiers held.
  void ProbeAccelerator(WPARAM key, LPARAM modifiers) {
    Queried<IDocHostUIHandler> host(site_, IID_IDocHostUIHandler);
    BYTE saved[256];
    // A host may ask GetKeyState for the modifiers, so this thread's key table is altered for the
    // length of the call and then put back. The high bit, 0x80, marks a key as down.
    GetKeyboardState(saved);
    BYTE held[256];
    CopyMemory(held, saved, sizeof held);
    held[VK_CONTROL] = modifiers & standin::Control ? 0x80 : 0;
    held[VK_MENU] = modifiers & standin::Alt ? 0x80 : 0;
    held[VK_SHIFT] = modifiers & standin::Shift ? 0x80 : 0;
    SetKeyboardState(held);
    // Windows reports keys pressed with Alt as WM_SYSKEYDOWN, so the message has to match the
    // modifiers.
    MSG msg{window_, static_cast<UINT>(modifiers & standin::Alt ? WM_SYSKEYDOWN : WM_KEYDOWN), key, 1, 0, {}};
    const HRESULT hr = host ? host->TranslateAccelerator(&msg, nullptr, static_cast<DWORD>(key)) : E_NOINTERFACE;
    SetKeyboardState(saved);
    // Control+N, key 78 with modifier 1, is recorded as "Key78.1"; with Shift as well it is
    // "Key78.5".
    extras_[L"Key" + std::to_wstring(key) + L"." + std::to_wstring(modifiers)] = !host        ? L"missing"
                                                                                 : hr == S_OK ? L"swallowed"
                                                                                              : L"page";
    Record();
  }

  void ProbeTabOut() {
    Queried<IOleControlSite> controlSite(site_, IID_IOleControlSite);
    MSG tab{window_, WM_KEYDOWN, VK_TAB, 1, 0, {}};
    // The 0 stands for no modifiers, which makes this a forward Tab and not Shift+Tab.
    extras_[L"TabOut"] = !controlSite                                         ? L"missing"
                         : controlSite->TranslateAccelerator(&tab, 0) == S_OK ? L"taken"
                                                                              : L"left";
    Record();
  }

  // As a page's window.open(url) does.
  void FireNewWindow3(ATOM urlAtom) {
    wchar_t url[256] = L"";
    GlobalGetAtomNameW(urlAtom, url, 256);
    // The test adds the atom and this side deletes it, once the URL is copied. Global atoms
    // outlive the process that made them, so one left behind would stay in the table.
    GlobalDeleteAtom(urlAtom);
    VARIANT_BOOL cancel = VARIANT_FALSE;
    IDispatch* newBrowser = nullptr;
    // Filled in reverse order, as Invoke expects: the event's first parameter, the new browser, is
    // args[4] and the URL is args[0]. args[1] is the address of the opening page, here the last
    // one navigated to.
    VARIANT args[5];
    for (VARIANT& arg : args) VariantInit(&arg);
    args[0].vt = VT_BSTR;
    args[0].bstrVal = SysAllocString(url);
    args[1].vt = VT_BSTR;
    args[1].bstrVal = SysAllocString(navigate_.c_str());
    args[2].vt = VT_I4;
    args[2].lVal = 0;
    args[3].vt = VT_BYREF | VT_BOOL;
    // The sink answers by writing through this pointer into the local, which works because Invoke
    // returns only after the sink is done.
    args[3].pboolVal = &cancel;
    args[4].vt = VT_BYREF | VT_DISPATCH;
    args[4].ppdispVal = &newBrowser;
    Fire(DISPID_NEWWINDOW3, args, 5);
    SysFreeString(args[0].bstrVal);
    SysFreeString(args[1].bstrVal);
    extras_[L"NewWindowCancelled"] = cancel == VARIANT_TRUE ? L"1" : L"0";
    // A browser supplied by the sink arrives with a reference that belongs to this side.
    if (newBrowser) newBrowser->Release();
    Record();
  }

  void FireNewWindow2() {
    VARIANT_BOOL cancel = VARIANT_FALSE;
    IDispatch* newBrowser = nullptr;
    VARIANT args[2];
    args[0].vt = VT_BYREF | VT_BOOL;
    args[0].pboolVal = &cancel;
    args[1].vt = VT_BYREF | VT_DISPATCH;
    args[1].ppdispVal = &newBrowser;
    Fire(DISPID_NEWWINDOW2, args, 2);
    // Cancelling wins even if a browser was supplied as well. The cast makes both sides IDispatch
    // pointers; pointers to different bases of one object would differ.
    extras_[L"NewWindow2"] = cancel == VARIANT_TRUE                        ? L"cancelled"
                             : newBrowser == static_cast<IDispatch*>(this) ? L"this browser"
                             : newBrowser                                  ? L"another browser"
                                                                           : L"a new window";
    if (newBrowser) newBrowser->Release();
    Record();
  }

  bool FireWindowClosing() {
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT args[2];
    args[0].vt = VT_BYREF | VT_BOOL;
    args[0].pboolVal = &cancel;
    args[1].vt = VT_BOOL;
    // Tells the sink that the window is not a child window.
    args[1].boolVal = VARIANT_FALSE;
    Fire(DISPID_WINDOWCLOSING, args, 2);
    extras_[L"ClosingCancelled"] = cancel == VARIANT_TRUE ? L"1" : L"0";
    Record();
    return cancel == VARIANT_TRUE;
  }

  void Fire(DISPID event, VARIANT* args, UINT count) {
    // There are no named arguments, so the names pointer is null and their count is 0.
    DISPPARAMS params{args, nullptr, count, 0};
    // A sink may disconnect while it handles the event.
    const std::vector<IDispatch*> sinks = sinks_;
    for (IDispatch* sink : sinks)
      if (sink) sink->Invoke(event, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
  }

  int ConnectedSinks() const {
    int connected = 0;
    // Emptied slots stay in the vector, so its size would count disconnected sinks too.
    for (IDispatch* sink : sinks_) connected += sink != nullptr;
    return connected;
  }

  void RecordSinks() {
    extras_[L"Sinks"] = std::to_wstring(ConnectedSinks());
    Record();
  }

  void LogSinksAtClose() const {
    const std::wstring log = Environment(L"NIVRA_BROWSER_LOG");
    if (log.empty()) return;
    // Append mode lets several browsers write to one log, a line each. If the file can't be
    // opened, nothing is logged.
    if (FILE* file = _wfopen(log.c_str(), L"a")) {
      fwprintf(file, L"SinksAtClose=%d\n", ConnectedSinks());
      fclose(file);
    }
  }

  // Tab and then F5 build "9,116".
  void Append(std::wstring& keys, WPARAM key) {
    keys += (keys.empty() ? L"" : L",") + std::to_wstring(key);
    Record();
  }

  // Rebuilds the whole text each time. The extras follow in order of name, not of time, and a
  // repeated probe replaces its earlier answer. Without a window the fields alone keep the values.
  void Record() {
    std::wstring text = L"Visible=" + visible_ + L"\nNavigate=" + navigate_ + L"\nNavigateArgs=" + navigateArgs_ +
                        L"\nOffered=" + offered_ + L"\nDispatched=" + dispatched_ + L"\nFocused=" +
                        std::to_wstring(focused_) + L"\nFrameActivations=" + frameActivations_;
    for (const auto& [name, value] : extras_) text += L"\n" + name + L"=" + value;
    if (window_) SetWindowTextW(window_, text.c_str());
  }

  // Called by Close, InPlaceDeactivate and the destructor, so later calls find a null handle and
  // do nothing. The object's pointer is cleared first, so messages sent during destruction get
  // default handling.
  void DestroyOwnWindow() {
    if (window_) SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    if (window_) DestroyWindow(window_);
    window_ = nullptr;
  }

  // Starts at 1 for the creator; CreateInstance gives that reference up after its query.
  ULONG references_ = 1;
  IOleClientSite* site_ = nullptr;
  HWND window_ = nullptr;
  // "unset" tells a property that was never put from one put to false, which reads "0".
  std::wstring visible_ = L"unset";
  std::wstring navigate_ = L"unset";
  std::wstring navigateArgs_ = L"0";
  std::wstring offered_;
  std::wstring dispatched_;
  std::wstring frameActivations_;
  int focused_ = 0;
  std::map<std::wstring, std::wstring> extras_;
  // Holds a reference for each connected sink and null for each disconnected one; it never
  // shrinks, since cookies are positions in it.
  std::vector<IDispatch*> sinks_;
};

// Keys and focus are noted and still get default handling, while probes end here. The range test
// relies on the probe messages being numbered without gaps from ProbeHost to FireWindowClosing, so
// a new one has to lie between them or move the bound.
LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto* browser = reinterpret_cast<StandInBrowser*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
    if (message == WM_KEYDOWN) browser->KeyReachedWindow(wParam);
    if (message == WM_SETFOCUS) browser->FocusReachedWindow();
    if (message >= standin::ProbeHost && message <= standin::FireWindowClosing)
      return browser->Probe(message, wParam, lParam);
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// A single static object that is never freed, so its reference counts are fixed numbers and
// QueryInterface adds none.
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
    // Sleeps on the calling thread, so the creator is blocked for that time. Text that is no
    // number gives 0.
    if (GetEnvironmentVariableW(L"NIVRA_BROWSER_CREATION_DELAY_MS", delay, 16)) Sleep(_wtoi(delay));
    auto* browser = new StandInBrowser;
    const HRESULT hr = static_cast<IOleObject*>(browser)->QueryInterface(iid, object);
    // Gives up the creator's reference. After a successful query the caller's is the only one
    // left; after a failed query this destroys the browser.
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
