// An in-process COM server that stands in for the components the launcher
// checks but does not own: an object under MapX's class id whose "Version"
// reads as text, and the registration of the atlas component's ProgID.
//
// Each process chooses the behaviour through its environment:
//   NIVRA_MAPX_VERSION  the text "Version" answers (default "5.0")
//   NIVRA_MAPX_FAILURE  create: creation fails; member: no "Version";
//                       call: the call raises; type: the value is not text
#include <windows.h>
#include <ole2.h>
#include <oleauto.h>
#include <olectl.h>

#include <atomic>
#include <string>

namespace {

constexpr CLSID MapXClassId = {0xBB5C2B23, 0xF30E, 0x11D0, {0x9D, 0xB6, 0x00, 0xAA, 0x00, 0xA4, 0x78, 0xBC}};
constexpr wchar_t MapXClassKey[] = L"CLSID\\{BB5C2B23-F30E-11D0-9DB6-00AA00A478BC}";
constexpr wchar_t AtlasComponentProgId[] = L"NIVRAAtlas.Kartovex";
constexpr wchar_t AtlasComponentClassId[] = L"{AF376239-CD5A-4BF2-98AF-E74D4AAB8CA2}";
constexpr DISPID VersionMember = 1;

HMODULE ThisModule = nullptr;
std::atomic<long> ObjectsAndLocks = 0;

std::wstring Environment(const wchar_t* name)
{
    wchar_t value[512];
    const DWORD length = GetEnvironmentVariableW(name, value, ARRAYSIZE(value));
    return length > 0 && length < ARRAYSIZE(value) ? std::wstring(value, length) : std::wstring();
}

bool FailureIs(const wchar_t* kind)
{
    return Environment(L"NIVRA_MAPX_FAILURE") == kind;
}

class MapXObject final : public IDispatch {
public:
    MapXObject() { ++ObjectsAndLocks; }
    ~MapXObject() { --ObjectsAndLocks; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (iid != IID_IUnknown && iid != IID_IDispatch) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override
    {
        *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        const bool known = count == 1 && !FailureIs(L"member") && lstrcmpiW(names[0], L"Version") == 0;
        for (UINT i = 0; i < count; ++i)
            ids[i] = DISPID_UNKNOWN;
        if (!known)
            return DISP_E_UNKNOWNNAME;
        ids[0] = VersionMember;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result,
                                     EXCEPINFO* exception, UINT*) override
    {
        if (member != VersionMember || (flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) == 0)
            return DISP_E_MEMBERNOTFOUND;
        if (FailureIs(L"call")) {
            if (exception) {
                *exception = EXCEPINFO{};
                exception->bstrSource = SysAllocString(L"MapX");
                exception->bstrDescription = SysAllocString(L"Version is not available");
                exception->scode = E_FAIL;
            }
            return DISP_E_EXCEPTION;
        }
        if (!result)
            return S_OK;
        VariantInit(result);
        if (FailureIs(L"type")) {
            V_VT(result) = VT_NULL;
            return S_OK;
        }
        const std::wstring configured = Environment(L"NIVRA_MAPX_VERSION");
        V_VT(result) = VT_BSTR;
        V_BSTR(result) = SysAllocString(configured.empty() ? L"5.0" : configured.c_str());
        return S_OK;
    }

private:
    std::atomic<ULONG> references_ = 1;
};

class MapXClassFactory final : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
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

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        if (FailureIs(L"create"))
            return E_FAIL;
        MapXObject* mapX = new MapXObject;
        const HRESULT result = mapX->QueryInterface(iid, object);
        mapX->Release();
        return result;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override
    {
        ObjectsAndLocks += lock ? 1 : -1;
        return S_OK;
    }
};

MapXClassFactory Factory;

// Creates `key` under HKEY_CLASSES_ROOT and sets one of its string values
// (`name` null: the default value).
bool SetClassesValue(const std::wstring& key, const wchar_t* name, const std::wstring& value)
{
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr) !=
        ERROR_SUCCESS)
        return false;
    const DWORD bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    const LONG status = RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), bytes);
    RegCloseKey(handle);
    return status == ERROR_SUCCESS;
}

std::wstring ModulePath()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(ThisModule, path, MAX_PATH);
    return std::wstring(path, length);
}

} // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        ThisModule = instance;
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID classId, REFIID iid, void** object)
{
    if (classId != MapXClassId) {
        *object = nullptr;
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    return Factory.QueryInterface(iid, object);
}

HRESULT STDAPICALLTYPE DllCanUnloadNow()
{
    return ObjectsAndLocks == 0 ? S_OK : S_FALSE;
}

HRESULT STDAPICALLTYPE DllRegisterServer()
{
    const std::wstring server = std::wstring(MapXClassKey) + L"\\InprocServer32";
    const std::wstring progIdClass = std::wstring(AtlasComponentProgId) + L"\\CLSID";
    const bool registered = SetClassesValue(MapXClassKey, nullptr, L"MapX stand-in") &&
                            SetClassesValue(server, nullptr, ModulePath()) &&
                            SetClassesValue(server, L"ThreadingModel", L"Apartment") &&
                            SetClassesValue(AtlasComponentProgId, nullptr, L"Atlas component stand-in") &&
                            SetClassesValue(progIdClass, nullptr, AtlasComponentClassId);
    return registered ? S_OK : SELFREG_E_CLASS;
}

HRESULT STDAPICALLTYPE DllUnregisterServer()
{
    RegDeleteTreeW(HKEY_CLASSES_ROOT, MapXClassKey);
    RegDeleteTreeW(HKEY_CLASSES_ROOT, AtlasComponentProgId);
    return S_OK;
}

} // extern "C"
