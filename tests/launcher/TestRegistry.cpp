#include "TestRegistry.h"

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

void ScopedAtlasKey::Remove() const { RegDeleteTreeW(HKEY_LOCAL_MACHINE, (L"Software\\NIVRA\\" + name_).c_str()); }

void ScopedAtlasKey::WriteDataDir(DWORD type, const void* data, DWORD bytes) const {
  RegSetKeyValueW(HKEY_LOCAL_MACHINE, Path().c_str(), L"DataDir", type, data, bytes);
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
