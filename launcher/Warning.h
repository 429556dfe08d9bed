#pragma once
// Warning boxes, captioned with the application's title.
#include <initializer_list>
#include <string>

class Warning {
 public:
  explicit Warning(std::wstring caption) : caption_(std::move(caption)) {}

  // A box with a single OK button, modal to the application, above the
  // splash; returns when the user has closed it. `text` is Windows-1251.
  void Show(const std::string& text) const;
  // Show with each "%s" of `format` (Windows-1251) replaced by the next of
  // `args` (UTF-8).
  void ShowFormatted(const std::string& format, std::initializer_list<std::string> args) const;

 private:
  void ShowWide(const std::wstring& text) const;

  std::wstring caption_;
};
