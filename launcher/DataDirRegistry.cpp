/*
 * Finds and stores the atlas directory under a registry key built from the atlas name. A directory
 * given by the caller bypasses the registry; otherwise the machine's and the user's values are
 * weighed by whether the file list lies there. Reading and writing share the key builder, value
 * name and registry view, so a stored directory is found again.
 */
#include "DataDirRegistry.h"

#include "AtlasDirectory.h"
#include "TextConversion.h"
#include "portable/PathEdits.h"

#include <windows.h>

namespace {

constexpr wchar_t DataDirValue[] = L"DataDir";
constexpr REGSAM View32 = KEY_WOW64_32KEY;

// Software\NIVRA\<name>\1.0, each backslash added only where missing.
std::string DataDirKey(const std::string& name) {
  return AddTrailingBackslash(AddTrailingBackslash("Software\\NIVRA") + name) + "1.0";
}

// An open registry key, closed with the object.
class RegistryKey {
 public:
  explicit RegistryKey(HKEY key) : key_(key) {}
  ~RegistryKey() {
    if (key_) RegCloseKey(key_);
  }
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

 private:
  HKEY key_;
};

bool IsString(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

// "DataDir" under root\key, taken as stored (REG_EXPAND_SZ not expanded).
std::string ReadValue(HKEY root, const std::string& key) {
  HKEY opened;
  if (RegOpenKeyExW(root, WideFromUtf8(key).c_str(), 0, KEY_QUERY_VALUE | View32, &opened) != ERROR_SUCCESS) return {};
  const RegistryKey holder(opened);
  DWORD type = 0;
  DWORD bytes = 0;
  if (RegQueryValueExW(opened, DataDirValue, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS || !IsString(type))
    return {};
  // One character more than stored leaves room for a terminator. "C:\A" stored with its terminator
  // is 10 bytes: the buffer gets 6 characters, and the trim below scans 5 and keeps 4. Stored
  // without it, 8 bytes give 5 characters, and again 4 are kept.
  std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
  bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
  // The value can change between the two calls: one that has outgrown the buffer fails here and
  // counts as none, and the type is checked again.
  if (RegQueryValueExW(opened, DataDirValue, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &bytes) !=
          ERROR_SUCCESS ||
      !IsString(type))
    return {};
  // The stored string may or may not end with its terminator.
  value.resize(wcsnlen(value.c_str(), bytes / sizeof(wchar_t)));
  return Utf8FromWide(value);
}

bool WriteValue(HKEY root, const std::string& key, const std::string& dir) {
  HKEY created;
  if (RegCreateKeyExW(root, WideFromUtf8(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE | View32,
                      nullptr, &created, nullptr) != ERROR_SUCCESS)
    return false;
  const RegistryKey holder(created);
  const std::wstring value = WideFromUtf8(dir);
  // The size is in bytes and includes the terminator, as REG_SZ requires.
  return RegSetValueExW(created, DataDirValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// HKEY_CURRENT_USER's value where only it names a directory holding the file
// list, else HKEY_LOCAL_MACHINE's (empty when it has none).
std::string ReadDataDir(const std::string& key) {
  std::string machine = ReadValue(HKEY_LOCAL_MACHINE, key);
  if (HoldsFileList(machine)) return machine;
  std::string user = ReadValue(HKEY_CURRENT_USER, key);
  // When neither directory holds the list, the machine's value is still returned, even if empty.
  return HoldsFileList(user) ? user : machine;
}

}  // namespace

std::string StartDataDir(const std::string& name, const std::string& atlasDir) {
  std::string dir = atlasDir.empty() ? ReadDataDir(DataDirKey(name)) : atlasDir;
  return dir.empty() ? dir : AddTrailingBackslash(dir);
}

void RememberDataDir(const std::string& name, const std::string& dir) {
  const std::string key = DataDirKey(name);
  if (!WriteValue(HKEY_LOCAL_MACHINE, key, dir)) WriteValue(HKEY_CURRENT_USER, key, dir);
}
