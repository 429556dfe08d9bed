#pragma once
// Registry set-ups for the launcher's tests, each undone with its object.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

struct RegistryValue {
  DWORD type;
  std::vector<BYTE> bytes;
  bool operator==(const RegistryValue&) const = default;
};

// Points the WebBrowser class id at another in-process server (a stand-in,
// or a file that does not exist) and puts the original back afterwards, also
// after a run that was killed before it could.
class ScopedWebBrowserServer {
 public:
  explicit ScopedWebBrowserServer(const std::wstring& serverPath);
  ~ScopedWebBrowserServer();
  ScopedWebBrowserServer(const ScopedWebBrowserServer&) = delete;
  ScopedWebBrowserServer& operator=(const ScopedWebBrowserServer&) = delete;
};

// Makes `command` the user's program for mailto: links and puts the
// original back afterwards.
class ScopedMailProgram {
 public:
  explicit ScopedMailProgram(const std::wstring& command);
  ~ScopedMailProgram();
  ScopedMailProgram(const ScopedMailProgram&) = delete;
  ScopedMailProgram& operator=(const ScopedMailProgram&) = delete;

 private:
  std::optional<std::wstring> original_;
};

// The launcher's key for an atlas name: Software\NIVRA\<name>\1.0 in the
// 32-bit registry view, under HKLM (and under HKCU for the fallback),
// removed (with the name's key) before and after a test.
class ScopedAtlasKey {
 public:
  explicit ScopedAtlasKey(std::wstring name);
  ~ScopedAtlasKey();
  ScopedAtlasKey(const ScopedAtlasKey&) = delete;
  ScopedAtlasKey& operator=(const ScopedAtlasKey&) = delete;

  const std::wstring& Name() const { return name_; }
  std::wstring Path() const { return L"Software\\NIVRA\\" + name_ + L"\\1.0"; }
  void WriteDataDir(DWORD type, const void* data, DWORD bytes) const;
  void WriteDataDir(const std::wstring& text, DWORD type = REG_SZ) const;
  // "DataDir" as a string, or nothing when the key or value is missing.
  std::optional<std::wstring> ReadDataDir() const;
  // "DataDir" under HKEY_CURRENT_USER.
  void WriteUserDataDir(const std::wstring& text) const;
  std::optional<std::wstring> ReadUserDataDir() const;
  // Whether the name's key exists in the 64-bit view, where the launcher
  // must not write.
  bool InTheNativeView() const;
  // "DataDir" as stored, whatever its type.
  std::optional<RegistryValue> RawDataDir() const;
  // A key named "DataDir" below the key, where the value would be.
  void CreateDataDirKey() const;
  // Denies everyone `access` to the key (`nameKey`: to the name's key above
  // it), while the owner keeps the right to give it back.
  void Deny(ACCESS_MASK access, bool nameKey = false) const;
  // Gives everyone every right to both keys again.
  void AllowAll() const;

 private:
  void Remove() const;
  std::wstring name_;
};

// What Wine's own "reg query" prints for a key and value under HKLM, in the
// 32-bit view.
std::wstring RegQueryOutput(const std::wstring& key, const std::wstring& value);
