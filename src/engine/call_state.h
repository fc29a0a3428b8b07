// One service call's view of the service: the table it fills, the log, the
// front end's progress, the waits, and the events its exchanges wait on.
// Private to the engine.
#pragma once

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

#include "base/event.h"
#include "engine/message_log.h"
#include "engine/progress.h"
#include "engine/reader_service.h"
#include "protocol/device_table.h"

namespace qm {

class AdapterWatch;

struct CallState {
  CallState(DeviceTable& t, MessageLog& l, Progress& p, const ExchangeTiming& timing_,
            std::stop_token stop_)
      : table(t), log(l), progress(p), timing(timing_), stop(std::move(stop_)),
        onStop(stop, Signal{this}) {}
  CallState(const CallState&) = delete;
  CallState& operator=(const CallState&) = delete;

  DeviceTable& table;
  MessageLog& log;
  Progress& progress;
  const ExchangeTiming timing;
  // Signalled by the receive worker when a configuration reply came.
  Event replies;
  // Every datagram the receive worker took off the socket, of any kind:
  // whether replies are still arriving.
  std::atomic<std::uint64_t> received{0};
  // Signalled by the receive worker when a set reply came from one of the
  // hosts the set exchange is waiting on: the reader's own address, and for
  // the broadcast form its new one too. A set reply from anyone else is
  // reported and not counted.
  Event setReplies;
  void ExpectSetReplyFrom(std::vector<std::string> senders) {
    std::lock_guard lock(setMutex_);
    setFrom_ = std::move(senders);
  }
  // Whether a set wait is open, and whether sender is one it waits on.
  std::pair<bool, bool> SetReplyExpected(const std::string& sender) const {
    std::lock_guard lock(setMutex_);
    return {!setFrom_.empty(), std::find(setFrom_.begin(), setFrom_.end(), sender) != setFrom_.end()};
  }
  // Signalled (and left so) once the call is asked to stop: every wait of
  // the call also waits on it.
  Event stopped{true};
  std::stop_token stop;

  bool Stopped() const { return stop.stop_requested(); }

  // Sends the system refused because the socket's send queue was full
  // (datagrams waiting for address resolution): never waited on, asked again
  // at the next repeat where there is one. The calling thread's alone.
  std::uint64_t sendsQueueFull = 0;
  // Sends the system refused for another reason, and the last such reason.
  std::uint64_t sendsFailed = 0;
  int lastSendError = 0;
  // Counts a send's result (an errno, 0 when it went out).
  void CountSend(int error) {
    if (error == 0) return;
    if (error == EAGAIN || error == EWOULDBLOCK || error == ENOBUFS) {
      ++sendsQueueFull;
    } else {
      ++sendsFailed;
      lastSendError = error;
    }
  }

  // The adapter of the exchange running, watched for going down; null when
  // none is watched. The calling thread's alone.
  AdapterWatch* watch = nullptr;

  // The readers a search keeps at most; past them it says so once and
  // ignores the rest. The receive worker's alone while it runs.
  std::size_t maxReaders = 0;  // 0: no limit
  bool overLimitSaid = false;

 private:
  mutable std::mutex setMutex_;
  std::vector<std::string> setFrom_;  // guarded by setMutex_

  struct Signal {
    CallState* self;
    void operator()() const { self->stopped.Signal(); }
  };
  // Declared last: it may fire at once, once everything above exists.
  std::stop_callback<Signal> onStop;
};

}  // namespace qm
