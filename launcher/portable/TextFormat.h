#pragma once
// Fills the placeholders of a text (a warning, a prompt, a file-dialog
// filter), without the platform.
#include <string>
#include <string_view>
#include <vector>

// Replaces each "%s" with the next argument and "%%" with "%"; a "%s" without
// an argument left gives nothing, any other "%" stays as it is.
std::wstring FormatText(std::wstring_view format, const std::vector<std::wstring>& args);
