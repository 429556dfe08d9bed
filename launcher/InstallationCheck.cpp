#include "InstallationCheck.h"

#include "AtlasDirectory.h"
#include "TextConversion.h"
#include "com/Automation.h"
#include "com/ComSupport.h"

#include <optional>

namespace {

constexpr wchar_t AtlasControlProgId[] = L"NIVRAAtlas.Kartovex";
constexpr wchar_t MapXClassId[] = L"{BB5C2B23-F30E-11D0-9DB6-00AA00A478BC}";
constexpr char NoMapXCheck[] = "0";

// The text of MapX's "Version" (UTF-8), read late-bound as a method or
// property; nothing when the object, the member or a text cannot be had.
std::optional<std::string> ReadMapXVersion() {
  CLSID classId;
  if (FAILED(CLSIDFromString(MapXClassId, &classId))) return std::nullopt;
  com::ComPtr<IUnknown> mapX;
  if (FAILED(CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IUnknown,
                              mapX.PutVoid())) ||
      !mapX)
    return std::nullopt;
  com::ComPtr<IDispatch> automation;
  if (FAILED(mapX->QueryInterface(IID_IDispatch, automation.PutVoid())) || !automation) return std::nullopt;

  com::ScopedVariant result;
  if (FAILED(com::GetValueByName(automation.Get(), L"Version", result.value))) return std::nullopt;
  if (FAILED(VariantChangeType(&result.value, &result.value, 0, VT_BSTR))) return std::nullopt;
  // A text with unpaired surrogates has no characters to compare.
  return StrictUtf8FromWide({result.value.bstrVal, SysStringLen(result.value.bstrVal)});
}

}  // namespace

InstallationCheck::Verdict InstallationCheck::Run() const {
  return FileListFound() && AtlasComponentRegistered() && MapXRecentEnough() ? Verdict::Complete : Verdict::Incomplete;
}

bool InstallationCheck::FileListFound() const {
  if (!options_.Name().empty() || HoldsFileList(options_.AtlasDir())) return true;
  warning_.Show(LocalText(language_, TextId::InstalledIncorrectly));
  return false;
}

bool InstallationCheck::AtlasComponentRegistered() const {
  CLSID classId;
  if (SUCCEEDED(CLSIDFromProgID(AtlasControlProgId, &classId))) return true;
  warning_.Show(LocalText(language_, TextId::AtlasComponentMissing));
  return false;
}

bool InstallationCheck::MapXRecentEnough() const {
  const std::string& given = options_.MapX();
  const std::string required = given.empty() ? std::string(NoMapXCheck) : given;
  if (required == NoMapXCheck) return true;
  // UTF-8 byte order is code point order, so this is a plain text comparison.
  const std::optional<std::string> installed = ReadMapXVersion();
  if (installed && !(*installed < required)) return true;
  warning_.ShowFormatted(LocalText(language_, TextId::MapXRequired), {required});
  return false;
}
