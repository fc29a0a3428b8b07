// Events over eventfd. An auto-reset event is consumed by the wait that sees
// it; a manual-reset event stays signalled until Reset. Each belongs to its
// owner: there are no process-wide named events.
#pragma once

#include <memory>
#include <string>

namespace qm {

enum class WaitResult { Signaled, Timeout, Failed };

class Event {
 public:
  explicit Event(bool manualReset = false);
  ~Event();
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  bool Valid() const { return fd_ >= 0; }
  void Signal();
  void Reset();
  // Waits up to timeoutMs (0: test without waiting, negative: no time-out).
  WaitResult Wait(int timeoutMs);
  // The descriptor to poll for readability; a signalled event is readable.
  int Fd() const { return fd_; }
  bool ManualReset() const { return manualReset_; }

 private:
  int fd_ = -1;
  bool manualReset_;
};

// Waits for the first of two events; cancel may be null. Returns which one
// fired: 0 for first, 1 for cancel, -1 for time-out or failure. The auto-reset
// event that fired is consumed.
int WaitFirst(Event& first, Event* cancel, int timeoutMs);

}  // namespace qm
