// An in-process COM server that stands in for the components the launcher
// checks but does not own: an object under MapX's class id whose "Version"
// reads as text, and the registration of the atlas component's ProgID.
//
// Each process chooses the behaviour through its environment:
//   NIVRA_MAPX_VERSION  the text "Version" answers (default "5.0")
//   NIVRA_MAPX_REPEAT   that text repeated so many times (a huge version)
//   NIVRA_MAPX_FAILURE  create: creation fails; noclass: the server has no
//                       such class; nullobject: creation "succeeds" without
//                       an object; nodispatch: no automation interface;
//                       member: no "Version"; call: the call raises with
//                       exception details; deferred: the same, details only
//                       on request; type: the value is null
//   NIVRA_MAPX_VALUE    the form of the value: text (default), nullbstr,
//                       empty, i4 and r8 (the version text's number), error,
//                       dispatch (an object without a value), bytes (a byte
//                       array), oddbytes (text plus half a character),
//                       garbage (binary bytes, invalid UTF-16), surrogate
//                       (the text with a lone surrogate before it)
#include <windows.h>
#include <ole2.h>
#include <oleauto.h>
#include <olectl.h>

#include <atomic>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

constexpr CLSID MapXClassId = {0xBB5C2B23, 0xF30E, 0x11D0, {0x9D, 0xB6, 0x00, 0xAA, 0x00, 0xA4, 0x78, 0xBC}};
constexpr wchar_t MapXClassKey[] = L"CLSID\\{BB5C2B23-F30E-11D0-9DB6-00AA00A478BC}";
constexpr wchar_t AtlasComponentProgId[] = L"NIVRAAtlas.Kartovex";
constexpr wchar_t AtlasComponentClassId[] = L"{AF376239-CD5A-4BF2-98AF-E74D4AAB8CA2}";
constexpr DISPID VersionMember = 1;

HMODULE ThisModule = nullptr;
std::atomic<long> ObjectsAndLocks = 0;

std::wstring Environment(const wchar_t* name) {
  std::wstring value(32767, L'\0');
  const DWORD length = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
  value.resize(length < value.size() ? length : 0);
  return value;
}

bool FailureIs(const wchar_t* kind) { return Environment(L"NIVRA_MAPX_FAILURE") == kind; }

std::wstring VersionText() {
  const std::wstring configured = Environment(L"NIVRA_MAPX_VERSION");
  const std::wstring text = configured.empty() ? L"5.0" : configured;
  const std::wstring repeat = Environment(L"NIVRA_MAPX_REPEAT");
  std::wstring repeated;
  for (long i = repeat.empty() ? 1 : wcstol(repeat.c_str(), nullptr, 10); i > 0; --i) repeated += text;
  return repeated;
}

BSTR BytesAsString(const std::string& bytes) {
  return SysAllocStringByteLen(bytes.data(), static_cast<UINT>(bytes.size()));
}

SAFEARRAY* ByteArray(const std::string& bytes) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
  void* data = nullptr;
  if (array && SUCCEEDED(SafeArrayAccessData(array, &data))) {
    memcpy(data, bytes.data(), bytes.size());
    SafeArrayUnaccessData(array);
  }
  return array;
}

std::string RawBytes(const std::wstring& text) {
  return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

HRESULT STDAPICALLTYPE FillInExceptionLater(EXCEPINFO* exception) {
  exception->bstrDescription = SysAllocString(L"Version is not available");
  exception->scode = E_FAIL;
  exception->pfnDeferredFillIn = nullptr;
  return S_OK;
}

// "Version" in the form NIVRA_MAPX_VALUE asks for; `self` serves as an
// object value.
void SetVersionValue(VARIANT* result, IDispatch* self) {
  const std::wstring form = Environment(L"NIVRA_MAPX_VALUE");
  const std::wstring text = VersionText();
  if (form == L"nullbstr") {
    V_VT(result) = VT_BSTR;
    V_BSTR(result) = nullptr;
  } else if (form == L"empty") {
    V_VT(result) = VT_EMPTY;
  } else if (form == L"i4") {
    V_VT(result) = VT_I4;
    V_I4(result) = wcstol(text.c_str(), nullptr, 10);
  } else if (form == L"r8") {
    V_VT(result) = VT_R8;
    V_R8(result) = wcstod(text.c_str(), nullptr);
  } else if (form == L"error") {
    V_VT(result) = VT_ERROR;
    V_ERROR(result) = DISP_E_PARAMNOTFOUND;
  } else if (form == L"dispatch") {
    self->AddRef();
    V_VT(result) = VT_DISPATCH;
    V_DISPATCH(result) = self;
  } else if (form == L"bytes") {
    V_VT(result) = VT_ARRAY | VT_UI1;
    V_ARRAY(result) = ByteArray(RawBytes(text));
  } else if (form == L"oddbytes") {
    V_VT(result) = VT_BSTR;
    V_BSTR(result) = BytesAsString(RawBytes(text) + '\x7F');
  } else if (form == L"garbage") {
    std::string bytes;
    for (int i = 255; i >= 0; --i) bytes += static_cast<char>(i);
    V_VT(result) = VT_BSTR;
    V_BSTR(result) = BytesAsString(bytes);
  } else if (form == L"surrogate") {
    V_VT(result) = VT_BSTR;
    V_BSTR(result) = SysAllocString((L"\xD800" + text).c_str());
  } else {
    V_VT(result) = VT_BSTR;
    V_BSTR(result) = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  }
}

class MapXObject final : public IDispatch {
 public:
  MapXObject() { ++ObjectsAndLocks; }
  ~MapXObject() { --ObjectsAndLocks; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid != IID_IUnknown && (iid != IID_IDispatch || FailureIs(L"nodispatch"))) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    const bool known = count == 1 && !FailureIs(L"member") && lstrcmpiW(names[0], L"Version") == 0;
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    if (!known) return DISP_E_UNKNOWNNAME;
    ids[0] = VersionMember;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result,
                                   EXCEPINFO* exception, UINT*) override {
    if (member != VersionMember || (flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) == 0)
      return DISP_E_MEMBERNOTFOUND;
    if (FailureIs(L"call") || FailureIs(L"deferred")) {
      if (exception) {
        *exception = EXCEPINFO{};
        exception->bstrSource = SysAllocString(L"MapX");
        if (FailureIs(L"deferred"))
          exception->pfnDeferredFillIn = FillInExceptionLater;
        else
          FillInExceptionLater(exception);
      }
      return DISP_E_EXCEPTION;
    }
    if (!result) return S_OK;
    VariantInit(result);
    if (FailureIs(L"type"))
      V_VT(result) = VT_NULL;
    else
      SetVersionValue(result, this);
    return S_OK;
  }

 private:
  std::atomic<ULONG> references_ = 1;
};

class MapXClassFactory final : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid != IID_IUnknown && iid != IID_IClassFactory) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    *object = static_cast<IClassFactory*>(this);
    return S_OK;
  }
  // One static factory: reference counting is not needed.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    if (FailureIs(L"create")) return E_FAIL;
    if (FailureIs(L"nullobject")) return S_OK;
    MapXObject* mapX = new MapXObject;
    const HRESULT result = mapX->QueryInterface(iid, object);
    mapX->Release();
    return result;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    ObjectsAndLocks += lock ? 1 : -1;
    return S_OK;
  }
};

MapXClassFactory Factory;

// Creates `key` under HKEY_CLASSES_ROOT and sets one of its string values
// (`name` null: the default value).
bool SetClassesValue(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
  HKEY handle = nullptr;
  if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr) !=
      ERROR_SUCCESS)
    return false;
  const DWORD bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
  const LONG status = RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), bytes);
  RegCloseKey(handle);
  return status == ERROR_SUCCESS;
}

std::wstring ModulePath() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(ThisModule, path, MAX_PATH);
  return std::wstring(path, length);
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    ThisModule = instance;
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID classId, REFIID iid, void** object) {
  if (classId != MapXClassId || FailureIs(L"noclass")) {
    *object = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
  }
  return Factory.QueryInterface(iid, object);
}

HRESULT STDAPICALLTYPE DllCanUnloadNow() { return ObjectsAndLocks == 0 ? S_OK : S_FALSE; }

HRESULT STDAPICALLTYPE DllRegisterServer() {
  const std::wstring server = std::wstring(MapXClassKey) + L"\\InprocServer32";
  const std::wstring progIdClass = std::wstring(AtlasComponentProgId) + L"\\CLSID";
  const bool registered = SetClassesValue(MapXClassKey, nullptr, L"MapX stand-in") &&
                          SetClassesValue(server, nullptr, ModulePath()) &&
                          SetClassesValue(server, L"ThreadingModel", L"Apartment") &&
                          SetClassesValue(AtlasComponentProgId, nullptr, L"Atlas component stand-in") &&
                          SetClassesValue(progIdClass, nullptr, AtlasComponentClassId);
  return registered ? S_OK : SELFREG_E_CLASS;
}

HRESULT STDAPICALLTYPE DllUnregisterServer() {
  RegDeleteTreeW(HKEY_CLASSES_ROOT, MapXClassKey);
  RegDeleteTreeW(HKEY_CLASSES_ROOT, AtlasComponentProgId);
  return S_OK;
}

}  // extern "C"
