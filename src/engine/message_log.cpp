#include "engine/message_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
  failure_.clear();
  enabled_ = false;
  if (fileName_.find('\0') != std::string::npos) {
    errno = EINVAL;
    failure_ = std::strerror(EINVAL);
    return;
  }
  // Append only; other programs may read the file meanwhile. Line ends are
  // written as CR LF by LogDatagram, as there is no text-mode translation here.
  // O_NONBLOCK: opening a FIFO for writing would otherwise wait for a reader.
  const int fd = ::open(fileName_.c_str(),
                        O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) {
    const int error = errno;
    failure_ = error == ENXIO ? "it is not a regular file (a FIFO, a device or a socket)"
                              : std::strerror(error);
    errno = error;
    return;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    failure_ = "it is not a regular file (a FIFO, a device or a socket)";
    errno = EINVAL;
    return;
  }
  // A regular file never blocks; writes wait for the disk as ever.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  file_ = ::fdopen(fd, "a");
  if (file_ == nullptr) {
    const int error = errno;
    ::close(fd);
    failure_ = std::strerror(error);
    errno = error;
    return;
  }
  enabled_ = true;
}

std::string MessageLog::FailureText() const {
  std::lock_guard lock(mutex_);
  return failure_;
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
