#pragma once
// Warning boxes and the installation checks run before the atlas opens.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class TMsg {
public:
    TMsg() = delete;

    // A warning box with a single OK button, captioned with the application
    // title, modal to the application. `text` is Windows-1251.
    static void Warn(const std::string& text);
    // Warn with each "%s" of `format` (Windows-1251) replaced by the next of
    // `args` (UTF-8).
    static void WarnFmt(const std::string& format, std::initializer_list<std::string> args);
};

// Replaces each "%s" with the next argument and "%%" with "%"; a "%s" without
// an argument left gives nothing, any other "%" stays as it is.
std::wstring FormatWarning(std::wstring_view format, const std::vector<std::wstring>& args);

class TChecker {
public:
    TChecker() = delete;

    // Returns when the installation is complete; otherwise shows the first
    // failing check's warning and ends the process with exit code 0.
    static void CheckInstallation();

private:
    static bool CheckFileList();
    static bool CheckAtlasControl();
    static bool CheckMapXVersion();
};
