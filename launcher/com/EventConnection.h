#pragma once
// A connection of an event sink to one outgoing (dispatch) interface of a
// COM object: events reach a handler until the connection is destroyed,
// which disconnects the sink and leaves the object no reference to it.
#include "com/ComSupport.h"

#include <ocidl.h>

#include <functional>
#include <memory>

namespace com {

class DispatchSink;

class EventConnection {
 public:
  // An event by its dispatch id, with its arguments (the last one first).
  using Handler = std::function<void(DISPID event, DISPPARAMS& arguments)>;

  // Null when the object offers no such events or refuses the sink.
  static std::unique_ptr<EventConnection> Connect(IUnknown* source, REFIID events, Handler handler);
  ~EventConnection();
  EventConnection(const EventConnection&) = delete;
  EventConnection& operator=(const EventConnection&) = delete;

 private:
  EventConnection() = default;

  ComPtr<IConnectionPoint> point_;
  ComPtr<DispatchSink> sink_;
  DWORD cookie_ = 0;
};

}  // namespace com
