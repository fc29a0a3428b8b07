#include "base/trace.h"

#include <errno.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "base/clock.h"

namespace qm {

namespace {

constexpr std::size_t kLineBytes = 1023;  // what a 1,024-byte buffer keeps

std::mutex g_traceMutex;
std::function<void(std::string_view)> g_traceSink;
std::atomic<bool> g_hasTraceSink{false};
std::atomic<bool> g_traceToStandardError{false};

// Formats into a buffer one byte larger than the kept length, so a cut that
// would fall inside a UTF-8 sequence is still noticed by CutUtf8.
std::string FormatLine(const char* format, va_list args) {
  char buffer[kLineBytes + 2];
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  if (n < 0) return {};
  // A %c of 0 ends the text as it would end a C string.
  std::string_view text(buffer, strnlen(buffer, sizeof buffer - 1));
  return std::string(CutUtf8(text, kLineBytes));
}

// Writes what standard error takes without waiting. A line that does not fit
// (a full pipe, a reader that went away) is dropped: trace lines are for the
// developer and must never hold up or end the program.
void WriteAll(std::string_view text) {
  static const bool ignorePipe = [] {
    // A closed pipe would raise SIGPIPE and end the program; keep a handler
    // that someone else installed.
    struct sigaction current {};
    if (::sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
      ::signal(SIGPIPE, SIG_IGN);
    }
    return true;
  }();
  (void)ignorePipe;
  static std::mutex writeMutex;
  std::lock_guard lock(writeMutex);
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    pollfd out{STDERR_FILENO, POLLOUT, 0};
    int ready = ::poll(&out, 1, 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (out.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return;
    // At most one pipe buffer's atomic size at a time, so a write that poll
    // allowed does not block.
    const std::size_t chunk = std::min<std::size_t>(left, PIPE_BUF);
    const ssize_t written = ::write(STDERR_FILENO, p, chunk);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    p += written;
    left -= static_cast<std::size_t>(written);
  }
}

// Trace lines gathered by a TraceBatch on this thread, or null.
thread_local std::string* t_batch = nullptr;
thread_local int t_batchDepth = 0;
constexpr std::size_t kBatchFlushBytes = 32 * 1024;

void WriteTrace(std::string_view line) {
  if (g_hasTraceSink.load(std::memory_order_acquire)) {
    std::function<void(std::string_view)> sink;
    {
      std::lock_guard lock(g_traceMutex);
      sink = g_traceSink;
    }
    if (sink) {
      sink(line);
      return;
    }
  }
  if (!g_traceToStandardError.load(std::memory_order_relaxed)) return;
  if (t_batch != nullptr) {
    t_batch->append(line);
    if (t_batch->size() >= kBatchFlushBytes) {
      WriteAll(*t_batch);
      t_batch->clear();
    }
    return;
  }
  // One write for stamp and message: lines of two threads never interleave.
  WriteAll(line);
}

}  // namespace

std::string FormatActivityLine(const char* format, va_list args) {
  return ActivityLineText(FormatLine(format, args));
}

std::string ActivityLineText(std::string_view text) { return ValidUtf8(CutUtf8(text, kLineBytes)); }

void TraceDebug(const char* format, ...) {
  // Nobody listens (the usual case): no clock, no formatting.
  if (!g_hasTraceSink.load(std::memory_order_acquire) &&
      !g_traceToStandardError.load(std::memory_order_relaxed)) {
    return;
  }
  const LocalTime now = LocalTimeNow();
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d.%03d: ", now.hour, now.minute, now.second,
                now.millisecond);
  va_list args;
  va_start(args, format);
  std::string message = FormatLine(format, args);
  va_end(args);
  std::string line(stamp);
  line += message;
  WriteTrace(line);
}

TraceBatch::TraceBatch() {
  if (t_batchDepth++ == 0) t_batch = new std::string();
}

TraceBatch::~TraceBatch() {
  if (--t_batchDepth > 0) return;
  std::string* gathered = t_batch;
  t_batch = nullptr;
  if (!gathered->empty()) WriteAll(*gathered);
  delete gathered;
}

void SetTraceSink(std::function<void(std::string_view)> sink) {
  std::lock_guard lock(g_traceMutex);
  g_hasTraceSink.store(static_cast<bool>(sink), std::memory_order_release);
  g_traceSink = std::move(sink);
}

void SetTraceSinkForTesting(std::function<void(std::string_view)> sink) {
  SetTraceSink(std::move(sink));
}

void SetTraceToStandardError(bool on) { g_traceToStandardError.store(on); }

}  // namespace qm
