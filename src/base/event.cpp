#include "base/event.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>

namespace qm {

Event::Event(bool manualReset) : manualReset_(manualReset) {
  fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

Event::~Event() {
  if (fd_ >= 0) ::close(fd_);
}

void Event::Signal() {
  if (fd_ < 0) return;
  std::uint64_t one = 1;
  // A counter already at its limit is still signalled; nothing is lost.
  [[maybe_unused]] auto n = ::write(fd_, &one, sizeof one);
}

void Event::Reset() {
  if (fd_ < 0) return;
  std::uint64_t value;
  while (::read(fd_, &value, sizeof value) > 0) {
  }
}

namespace {

// Polls the descriptors, retrying on EINTR with the time left.
int PollFor(pollfd* fds, nfds_t count, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    int wait = timeoutMs;
    if (timeoutMs > 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      wait = left < 0 ? 0 : static_cast<int>(left);
    }
    int r = ::poll(fds, count, wait);
    if (r >= 0 || errno != EINTR) return r;
  }
}

// Takes the signal of a readable event: consumes it unless it is manual-reset.
bool Take(Event& e) {
  if (e.ManualReset()) return true;
  std::uint64_t value;
  return ::read(e.Fd(), &value, sizeof value) > 0;
}

}  // namespace

WaitResult Event::Wait(int timeoutMs) {
  if (fd_ < 0) return WaitResult::Failed;
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    int r = PollFor(&p, 1, timeoutMs);
    if (r < 0) return WaitResult::Failed;
    if (r == 0) return WaitResult::Timeout;
    // Another waiter may have consumed the signal between poll and read.
    if (Take(*this)) return WaitResult::Signaled;
    if (timeoutMs == 0) return WaitResult::Timeout;
  }
}

int WaitFirst(Event& first, Event* cancel, int timeoutMs) {
  if (!first.Valid()) return -1;
  for (;;) {
    pollfd p[2] = {{first.Fd(), POLLIN, 0}, {cancel ? cancel->Fd() : -1, POLLIN, 0}};
    int r = PollFor(p, cancel ? 2 : 1, timeoutMs);
    if (r <= 0) return -1;
    if (cancel && (p[1].revents & POLLIN) && Take(*cancel)) return 1;
    if ((p[0].revents & POLLIN) && Take(first)) return 0;
    if (timeoutMs == 0) return -1;
  }
}

}  // namespace qm
