#pragma once
// Late-bound automation calls: the member is looked up by name, then
// invoked with one argument.
#include <oaidl.h>

#include <string>

namespace ui {

HRESULT PutBoolPropertyByName(IDispatch* object, const wchar_t* name, bool value);
HRESULT CallMethodByName(IDispatch* object, const wchar_t* name, const std::wstring& argument);

}  // namespace ui
