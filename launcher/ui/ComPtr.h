/*
 * Holds one counted reference to a COM interface and releases it on reset, reassignment or
 * destruction.
 */
#pragma once
// Owning COM interface pointer: one Release per AddRef, nothing more.
#include <unknwn.h>

#include <utility>

namespace ui {

template <class T>
class ComPtr {
public:
  ComPtr() = default;
  ComPtr(const ComPtr& other) : ptr_(other.ptr_) { AddRef(); }
  ComPtr(ComPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  // Taking the argument by value serves copy and move alike; the swapped-out old pointer is
  // released when the argument dies, and self-assignment is harmless.
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(ptr_, other.ptr_);
    return *this;
  }
  ~ComPtr() { Reset(); }

  T* Get() const { return ptr_; }
  T* operator->() const { return ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }

  // For out-parameters: drops the current interface first.
  T** Receive() {
    Reset();
    return &ptr_;
  }
  void** ReceiveVoid() { return reinterpret_cast<void**>(Receive()); }

  void Reset() {
    // The member is cleared before Release, so code re-entered from it finds null.
    if (ptr_) std::exchange(ptr_, nullptr)->Release();
  }

  template <class U>
  ComPtr<U> As() const {
    ComPtr<U> result;
    // QueryInterface already adds the reference that the result owns.
    if (ptr_) ptr_->QueryInterface(__uuidof(U), result.ReceiveVoid());
    return result;
  }

private:
  void AddRef() {
    if (ptr_) ptr_->AddRef();
  }

  T* ptr_ = nullptr;
};

}  // namespace ui
