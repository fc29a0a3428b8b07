#include "logging/activity.h"

#include <errno.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <atomic>
#include <mutex>

#include "platform/clock.h"
#include "shell/app_context.h"
#include "shell/resource_ids.h"

namespace qm {

namespace {

constexpr std::size_t kLineBytes = 1023;              // what a 1,024-byte buffer keeps
constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD

std::mutex g_traceMutex;
std::function<void(std::string_view)> g_traceSink;
std::atomic<bool> g_hasTraceSink{false};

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

// Replaces every byte sequence that is not well-formed UTF-8 (each maximal
// ill-formed part once) with U+FFFD, so the window never gets invalid text.
std::string ValidUtf8(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  std::size_t i = 0;
  const std::size_t n = in.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(in[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    std::size_t len = 0;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
    } else if (c == 0xE0) {
      len = 3;
      lo = 0xA0;  // no overlong forms
    } else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) {
      len = 3;
    } else if (c == 0xED) {
      len = 3;
      hi = 0x9F;  // no surrogates
    } else if (c == 0xF0) {
      len = 4;
      lo = 0x90;
    } else if (c >= 0xF1 && c <= 0xF3) {
      len = 4;
    } else if (c == 0xF4) {
      len = 4;
      hi = 0x8F;  // nothing above U+10FFFF
    } else {
      out += kReplacement;
      ++i;
      continue;
    }
    std::size_t j = 1;
    for (; j < len && i + j < n; ++j) {
      const auto b = static_cast<unsigned char>(in[i + j]);
      const bool ok = j == 1 ? (b >= lo && b <= hi) : (b >= 0x80 && b <= 0xBF);
      if (!ok) break;
    }
    if (j == len) {
      out.append(in.substr(i, len));
    } else {
      out += kReplacement;
    }
    i += j;
  }
  return out;
}

void WriteAll(std::string_view text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t written = ::write(STDERR_FILENO, p, left);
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

std::string_view CutUtf8(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  std::size_t cut = maxBytes;
  // Find the lead byte of the sequence holding the last kept byte; drop the
  // sequence when it reaches past the cut.
  std::size_t i = cut;
  for (int back = 0; i > 0 && back < 4; ++back) {
    --i;
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c & 0xC0) == 0x80) continue;
    std::size_t len = 1;
    if ((c & 0xE0) == 0xC0) {
      len = 2;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
    }
    if (i + len > cut) cut = i;
    break;
  }
  return text.substr(0, cut);
}

void PostActivity(AppContext& ctx, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string line = FormatLine(format, args);
  va_end(args);
  PostActivityText(ctx, line);
}

void PostActivityText(AppContext& ctx, std::string_view text) {
  const std::string line = ValidUtf8(CutUtf8(text, kLineBytes));
  WindowPort& port = ctx.Port;
  // One unit on the window's thread: two workers never race on the count or
  // on widestLineWidth.
  port.RunOnUiThread([&] {
    if (port.LineCount(IDC_ACTIVITY_LIST) >= kMaxActivityLines) {
      port.DeleteLine(IDC_ACTIVITY_LIST, 0);
    }
    port.AddLine(IDC_ACTIVITY_LIST, line);
    port.SetTopIndex(IDC_ACTIVITY_LIST, port.LineCount(IDC_ACTIVITY_LIST) - 1);
    const std::optional<int> width = port.MeasureText(IDC_ACTIVITY_LIST, line);
    if (!width) return;
    if (*width > ctx.widestLineWidth) ctx.widestLineWidth = *width;
    // The extent only grows: dropped or cleared lines never narrow it.
    if (port.HorizontalExtent(IDC_ACTIVITY_LIST) < ctx.widestLineWidth) {
      port.SetHorizontalExtent(IDC_ACTIVITY_LIST, ctx.widestLineWidth);
    }
  });
}

void ClearActivity(AppContext& ctx) {
  ctx.Port.RunOnUiThread([&] {
    ctx.Port.ResetContent(IDC_ACTIVITY_LIST);
    ctx.widestLineWidth = 0;
  });
}

void TraceDebug(const char* format, ...) {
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

void SetTraceSinkForTesting(std::function<void(std::string_view)> sink) {
  std::lock_guard lock(g_traceMutex);
  g_hasTraceSink.store(static_cast<bool>(sink), std::memory_order_release);
  g_traceSink = std::move(sink);
}

}  // namespace qm
