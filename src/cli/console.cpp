/*
 * Writes results to one stream and errors and progress to another, each under its own mutex.
 * Progress only queues a line, and the printer thread takes the queue in batches; Err first waits
 * for that queue to drain, so an error appears after the progress that led to it. The first failed
 * write to standard output is remembered and stops the later ones.
 */
#include "cli/console.h"

#include <cerrno>

#include "cli/cli.h"

namespace qm::cli {

Console::Console(std::ostream& out, std::ostream& err, bool progress, bool outClosed)
    : out_(out), err_(err), progress_(progress), outError_(outClosed ? EBADF : 0) {
  if (progress_) printer_ = std::jthread([this](std::stop_token stop) { PrintProgress(stop); });
}

Console::~Console() {
  if (printer_.joinable()) {
    // Drains the queue before the stop, while the printer is still running.
    FlushProgress();
    printer_.request_stop();
    queued_.notify_all();
    printer_.join();
  }
}

void Console::WriteJsonRecords() {
  // The writer calls Out, which locks outMutex_, so that mutex must not be held here.
  if (jsonWriter_) {
    jsonWriter_(*this);
    return;
  }
  std::string_view array = jsonRecords_;
  while (!array.empty() && array.back() == '\n') array.remove_suffix(1);
  Out(array.empty() ? std::string_view("[]") : array);
}

void Console::Out(std::string_view text) {
  std::lock_guard lock(outMutex_);
  // Set even when the write is then skipped or fails: an attempt counts.
  wroteOut_ = true;
  if (outError_ != 0) return;
  // Clears an old errno that would otherwise be taken for this write's failure.
  errno = 0;
  out_ << text;
  out_.flush();
  // A full disk or a closed pipe: the stream says it failed, errno says why.
  if (!out_) {
    outError_ = errno != 0 ? errno : EIO;
    out_.clear();
  }
}

void Console::RecordError(std::string_view message) {
  std::lock_guard lock(outMutex_);
  errors_.emplace_back(message);
}

std::vector<std::string> Console::Errors() const {
  std::lock_guard lock(outMutex_);
  return errors_;
}

void Console::Err(std::string_view text) {
  FlushProgress();
  std::lock_guard lock(errMutex_);
  err_ << text;
  err_.flush();
}

void Console::Error(std::string_view message) {
  {
    std::lock_guard lock(outMutex_);
    errors_.emplace_back(message);
  }
  std::string line = std::string(kProgram) + ": ";
  line += message;
  line += '\n';
  Err(line);
}

void Console::Progress(std::string_view line) {
  if (!progress_ || quiet_) return;
  // The activity list's blank separators and line ends mean nothing here.
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.find_first_not_of(' ') == std::string_view::npos) return;
  {
    std::lock_guard lock(queueMutex_);
    queue_.emplace_back(line);
  }
  queued_.notify_one();
}

void Console::FlushProgress() {
  if (!progress_) return;
  std::unique_lock lock(queueMutex_);
  // An empty queue is not enough: the printer empties it before it writes, and printing_ covers
  // that gap.
  drained_.wait(lock, [this] { return queue_.empty() && !printing_; });
}

void Console::PrintProgress(std::stop_token stop) {
  std::unique_lock lock(queueMutex_);
  for (;;) {
    queued_.wait(lock, stop, [this] { return !queue_.empty(); });
    // A stop request with lines still queued does not end the loop; they are printed first.
    if (queue_.empty()) return;  // stopped with nothing left
    std::vector<std::string> lines;
    lines.swap(queue_);
    printing_ = true;
    // Writing without queueMutex_ lets Progress add lines while the terminal is slow.
    lock.unlock();
    std::string text;
    for (const std::string& line : lines) {
      text += line;
      text += '\n';
    }
    {
      std::lock_guard errLock(errMutex_);
      err_ << text;
      err_.flush();
    }
    lock.lock();
    printing_ = false;
    // Lines that arrived during the write put off the wakeup until the next batch.
    if (queue_.empty()) drained_.notify_all();
  }
}

}  // namespace qm::cli
