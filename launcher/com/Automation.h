#pragma once
// Late-bound automation calls: the member is looked up by name, then
// invoked with at most one argument.
#include <oaidl.h>

#include <string>

namespace com {

HRESULT PutBoolPropertyByName(IDispatch* object, const wchar_t* name, bool value);
HRESULT CallMethodByName(IDispatch* object, const wchar_t* name, const std::wstring& argument);
// The member's value, whether the object offers it as a method or as a
// property; `result` must be empty (VT_EMPTY) and is the caller's to clear.
HRESULT GetValueByName(IDispatch* object, const wchar_t* name, VARIANT& result);

}  // namespace com
