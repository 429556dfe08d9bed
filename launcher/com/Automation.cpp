/*
 * Calls members of automation objects by name. Each public function packs its argument into
 * DISPPARAMS, and InvokeByName then resolves the name to a dispatch id and invokes it. Failures,
 * including a null object, come back as the HRESULT.
 */
#include "com/Automation.h"

#include "com/ComSupport.h"

namespace com {
namespace {

HRESULT InvokeByName(IDispatch* object, const wchar_t* name, WORD flags, DISPPARAMS& params, VARIANT* result) {
  if (!object) return E_POINTER;
  DISPID id;
  auto* names = const_cast<LPOLESTR>(name);
  HRESULT hr = object->GetIDsOfNames(IID_NULL, &names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) return hr;
  ScopedExcepInfo exception;
  return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, &exception.value, nullptr);
}

}  // namespace

HRESULT PutBoolPropertyByName(IDispatch* object, const wchar_t* name, bool value) {
  ScopedVariant argument;
  argument.value.vt = VT_BOOL;
  argument.value.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  // A property put must pass its new value as a named argument with this reserved id, hence the
  // counts of one argument and one named argument.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{&argument.value, &named, 1, 1};
  return InvokeByName(object, name, DISPATCH_PROPERTYPUT, params, nullptr);
}

HRESULT CallMethodByName(IDispatch* object, const wchar_t* name, const std::wstring& argument) {
  ScopedVariant text;
  text.value.vt = VT_BSTR;
  // The BSTR belongs to the variant, whose destructor frees it after the call.
  text.value.bstrVal = SysAllocStringLen(argument.data(), static_cast<UINT>(argument.size()));
  DISPPARAMS params{&text.value, nullptr, 1, 0};
  return InvokeByName(object, name, DISPATCH_METHOD, params, nullptr);
}

HRESULT GetValueByName(IDispatch* object, const wchar_t* name, VARIANT& result) {
  DISPPARAMS noArguments{};
  // Both flags are passed because the caller need not know which kind of member it is.
  return InvokeByName(object, name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, noArguments, &result);
}

}  // namespace com
