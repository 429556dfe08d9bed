#include "TestRegistry.h"

#include <sddl.h>

#include <vector>

namespace {

constexpr wchar_t WebBrowserServerKey[] =
    L"Software\\Classes\\CLSID\\{8856F961-340A-11D0-A96B-00C04FD705A2}\\InprocServer32";
// The original server, kept where a test run that is killed leaves it.
constexpr wchar_t BackupKey[] = L"Software\\NIVRA-Tests";
constexpr wchar_t BackupValue[] = L"WebBrowserServer";

std::optional<std::wstring> ReadString(const std::wstring& key, const wchar_t* value) {
  wchar_t data[2048];
  DWORD bytes = sizeof data;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), value, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
                   nullptr, data, &bytes) != ERROR_SUCCESS)
    return std::nullopt;
  return std::wstring(data);
}

void WriteString(const std::wstring& key, const wchar_t* value, const std::wstring& text, DWORD type = REG_SZ) {
  RegSetKeyValueW(HKEY_LOCAL_MACHINE, key.c_str(), value, type, text.c_str(),
                  static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

// Replaces the key's access list by the one in `sddl`; the owner may always.
void SetAccessList(const std::wstring& key, const std::wstring& sddl) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, WRITE_DAC, &handle) != ERROR_SUCCESS) return;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr)) {
    RegSetKeySecurity(handle, DACL_SECURITY_INFORMATION, descriptor);
    LocalFree(descriptor);
  }
  RegCloseKey(handle);
}

constexpr wchar_t EveryoneMayAll[] = L"D:(A;OICI;KA;;;WD)";

}  // namespace

ScopedWebBrowserServer::ScopedWebBrowserServer(const std::wstring& serverPath) {
  if (!ReadString(BackupKey, BackupValue)) {
    if (const auto original = ReadString(WebBrowserServerKey, nullptr)) WriteString(BackupKey, BackupValue, *original);
  }
  WriteString(WebBrowserServerKey, nullptr, serverPath);
}

ScopedWebBrowserServer::~ScopedWebBrowserServer() {
  if (const auto original = ReadString(BackupKey, BackupValue)) {
    WriteString(WebBrowserServerKey, nullptr, *original);
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, BackupKey);
  }
}

ScopedAtlasKey::ScopedAtlasKey(std::wstring name) : name_(std::move(name)) { Remove(); }

ScopedAtlasKey::~ScopedAtlasKey() { Remove(); }

void ScopedAtlasKey::Remove() const {
  AllowAll();
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, (L"Software\\NIVRA\\" + name_).c_str());
}

void ScopedAtlasKey::AllowAll() const {
  SetAccessList(L"Software\\NIVRA\\" + name_, EveryoneMayAll);
  SetAccessList(Path(), EveryoneMayAll);
}

std::optional<RegistryValue> ScopedAtlasKey::RawDataDir() const {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, Path().c_str(), 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS)
    return std::nullopt;
  RegistryValue value{};
  DWORD bytes = 0;
  LONG status = RegQueryValueExW(handle, L"DataDir", nullptr, &value.type, nullptr, &bytes);
  value.bytes.resize(bytes);
  if (status == ERROR_SUCCESS)
    status = RegQueryValueExW(handle, L"DataDir", nullptr, &value.type, value.bytes.data(), &bytes);
  RegCloseKey(handle);
  if (status != ERROR_SUCCESS) return std::nullopt;
  return value;
}

void ScopedAtlasKey::CreateDataDirKey() const {
  HKEY handle = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, (Path() + L"\\DataDir").c_str(), 0, nullptr, 0, KEY_READ, nullptr, &handle,
                      nullptr) == ERROR_SUCCESS)
    RegCloseKey(handle);
}

void ScopedAtlasKey::Deny(ACCESS_MASK access, bool nameKey) const {
  const std::wstring key = nameKey ? L"Software\\NIVRA\\" + name_ : Path();
  HKEY handle = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_READ, nullptr, &handle, nullptr) ==
      ERROR_SUCCESS)
    RegCloseKey(handle);
  wchar_t mask[16];
  swprintf(mask, 16, L"0x%lx", access);
  SetAccessList(key, std::wstring(L"D:(D;;") + mask + L";;;WD)" + (EveryoneMayAll + 2));
}

void ScopedAtlasKey::WriteDataDir(DWORD type, const void* data, DWORD bytes) const {
  // A string whose count leaves out its terminator gets it counted in when
  // a zero character follows in memory (NT does this, and Wine); a guard
  // character after the bytes keeps them exactly as given.
  std::vector<BYTE> guarded(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + bytes);
  guarded.insert(guarded.end(), {0xFF, 0xFF, 0xFF});
  RegSetKeyValueW(HKEY_LOCAL_MACHINE, Path().c_str(), L"DataDir", type, guarded.data(), bytes);
}

void ScopedAtlasKey::WriteDataDir(const std::wstring& text, DWORD type) const {
  WriteString(Path(), L"DataDir", text, type);
}

std::optional<std::wstring> ScopedAtlasKey::ReadDataDir() const { return ReadString(Path(), L"DataDir"); }

std::wstring RegQueryOutput(const std::wstring& key, const std::wstring& value) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return {};
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd;
  startup.hStdError = writeEnd;
  std::wstring commandLine = L"reg.exe query \"HKLM\\" + key + L"\" /v " + value;
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                      nullptr, &startup, &process);
  CloseHandle(writeEnd);
  std::string output;
  char buffer[4096];
  DWORD got = 0;
  while (started && ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) output.append(buffer, got);
  CloseHandle(readEnd);
  if (started) {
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
