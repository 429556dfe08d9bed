#pragma once
// The atlas data directory: where a start looks first, and where it is
// remembered: the string value "DataDir" under Software\NIVRA\<name>\1.0
// (<name> from the /Name option, each backslash added only where missing),
// in the registry view of a 32-bit program (on 64-bit Windows
// HKLM\Software\WOW6432Node\NIVRA\...), so that the x86_64 test build meets
// what a 32-bit installer wrote exactly as the shipped i686 build does.
#include <string>

// `atlasDir` (the /AtlasDir option) when given, else the directory remembered
// for the atlas `name`; with one trailing backslash, empty when neither names
// one. The remembered one is HKEY_LOCAL_MACHINE's value, unless that names no
// directory holding the file list and HKEY_CURRENT_USER's value does; a value
// that is not a readable string counts as none. The directory may still lack
// the file list: then the user is asked, and RememberDataDir keeps the answer.
std::string StartDataDir(const std::string& name, const std::string& atlasDir);

// Writes under HKEY_LOCAL_MACHINE, creating the key. Where that is refused
// (a standard user on current Windows), under HKEY_CURRENT_USER instead;
// where that fails too, the directory is only not remembered.
void RememberDataDir(const std::string& name, const std::string& dir);
