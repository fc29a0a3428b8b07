#include "engine/message_log.h"

#include <cerrno>
#include <cstring>

#include "base/trace.h"
#include "base/clock.h"

namespace qm {

MessageLog::~MessageLog() {
  std::lock_guard lock(mutex_);
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  enabled_ = false;
}

void MessageLog::StartLogging(std::string_view path) {
  std::lock_guard lock(mutex_);
  // A file still open from an earlier start would otherwise be lost open.
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  // The file is the one asked for, whatever its length, or none: a path is
  // never cut to another name. One with a NUL byte names no file.
  fileName_.assign(path.data(), path.size());
  if (fileName_.find('\0') != std::string::npos) {
    enabled_ = false;
    errno = EINVAL;
    return;
  }
  // Append only; other programs may read the file meanwhile. Line ends are
  // written as CR LF by LogDatagram, as there is no text-mode translation here.
  file_ = std::fopen(fileName_.c_str(), "ae");
  enabled_ = file_ != nullptr;
}

void MessageLog::StopLogging() {
  std::lock_guard lock(mutex_);
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  enabled_ = false;
}

void MessageLog::LogDatagram(int direction, std::string_view text) {
  if (!enabled_) return;
  const LocalTime now = LocalTimeNow();
  char stamp[64];
  int n = std::snprintf(stamp, sizeof stamp, "%02d/%02d %02d:%02d:%02d.%03d:", now.month, now.day,
                        now.hour, now.minute, now.second, now.millisecond);
  if (n < 0) n = 0;
  std::string line;
  line.reserve(static_cast<std::size_t>(n) + 4 + text.size() + 2);
  line.append(stamp, static_cast<std::size_t>(n) < sizeof stamp ? static_cast<std::size_t>(n)
                                                                : sizeof stamp - 1);
  if (direction == static_cast<int>(LogDirection::Received)) {
    line += "(<-)";
  } else if (direction == static_cast<int>(LogDirection::Sent)) {
    line += "(->)";
  }
  line += text;
  line += "\r\n";

  // The whole line under the lock: lines of two threads never mix, and the
  // file is never closed while a line is written.
  std::lock_guard lock(mutex_);
  if (file_ == nullptr) return;
  std::fwrite(line.data(), 1, line.size(), file_);
  std::fflush(file_);
}

std::string MessageLog::fileName() const {
  std::lock_guard lock(mutex_);
  return fileName_;
}

}  // namespace qm
