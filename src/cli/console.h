// Standard output and standard error of one run. Results go to out; errors
// and, on a terminal, progress go to err. Progress lines arrive from worker
// threads and are printed by a thread of the console's own, so a slow
// terminal never holds up a receive worker.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace qm::cli {

class Console {
 public:
  Console(std::ostream& out, std::ostream& err, bool progress, bool outClosed = false);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  void Out(std::string_view text);
  // Text as it is, after every progress line queued so far.
  void Err(std::string_view text);
  // "quillmere-cli: " + message + newline; kept for the JSON error document.
  void Error(std::string_view message);
  // One activity line; dropped unless progress is shown.
  void Progress(std::string_view line);
  bool ShowsProgress() const { return progress_ && !quiet_; }
  // -q: no progress lines from now on.
  void SetQuiet() { quiet_ = true; }
  // Waits until every queued progress line is printed.
  void FlushProgress();

  // Whether anything was written to standard output.
  bool WroteOut() const { return wroteOut_; }
  // A write to standard output failed: its errno (EBADF when it was closed),
  // 0 when every write went through. Nothing more is written after one fails.
  int OutError() const { return outError_; }
  // With --json: the command's records (a JSON array), which the command's
  // end prints alone when it succeeds, or beside the error object under key.
  void SetJsonRecords(std::string key, std::string array) {
    jsonKey_ = std::move(key);
    jsonRecords_ = std::move(array);
  }
  // The same, written when the command ends by writer (through Out, in
  // pieces), which may own what it writes: a /16 of records is never held
  // as one text. writer writes the array without a line end after it.
  using JsonWriter = std::function<void(Console&)>;
  void SetJsonRecords(std::string key, JsonWriter writer) {
    jsonKey_ = std::move(key);
    jsonRecords_.clear();
    jsonWriter_ = std::move(writer);
  }
  const std::string& JsonRecordsKey() const { return jsonKey_; }
  const std::string& JsonRecords() const { return jsonRecords_; }
  // Writes the records as set: the array, without a line end after it.
  void WriteJsonRecords();
  // Keeps a message for the JSON error document without printing it.
  void RecordError(std::string_view message);
  // The messages of Error() and RecordError(), in order.
  std::vector<std::string> Errors() const;

 private:
  void PrintProgress(std::stop_token stop);

  std::ostream& out_;
  std::ostream& err_;
  const bool progress_;
  std::atomic<bool> quiet_ = false;
  bool wroteOut_ = false;
  int outError_ = 0;
  std::vector<std::string> errors_;
  std::string jsonKey_;
  std::string jsonRecords_;
  JsonWriter jsonWriter_;
  mutable std::mutex outMutex_;
  std::mutex errMutex_;
  std::mutex queueMutex_;
  std::condition_variable_any queued_;
  std::condition_variable drained_;
  std::vector<std::string> queue_;
  bool printing_ = false;
  std::jthread printer_;
};

}  // namespace qm::cli
