// The optional message log: one time-stamped line per datagram sent or
// received, appended to a file the user chose.
#pragma once

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace qm {

enum class LogDirection : int { Received = 1, Sent = 2 };

class MessageLog {
 public:
  MessageLog() = default;
  ~MessageLog();  // closes the file and forgets its name
  MessageLog(const MessageLog&) = delete;
  MessageLog& operator=(const MessageLog&) = delete;

  // Opens path for appending (created when missing); enabled() then tells
  // whether lines will be written, and FailureText() why not. Only a
  // regular file is taken: a FIFO without a reader, a device or a socket
  // could hold every write, and the open itself never waits.
  void StartLogging(std::string_view path);
  // Why the last StartLogging opened nothing ("" when it did).
  std::string FailureText() const;
  void StopLogging();
  // Writes "MM/DD hh:mm:ss.mmm:" + mark + text + CR LF and flushes, when enabled.
  // A direction other than Received or Sent writes no mark.
  void LogDatagram(int direction, std::string_view text);
  void LogDatagram(LogDirection direction, std::string_view text) {
    LogDatagram(static_cast<int>(direction), text);
  }

  bool enabled() const { return enabled_.load(); }
  std::string fileName() const;

 private:
  mutable std::mutex mutex_;  // one whole line at a time; never closed under a writer
  std::FILE* file_ = nullptr;
  std::string fileName_;
  std::string failure_;
  std::atomic<bool> enabled_{false};
};

}  // namespace qm
