/*
 * Turns one command line into one exit status. Run takes the steps in a fixed order: ParseOptions,
 * the command's Check, then a Session with its log, then Execute; a status from the first two ends
 * the run before a session exists. Results and messages go through the Console, which keeps the
 * messages so that a failure with --json can put them into one error object. That object, or the
 * records a command left with the Console, is written last, after the session has ended.
 */
#include "cli/command.h"

#include <algorithm>

#ifndef QM_VERSION
#error "QM_VERSION comes from the project version"
#endif

#include "base/trace.h"
#include "cli/format.h"
#include "cli/session.h"
#include "engine/address_range.h"

namespace qm::cli {
namespace {

// The Command constructor appends these to the command's own options. ParseOptions takes the first
// match, so a command that declared one of these names or the letters j, q or h would hide the
// common option.
constexpr OptionInfo kCommonOptions[] = {
    {"--json", "",
     "print one JSON document on standard output, also when the command fails (an "
     "\"error\" object with its code and message, beside the records found)",
     'j'},
    {"--quiet", "", "print no progress lines", 'q'},
    {"--log", "FILE",
     "append every datagram sent and received to FILE, in the message log's format"},
    {"--trace", "", "write the developer's time-stamped trace lines to standard error"},
    {"--version", "", "print the version and exit"},
    {"--help", "", "print this help and exit", 'h'},
};

}  // namespace

std::string ErrorJson(int status, const std::vector<std::string>& messages) {
  return ErrorJsonHead(status, messages, {}) + "}\n";
}

// Joins the messages with line ends and falls back to a fixed word, so the message is never empty.
// Status 4 with "no reader answered" and key "readers" gives {"error":{"code":4,"message":"no
// reader answered"}, then a new line with "readers": and no closing brace. The caller has to write
// the records and that brace.
std::string ErrorJsonHead(int status, const std::vector<std::string>& messages,
                          const std::string& key) {
  std::string message;
  for (const std::string& m : messages) message += (message.empty() ? "" : "\n") + m;
  if (message.empty()) message = status == kExitInterrupted ? "interrupted" : "failed";
  std::string json = "{\"error\":{\"code\":" + std::to_string(status) +
                     ",\"message\":" + JsonString(message) + "}";
  if (!key.empty()) json += ",\n" + JsonString(key) + ":";
  return json;
}

// The numbers repeat the kExit constants and have to change with them. The text begins with a line
// end, which sets it off from the options in HelpText.
const char* const kExitStatusTable = R"(
Exit status:
  0    every reader ended as asked: changed, or unchanged (nothing sent)
  1    a reader answered with other values than it was sent (not-taken), or
       its MAC answers from several addresses after the change (not-confirmed)
  2    bad usage, a bad plan, or a change refused (questioned without
       --force, or not confirmed)
  3    the network could not be used (no such adapter, the port taken)
  4    a reader asked for did not answer (not-found); discover: no reader,
       fewer than --expect, a --mac missing, or a record left incomplete
  5    standard output could not be written (a full disk, a closed descriptor)
  130  interrupted
When several apply, the first of 2, 3, 4, 1 in this list is the status.
)";

namespace {

}  // namespace

// An absent option and one given with an empty value both yield an empty string; Has tells them
// apart.
std::string Arguments::Value(std::string_view option) const {
  const auto found = options_.find(std::string(option));
  return found == options_.end() || found->second.empty() ? std::string() : found->second.front();
}

std::vector<std::string> Arguments::Values(std::string_view option) const {
  const auto found = options_.find(std::string(option));
  return found == options_.end() ? std::vector<std::string>() : found->second;
}

// Scans the raw arguments because the answer is needed even when parsing fails. It stops at "--",
// as ParseOptions does, since what follows is positional.
bool Command::WantsJson(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg == "--") break;
    if (arg == "--json" || arg == "-j") return true;
  }
  return false;
}

// The texts and option fields are kept as views, not copies, so they must outlive the command;
// string literals do.
Command::Command(std::string_view name, std::string_view summary, std::string_view synopsis,
                 std::string_view description, std::vector<OptionInfo> options,
                 std::string_view positional)
    : name_(name),
      summary_(summary),
      synopsis_(synopsis),
      description_(description),
      options_(std::move(options)),
      positional_(positional) {
  options_.insert(options_.end(), std::begin(kCommonOptions), std::end(kCommonOptions));
}

std::string Command::HelpText() const {
  std::string text = "Usage: " + std::string(kProgram) + " " + std::string(synopsis_) + "\n";
  text += description_;
  text += "\nOptions:\n";
  // The first pass builds the left column and finds its widest entry, which the second pass needs
  // to align the help texts.
  std::vector<std::string> heads;
  std::size_t width = 0;
  for (const OptionInfo& option : options_) {
    std::string head = "  ";
    head += option.name;
    if (!option.valueName.empty()) {
      head += ' ';
      head += option.valueName;
    }
    // Keeps one of the two leading blanks: "  --adapter" with 'a' becomes "  -a, --adapter".
    if (option.shortName != '\0') head = "  -" + std::string(1, option.shortName) + "," + head.substr(1);
    width = std::max(width, head.size());
    heads.push_back(std::move(head));
  }
  // Help words wrapped at 79 columns, under the first one.
  constexpr std::size_t kColumns = 79;
  for (std::size_t i = 0; i < options_.size(); ++i) {
    std::string line = heads[i];
    line.append(width + 2 - heads[i].size(), ' ');
    std::string_view words = options_[i].help;
    bool first = true;
    while (!words.empty()) {
      const std::size_t space = words.find(' ');
      const std::string_view word = words.substr(0, space);
      words = space == std::string_view::npos ? std::string_view() : words.substr(space + 1);
      // The first word of a line is placed without this test, so a word too long for the column
      // still gets printed and the loop moves on.
      if (!first && line.size() + 1 + word.size() > kColumns) {
        text += line + '\n';
        line.assign(width + 2, ' ');
        first = true;
      }
      if (!first) line += ' ';
      line += word;
      first = false;
    }
    text += line + '\n';
  }
  text += kExitStatusTable;
  return text;
}

// Records a shorter text than it prints: the JSON error object gets "discover: ...", without the
// program name and the pointer to --help. Console::Error would record and print the same message.
int Command::UsageError(Console& console, std::string_view message) const {
  console.RecordError(std::string(name_) + ": " + std::string(message));
  console.Err(std::string(kProgram) + " " + std::string(name_) + ": " + std::string(message) +
              "\nTry '" + kProgram + " " + std::string(name_) + " --help' for more information.\n");
  return kExitUsage;
}

int Command::UsageErrors(Console& console, const std::vector<std::string>& messages) const {
  // Stops before the last message, which UsageError prints together with the pointer. Writing the
  // bound as i + 1 also keeps an empty list from wrapping around below zero.
  for (std::size_t i = 0; i + 1 < messages.size(); ++i) {
    console.RecordError(std::string(name_) + ": " + messages[i]);
    console.Err(std::string(kProgram) + " " + std::string(name_) + ": " + messages[i] + "\n");
  }
  return UsageError(console, messages.empty() ? std::string_view("bad usage") : messages.back());
}

int Command::Check(const Arguments&, Console&, const Terminal&) { return kExitOk; }

// Fills parsed from left to right and stops at the first error. An empty result means go on;
// --help and --version return kExitOk as a value, which ends the run successfully, and arguments
// after them are not looked at.
std::optional<int> Command::ParseOptions(const std::vector<std::string>& args, Console& console,
                                         Arguments& parsed) const {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" is too short for an option and counts as positional.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      parsed.positionals_.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // "--name=value", "--name value", or "-x value" for the short names.
    const bool isShort = arg[1] != '-';
    // Splits at the first '=', so a value may itself contain one: "--log=a=b" names the file
    // "a=b". Short options have no such form.
    const std::size_t equals = isShort ? std::string::npos : arg.find('=');
    std::string name = arg.substr(0, equals);
    // Short options cannot be bundled or joined to their value: "-jq" is an unknown option.
    if (isShort && arg.size() != 2) return UsageError(console, "unknown option '" + Shown(arg) + "'");
    const auto known = std::find_if(options_.begin(), options_.end(), [&](const OptionInfo& o) {
      return isShort ? o.shortName == arg[1] : o.name == name;
    });
    if (known == options_.end()) return UsageError(console, "unknown option '" + Shown(name) + "'");
    // From here on the long name is the key, so "-a" and "--adapter" fill the same entry and count
    // together as repeats.
    name = std::string(known->name);
    if (name == "--help") {
      console.Out(HelpText());
      return kExitOk;
    }
    if (name == "--version") {
      console.Out(std::string(kProgram) + " " + QM_VERSION + "\n");
      return kExitOk;
    }
    std::string value;
    if (known->valueName.empty()) {
      if (equals != std::string::npos) {
        return UsageError(console, "option " + name + " takes no value");
      }
    } else if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // Takes the next argument as the value even when it begins with a dash, and moves past it.
      value = args[++i];
    } else {
      return UsageError(
          console, "option " + name + " needs a value (" + std::string(known->valueName) + ")");
    }
    std::vector<std::string>& values = parsed.options_[name];
    if (!values.empty() && !known->repeatable) {
      return UsageError(console, "option " + name + " is given twice");
    }
    // An option without a value stores an empty string. That makes Has true and lets the test
    // above notice a second use.
    values.push_back(std::move(value));
  }
  // A command takes either no positional argument or exactly one; the first surplus one is named
  // in the error.
  const std::size_t wanted = positional_.empty() ? 0 : 1;
  if (parsed.positionals_.size() > wanted) {
    return UsageError(console, "unexpected argument '" + Shown(parsed.positionals_[wanted]) + "'");
  }
  if (parsed.positionals_.size() < wanted) {
    return UsageError(console, "missing " + std::string(positional_));
  }
  // Catches "--log=" and an empty argument, which the check for a missing value lets through.
  if (parsed.Has("--log") && parsed.Value("--log").empty()) {
    return UsageError(console, "option --log needs a file name");
  }
  return std::nullopt;
}

int Command::ReadRangeOptions(const Arguments& args, Console& console,
                              RangeSearch& ranges) const {
  // Clears what an earlier call left, so perSecond keeps its default when --rate is absent.
  ranges = {};
  ParsedRanges parsed = ParseAddressRanges(args.Values("--range"));
  if (!parsed.error.empty()) return UsageError(console, parsed.error);
  ranges.spans = std::move(parsed.spans);
  if (args.Has("--rate")) {
    const std::string text = args.Value("--rate");
    // The order matters: the length and digit tests come before std::stol, so it never sees text
    // it would throw on. "100000" has six digits and passes, "0" fails the lower bound.
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos ||
        std::stol(text) < 1 || std::stol(text) > 100000) {
      return UsageError(console, "--rate needs a number of queries per second from 1 to 100000, "
                                 "not '" + Shown(text) + "'");
    }
    ranges.perSecond = static_cast<int>(std::stol(text));
  }
  ranges.broadcast = !args.Has("--no-broadcast");
  if (!ranges.broadcast && ranges.spans.empty()) {
    return UsageError(console, "--no-broadcast needs --range: without either nothing is asked");
  }
  return kExitOk;
}

// Options come first because Check reads them from parsed. A kExitOk from Check becomes nullopt,
// whereas a kExitOk from ParseOptions is passed on and ends the run.
std::optional<int> Command::Prepare(const std::vector<std::string>& args, Console& console,
                                    const Terminal& terminal, Arguments& parsed) {
  if (const auto status = ParseOptions(args, console, parsed)) return status;
  if (const int status = Check(parsed, console, terminal); status != kExitOk) return status;
  return std::nullopt;
}

int Command::Run(const std::vector<std::string>& args, Console& console,
                 const ExchangeTiming& timing, const Terminal& terminal) {
  Arguments parsed;
  const bool json = WantsJson(args);
  // With --json standard output holds one document whatever happens: the
  // command's own, or the error that kept it from writing one.
  // A failure prints the error object, with the records found beside it.
  auto finished = [&](int status) {
    // Without a records key nothing is added on success, so the text of --help or --version stands
    // alone even with --json. On failure the error object is written only if nothing has gone to
    // standard output, since a second document would spoil the first.
    if (json && status == kExitOk && !console.JsonRecordsKey().empty()) {
      console.WriteJsonRecords();
      console.Out("\n");
    } else if (json && status != kExitOk && !console.WroteOut()) {
      // In pieces: the records of a /16 are tens of megabytes, not copied again.
      console.Out(ErrorJsonHead(status, console.Errors(), console.JsonRecordsKey()));
      if (!console.JsonRecordsKey().empty()) console.WriteJsonRecords();
      console.Out("}\n");
    }
    return status;
  };
  // Read from the raw arguments so that quiet already holds while Prepare runs.
  if (std::find(args.begin(), args.end(), "-q") != args.end() ||
      std::find(args.begin(), args.end(), "--quiet") != args.end()) {
    console.SetQuiet();
  }
  if (const auto status = Prepare(args, console, terminal, parsed)) return finished(*status);

  // Only for this run: a test that runs commands one after another sees no
  // trace left on by an earlier one.
  const bool trace = parsed.Has("--trace");
  if (trace) SetTraceToStandardError(true);
  int status;
  {
    // The inner block ends the session before finished writes the JSON. A records writer therefore
    // has to own its data and must not refer to the session.
    Session session(console, timing, terminal);
    if (parsed.Has("--log") && !session.StartLog(parsed.Value("--log"))) {
      status = kExitUsage;
    } else {
      status = Execute(parsed, session);
      // An interruption replaces whatever status Execute returned, and is reported here only if
      // the session has not already done so.
      if (session.Interrupted()) {
        if (!session.InterruptReported()) console.Error("interrupted");
        status = kExitInterrupted;
      }
    }
  }
  if (trace) SetTraceToStandardError(false);
  return finished(status);
}

}  // namespace qm::cli
