#pragma once
// Where the atlas data directory is remembered: the string value "DataDir"
// under Software\NIVRA\<name>\1.0, in the registry view of a 32-bit
// program (on 64-bit Windows HKLM\Software\WOW6432Node\NIVRA\...), so that
// the x86_64 test build meets what a 32-bit installer wrote exactly as the
// shipped i686 build does.
#include <string>

// HKEY_LOCAL_MACHINE's value first. When it names no directory holding the
// file list, a value under HKEY_CURRENT_USER that does is taken instead;
// otherwise HKEY_LOCAL_MACHINE's value (empty when it has none). A value
// that is not a readable string counts as none.
std::string ReadDataDir(const std::string& key);

// Writes under HKEY_LOCAL_MACHINE, creating the key. Where that is refused
// (a standard user on current Windows), under HKEY_CURRENT_USER instead;
// where that fails too, the directory is only not remembered.
void WriteDataDir(const std::string& key, const std::string& dir);
