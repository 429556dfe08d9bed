/*
 * Subscribes a handler to a COM object's events and ends the subscription when its owner is
 * destroyed. Connect finds the connection point and registers a reference-counted sink there. The
 * source then calls the sink's Invoke, which forwards the event id and arguments to the handler.
 * The sink may outlive the connection if the source still holds it, so it can be cut off from the
 * handler separately.
 */
#include "com/EventConnection.h"

namespace com {

// The sink the object calls: it answers for IDispatch and the events'
// interface, and passes each call to the handler while connected.
class DispatchSink final : public IDispatch {
 public:
  DispatchSink(REFIID events, EventConnection::Handler handler) : events_(events), handler_(std::move(handler)) {}

  void Disconnect() { handler_ = nullptr; }

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    // The events' own interface must be accepted too, since a source may ask for it during Advise.
    // It is a dispatch interface, so the same pointer serves.
    if (iid != IID_IUnknown && iid != IID_IDispatch && iid != events_) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID event, REFIID, LCID, WORD, DISPPARAMS* arguments, VARIANT*, EXCEPINFO*, UINT*) override {
    if (handler_ && arguments) handler_(event, *arguments);
    return S_OK;
  }

 private:
  // Private, so the sink is deleted through Release and cannot be destroyed while references
  // remain.
  ~DispatchSink() = default;

  IID events_;
  EventConnection::Handler handler_;
  // Starts at 1 for the creator; Connect stores the new pointer without AddRef, and its ComPtr
  // gives that reference back.
  ULONG references_ = 1;
};

std::unique_ptr<EventConnection> EventConnection::Connect(IUnknown* source, REFIID events, Handler handler) {
  ComPtr<IConnectionPointContainer> container;
  if (!source || FAILED(source->QueryInterface(IID_IConnectionPointContainer, container.PutVoid()))) return nullptr;
  std::unique_ptr<EventConnection> connection(new EventConnection);
  if (FAILED(container->FindConnectionPoint(events, connection->point_.Put()))) return nullptr;
  *connection->sink_.Put() = new DispatchSink(events, std::move(handler));
  if (FAILED(connection->point_->Advise(connection->sink_.Get(), &connection->cookie_))) {
    // Zero marks "not registered", so the destructor run by this return skips Unadvise.
    connection->cookie_ = 0;
    return nullptr;
  }
  return connection;
}

EventConnection::~EventConnection() {
  // The handler is dropped before Unadvise, so an event fired during or after that call finds none
  // and does nothing.
  if (sink_) sink_->Disconnect();
  if (cookie_) point_->Unadvise(cookie_);
}

}  // namespace com
