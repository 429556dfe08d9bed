// The machine's cores as the binding's calls share them: each call keeps
// its own thread busy, and starts a second thread only while a core is
// free, so that calls made on many threads at once do not start more
// threads than there are cores.
#ifndef NIVRAFILL_PYTHON_CORES_H
#define NIVRAFILL_PYTHON_CORES_H

namespace nivrafill::binding {

// The calling thread busy with a call while the object lives.
class BusyCore {
 public:
  BusyCore();
  BusyCore(const BusyCore&) = delete;
  BusyCore& operator=(const BusyCore&) = delete;
  ~BusyCore();
};

// A free core for a second thread, if there is one, held until the object
// goes.
class SpareCore {
 public:
  SpareCore();
  SpareCore(const SpareCore&) = delete;
  SpareCore& operator=(const SpareCore&) = delete;
  ~SpareCore();

  explicit operator bool() const { return taken_; }

 private:
  bool taken_ = false;
};

}  // namespace nivrafill::binding

#endif
