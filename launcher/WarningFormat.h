#pragma once
// The text of a warning, formatted without the platform.
#include <string>
#include <string_view>
#include <vector>

// Replaces each "%s" with the next argument and "%%" with "%"; a "%s" without
// an argument left gives nothing, any other "%" stays as it is.
std::wstring FormatWarning(std::wstring_view format, const std::vector<std::wstring>& args);
