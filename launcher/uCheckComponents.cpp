#include "uCheckComponents.h"

#include "AppTitle.h"
#include "AtlasDirectory.h"
#include "ComSupport.h"
#include "TextConversion.h"
#include "uLocalization.h"
#include "uParams.h"

#include <cstdlib>
#include <optional>

namespace {

constexpr wchar_t AtlasControlProgId[] = L"NIVRAAtlas.Kartovex";
constexpr wchar_t MapXClassId[] = L"{BB5C2B23-F30E-11D0-9DB6-00AA00A478BC}";
constexpr char NoMapXCheck[] = "0";

constexpr TextId TextAtlasControlMissing = 43;
constexpr TextId TextInstalledIncorrectly = 44;
constexpr TextId TextMapXRequired = 46;

// Top-most windows of this thread (the splash) would cover the box: they lose
// their top-most place while it is open and get it back afterwards.
class ScopedNormalTopMosts {
public:
    ScopedNormalTopMosts()
    {
        EnumThreadWindows(GetCurrentThreadId(), &ScopedNormalTopMosts::Collect, reinterpret_cast<LPARAM>(this));
        for (HWND window : windows_)
            SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    ~ScopedNormalTopMosts()
    {
        for (HWND window : windows_)
            if (IsWindow(window))
                SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    ScopedNormalTopMosts(const ScopedNormalTopMosts&) = delete;
    ScopedNormalTopMosts& operator=(const ScopedNormalTopMosts&) = delete;

private:
    static BOOL CALLBACK Collect(HWND window, LPARAM self)
    {
        if (IsWindowVisible(window) && (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST))
            reinterpret_cast<ScopedNormalTopMosts*>(self)->windows_.push_back(window);
        return TRUE;
    }

    std::vector<HWND> windows_;
};

void ShowWarning(const std::wstring& text)
{
    const HWND previouslyActive = GetActiveWindow();
    {
        ScopedNormalTopMosts normalTopMosts;
        // No owner and task-modal: every window of the application is
        // disabled while the box is open.
        MessageBoxW(nullptr, text.c_str(), GetApplicationTitle().c_str(), MB_ICONWARNING | MB_OK | MB_TASKMODAL);
    }
    if (previouslyActive && IsWindow(previouslyActive))
        SetActiveWindow(previouslyActive);
}

// The text of MapX's "Version" (UTF-8), read late-bound as a method or
// property; nothing when the object, the member or a text cannot be had.
std::optional<std::string> ReadMapXVersion()
{
    CLSID classId;
    if (FAILED(CLSIDFromString(MapXClassId, &classId)))
        return std::nullopt;
    ComPtr<IUnknown> mapX;
    if (FAILED(CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IUnknown,
                                mapX.PutVoid())) ||
        !mapX)
        return std::nullopt;
    ComPtr<IDispatch> automation;
    if (FAILED(mapX->QueryInterface(IID_IDispatch, automation.PutVoid())) || !automation)
        return std::nullopt;

    wchar_t memberName[] = L"Version";
    LPOLESTR names[] = {memberName};
    DISPID member = DISPID_UNKNOWN;
    if (FAILED(automation->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &member)))
        return std::nullopt;

    DISPPARAMS noArguments{};
    ScopedVariant result;
    ScopedExcepInfo exception;
    if (FAILED(automation->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                                  &noArguments, &result.value, &exception.value, nullptr)))
        return std::nullopt;
    if (FAILED(VariantChangeType(&result.value, &result.value, 0, VT_BSTR)))
        return std::nullopt;
    // A text with unpaired surrogates has no characters to compare.
    return StrictUtf8FromWide({result.value.bstrVal, SysStringLen(result.value.bstrVal)});
}

} // namespace

void TMsg::Warn(const std::string& text)
{
    ShowWarning(WideFromCp1251(text));
}

void TMsg::WarnFmt(const std::string& format, std::initializer_list<std::string> args)
{
    std::vector<std::wstring> wideArgs;
    for (const std::string& arg : args)
        wideArgs.push_back(WideFromUtf8(arg));
    ShowWarning(FormatWarning(WideFromCp1251(format), wideArgs));
}

void TChecker::CheckInstallation()
{
    if (CheckFileList() && CheckAtlasControl() && CheckMapXVersion())
        return;
    // The halt: static clean-up (parameters, texts) runs, nothing else is shown.
    std::exit(0);
}

bool TChecker::CheckFileList()
{
    if (!TScanParams::GetNameParam().empty())
        return true;
    if (HoldsFileList(TScanParams::GetAtlasDirParam()))
        return true;
    TMsg::Warn(GetLocalText(TextInstalledIncorrectly));
    return false;
}

bool TChecker::CheckAtlasControl()
{
    CLSID classId;
    if (SUCCEEDED(CLSIDFromProgID(AtlasControlProgId, &classId)))
        return true;
    TMsg::Warn(GetLocalText(TextAtlasControlMissing));
    return false;
}

bool TChecker::CheckMapXVersion()
{
    const std::string given = TScanParams::GetMapXParam();
    const std::string required = given.empty() ? std::string(NoMapXCheck) : given;
    if (required == NoMapXCheck)
        return true;
    // UTF-8 byte order is code point order, so this is a plain text comparison.
    const std::optional<std::string> installed = ReadMapXVersion();
    if (installed && !(*installed < required))
        return true;
    TMsg::WarnFmt(GetLocalText(TextMapXRequired), {required});
    return false;
}
