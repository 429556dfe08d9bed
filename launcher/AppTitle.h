#pragma once
// The application's title: the caption of every warning box.
#include <string>

void SetApplicationTitle(const std::wstring& title);
const std::wstring& GetApplicationTitle();
