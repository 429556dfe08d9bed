/*
 * Puts registry values in place for a test and undoes them from destructors. The helpers open a
 * key, act on it and close it within one call; a failed read gives no value, and a failed write
 * passes silently. The WebBrowser's original server is saved in the registry itself, where it
 * survives a killed run, while the mail command is saved in its object. An atlas key is deleted at
 * both ends of its object's life, and its access lists are opened up first because a test may have
 * denied the rights that deletion needs.
 */
#include "TestRegistry.h"

#include <sddl.h>

#include <vector>

namespace {

constexpr wchar_t WebBrowserServerKey[] =
    L"Software\\Classes\\CLSID\\{8856F961-340A-11D0-A96B-00C04FD705A2}\\InprocServer32";
constexpr wchar_t MailCommandKey[] = L"Software\\Classes\\mailto\\shell\\open\\command";
// The original server, kept where a test run that is killed leaves it.
constexpr wchar_t BackupKey[] = L"Software\\NIVRA-Tests";
constexpr wchar_t BackupValue[] = L"WebBrowserServer";

// The launcher keeps "DataDir" in the registry view of a 32-bit program; the
// WebBrowser's registration is read in the test program's own view.
constexpr REGSAM View32 = KEY_WOW64_32KEY;

// An open key, closed with the object; null when it could not be opened.
class OpenKey {
 public:
  // With `create`, a missing key is made along with its missing parents, and an existing one is
  // just opened. The destructor closes only the handle; the key stays in the registry.
  OpenKey(HKEY root, const std::wstring& key, REGSAM access, bool create = false) {
    const LONG status = create ? RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, access, nullptr, &key_, nullptr)
                               : RegOpenKeyExW(root, key.c_str(), 0, access, &key_);
    if (status != ERROR_SUCCESS) key_ = nullptr;
  }
  ~OpenKey() {
    if (key_) RegCloseKey(key_);
  }
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;
  HKEY Get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

std::optional<std::wstring> ReadString(HKEY root, const std::wstring& key, const wchar_t* value, REGSAM view) {
  const OpenKey opened(root, key, KEY_QUERY_VALUE | view);
  wchar_t data[2048];
  DWORD bytes = sizeof data;
  // RegGetValueW ends the string with a zero even if the stored data lacks one, so `data` can be
  // read as a C string. RRF_NOEXPAND returns text such as %TEMP% as stored. A null `value` means
  // the key's default value. Another type, or text beyond the 2048 characters, counts as no value.
  if (!opened.Get() || RegGetValueW(opened.Get(), nullptr, value, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
                                    nullptr, data, &bytes) != ERROR_SUCCESS)
    return std::nullopt;
  return std::wstring(data);
}

void WriteBytes(HKEY root, const std::wstring& key, const wchar_t* value, DWORD type, const void* data, DWORD bytes,
                REGSAM view) {
  const OpenKey created(root, key, KEY_SET_VALUE | view, true);
  if (created.Get()) RegSetValueExW(created.Get(), value, 0, type, static_cast<const BYTE*>(data), bytes);
}

void WriteString(HKEY root, const std::wstring& key, const wchar_t* value, const std::wstring& text, DWORD type,
                 REGSAM view) {
  // The registry counts bytes with the terminator: "abc" is written as (3 + 1) * 2 = 8.
  WriteBytes(root, key, value, type, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)), view);
}

// Replaces the key's access list by the one in `sddl`; the owner may always.
void SetAccessList(const std::wstring& key, const std::wstring& sddl) {
  // WRITE_DAC is the only right asked for, so the owner can open a key whose list denies
  // everything else. A key that does not exist is left alone.
  const OpenKey opened(HKEY_LOCAL_MACHINE, key, WRITE_DAC | View32);
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (opened.Get() &&
      ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr)) {
    // Only the access list is replaced; the key's owner stays as it was.
    RegSetKeySecurity(opened.Get(), DACL_SECURITY_INFORMATION, descriptor);
    LocalFree(descriptor);
  }
}

void DeleteTree(HKEY root, const std::wstring& parent, const std::wstring& key, REGSAM view) {
  // RegDeleteTreeW takes no view flag, so the parent is opened in the wanted view and the tree is
  // deleted relative to it.
  const OpenKey opened(root, parent, KEY_ALL_ACCESS | view);
  if (opened.Get()) RegDeleteTreeW(opened.Get(), key.c_str());
}

// One entry that allows (A) everyone (WD) full key access (KA), inherited by subkeys (OICI).
// Deny() skips the first two characters to append the entry to its own list, so the text must
// begin with "D:".
constexpr wchar_t EveryoneMayAll[] = L"D:(A;OICI;KA;;;WD)";

}  // namespace

ScopedWebBrowserServer::ScopedWebBrowserServer(const std::wstring& serverPath) {
  if (!ReadString(HKEY_LOCAL_MACHINE, BackupKey, BackupValue, 0)) {
    if (const auto original = ReadString(HKEY_LOCAL_MACHINE, WebBrowserServerKey, nullptr, 0))
      WriteString(HKEY_LOCAL_MACHINE, BackupKey, BackupValue, *original, REG_SZ, 0);
  }
  // This comes after the backup, so a run killed between the two steps has lost nothing.
  WriteString(HKEY_LOCAL_MACHINE, WebBrowserServerKey, nullptr, serverPath, REG_SZ, 0);
}

ScopedWebBrowserServer::~ScopedWebBrowserServer() {
  if (const auto original = ReadString(HKEY_LOCAL_MACHINE, BackupKey, BackupValue, 0)) {
    // Restoring comes before deleting the backup: if the run is killed in between, the next one
    // finds the backup and restores the same server again.
    WriteString(HKEY_LOCAL_MACHINE, WebBrowserServerKey, nullptr, *original, REG_SZ, 0);
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, BackupKey);
  }
}

ScopedMailProgram::ScopedMailProgram(const std::wstring& command)
    : original_(ReadString(HKEY_LOCAL_MACHINE, MailCommandKey, nullptr, 0)) {
  // The member initializer has read the old command by now; reading it any later would save the
  // test's own.
  WriteString(HKEY_LOCAL_MACHINE, MailCommandKey, nullptr, command, REG_SZ, 0);
}

ScopedMailProgram::~ScopedMailProgram() {
  if (original_) WriteString(HKEY_LOCAL_MACHINE, MailCommandKey, nullptr, *original_, REG_SZ, 0);
}

ScopedAtlasKey::ScopedAtlasKey(std::wstring name) : name_(std::move(name)) { Remove(); }

ScopedAtlasKey::~ScopedAtlasKey() { Remove(); }

void ScopedAtlasKey::Remove() const {
  // Either key may still carry a list from Deny() that would block the deletion.
  AllowAll();
  // Deleting the name's key takes "1.0" and everything else below it along; Software\NIVRA itself
  // remains.
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) DeleteTree(root, L"Software\\NIVRA", name_, View32);
}

void ScopedAtlasKey::AllowAll() const {
  SetAccessList(L"Software\\NIVRA\\" + name_, EveryoneMayAll);
  SetAccessList(Path(), EveryoneMayAll);
}

std::optional<RegistryValue> ScopedAtlasKey::RawDataDir() const {
  const OpenKey opened(HKEY_LOCAL_MACHINE, Path(), KEY_QUERY_VALUE | View32);
  if (!opened.Get()) return std::nullopt;
  RegistryValue value{};
  DWORD bytes = 0;
  // The first query has no buffer and yields only type and size, the second fetches the data.
  // RegQueryValueExW adds no terminator, so the bytes come back as stored.
  LONG status = RegQueryValueExW(opened.Get(), L"DataDir", nullptr, &value.type, nullptr, &bytes);
  value.bytes.resize(bytes);
  if (status == ERROR_SUCCESS)
    status = RegQueryValueExW(opened.Get(), L"DataDir", nullptr, &value.type, value.bytes.data(), &bytes);
  if (status != ERROR_SUCCESS) return std::nullopt;
  return value;
}

void ScopedAtlasKey::CreateDataDirKey() const {
  // The temporary object creates the key and closes its handle at the end of the statement.
  OpenKey(HKEY_LOCAL_MACHINE, Path() + L"\\DataDir", KEY_READ | View32, true);
}

void ScopedAtlasKey::Deny(ACCESS_MASK access, bool nameKey) const {
  const std::wstring key = nameKey ? L"Software\\NIVRA\\" + name_ : Path();
  // SetAccessList changes only a key that exists, so the key is created first if need be.
  OpenKey(HKEY_LOCAL_MACHINE, key, KEY_READ | View32, true);
  wchar_t mask[16];
  swprintf(mask, 16, L"0x%lx", access);
  // Entries are checked in order, so the denial must stand before the general permission. For an
  // access of 0x2 the list reads "D:(D;;0x2;;;WD)(A;OICI;KA;;;WD)". The denial has no inheritance
  // flags and so applies to this key alone.
  SetAccessList(key, std::wstring(L"D:(D;;") + mask + L";;;WD)" + (EveryoneMayAll + 2));
}

void ScopedAtlasKey::WriteDataDir(DWORD type, const void* data, DWORD bytes) const {
  // A string whose count leaves out its terminator gets it counted in when
  // a zero character follows in memory (NT does this, and Wine); a guard
  // character after the bytes keeps them exactly as given.
  std::vector<BYTE> guarded(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + bytes);
  // Three bytes put a whole nonzero wide character behind the data even when the count is odd: 5
  // bytes make a buffer of 8, of which 5 are written.
  guarded.insert(guarded.end(), {0xFF, 0xFF, 0xFF});
  WriteBytes(HKEY_LOCAL_MACHINE, Path(), L"DataDir", type, guarded.data(), bytes, View32);
}

void ScopedAtlasKey::WriteDataDir(const std::wstring& text, DWORD type) const {
  WriteString(HKEY_LOCAL_MACHINE, Path(), L"DataDir", text, type, View32);
}

std::optional<std::wstring> ScopedAtlasKey::ReadDataDir() const {
  return ReadString(HKEY_LOCAL_MACHINE, Path(), L"DataDir", View32);
}

void ScopedAtlasKey::WriteUserDataDir(const std::wstring& text) const {
  WriteString(HKEY_CURRENT_USER, Path(), L"DataDir", text, REG_SZ, View32);
}

std::optional<std::wstring> ScopedAtlasKey::ReadUserDataDir() const {
  return ReadString(HKEY_CURRENT_USER, Path(), L"DataDir", View32);
}

bool ScopedAtlasKey::InTheNativeView() const {
  // The key is opened without `create`, so asking does not make it. A key that cannot be opened
  // counts as absent.
  return OpenKey(HKEY_LOCAL_MACHINE, L"Software\\NIVRA\\" + name_, KEY_READ | KEY_WOW64_64KEY).Get() != nullptr;
}

std::wstring RegQueryOutput(const std::wstring& key, const std::wstring& value) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return {};
  // The child needs only the write end, so the read end is taken out of inheritance.
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd;
  startup.hStdError = writeEnd;
  std::wstring commandLine = L"reg.exe query \"HKLM\\" + key + L"\" /v " + value + L" /reg:32";
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                      nullptr, &startup, &process);
  // The child has its own copy of the write end. While this one stayed open, ReadFile would never
  // see the end of the output.
  CloseHandle(writeEnd);
  std::string output;
  char buffer[4096];
  DWORD got = 0;
  while (started && ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) output.append(buffer, got);
  CloseHandle(readEnd);
  if (started) {
    // The wait follows the reading: a child that fills the pipe cannot end until someone empties
    // it.
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  // reg.exe writes in the console's code page when its output is a pipe.
  const int length = MultiByteToWideChar(CP_ACP, 0, output.data(), static_cast<int>(output.size()), nullptr, 0);
  std::wstring wide(length, L'\0');
  MultiByteToWideChar(CP_ACP, 0, output.data(), static_cast<int>(output.size()), wide.data(), length);
  return wide;
}
