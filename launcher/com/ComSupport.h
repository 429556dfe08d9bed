#pragma once
// Thin owners for COM resources, so every path releases what it got.
#include <windows.h>
#include <ole2.h>
#include <oleauto.h>

namespace com {

// Holds one interface pointer and releases it.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() { Reset(); }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;

  T* operator->() const { return ptr_; }
  T* Get() const { return ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }

  // The slot for an out-parameter; whatever was held is released first.
  T** Put() {
    Reset();
    return &ptr_;
  }
  void** PutVoid() { return reinterpret_cast<void**>(Put()); }

  void Reset() {
    if (ptr_) ptr_->Release();
    ptr_ = nullptr;
  }

 private:
  T* ptr_ = nullptr;
};

// A VARIANT cleared when it goes out of scope.
struct ScopedVariant {
  VARIANT value;
  ScopedVariant() { VariantInit(&value); }
  ~ScopedVariant() { VariantClear(&value); }
  ScopedVariant(const ScopedVariant&) = delete;
  ScopedVariant& operator=(const ScopedVariant&) = delete;
};

// Exception details an automation call may fill; their strings are freed.
struct ScopedExcepInfo {
  EXCEPINFO value{};
  ScopedExcepInfo() = default;
  ~ScopedExcepInfo() {
    SysFreeString(value.bstrSource);
    SysFreeString(value.bstrDescription);
    SysFreeString(value.bstrHelpFile);
  }
  ScopedExcepInfo(const ScopedExcepInfo&) = delete;
  ScopedExcepInfo& operator=(const ScopedExcepInfo&) = delete;
};

// OLE (and with it COM, single-threaded apartment) for the calling thread.
class ScopedOleInitialize {
 public:
  ScopedOleInitialize() : result_(OleInitialize(nullptr)) {}
  ~ScopedOleInitialize() {
    if (SUCCEEDED(result_)) OleUninitialize();
  }
  ScopedOleInitialize(const ScopedOleInitialize&) = delete;
  ScopedOleInitialize& operator=(const ScopedOleInitialize&) = delete;

 private:
  HRESULT result_;
};

}  // namespace com
