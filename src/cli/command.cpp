#include "cli/command.h"

#include <algorithm>

#include "base/trace.h"
#include "cli/format.h"
#include "cli/session.h"

namespace qm::cli {
namespace {

constexpr OptionInfo kCommonOptions[] = {
    {"--log", "FILE",
     "append every datagram sent and received to FILE, in the message log's format"},
    {"--trace", "", "write the developer's time-stamped trace lines to standard error"},
    {"--help", "", "print this help and exit"},
};

constexpr const char* kExitStatus = R"(
Exit status:
  0    done
  1    a reader did not answer or did not take the change
  2    bad usage or a bad plan, or a change the address checks question
       (refused without --force)
  3    the network could not be used (no such adapter, the port taken)
  4    discover: a reader listed sent no extended version or configuration
  130  interrupted
)";

}  // namespace

std::string Arguments::Value(std::string_view option) const {
  const auto found = options_.find(std::string(option));
  return found == options_.end() ? std::string() : found->second;
}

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
  std::vector<std::string> heads;
  std::size_t width = 0;
  for (const OptionInfo& option : options_) {
    std::string head = "  ";
    head += option.name;
    if (!option.valueName.empty()) {
      head += ' ';
      head += option.valueName;
    }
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
  text += kExitStatus;
  return text;
}

int Command::UsageError(Console& console, std::string_view message) const {
  console.Err(std::string(kProgram) + " " + std::string(name_) + ": " + std::string(message) +
              "\nTry '" + kProgram + " " + std::string(name_) + " --help' for more information.\n");
  return kExitUsage;
}

int Command::Check(const Arguments&, Console&, const Terminal&) { return kExitOk; }

std::optional<int> Command::ParseOptions(const std::vector<std::string>& args, Console& console,
                                         Arguments& parsed) const {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      parsed.positionals_.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // "--name=value" or "--name value".
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    const auto known = std::find_if(options_.begin(), options_.end(),
                                    [&](const OptionInfo& o) { return o.name == name; });
    if (known == options_.end()) return UsageError(console, "unknown option '" + Shown(name) + "'");
    if (name == "--help") {
      console.Out(HelpText());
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
      value = args[++i];
    } else {
      return UsageError(
          console, "option " + name + " needs a value (" + std::string(known->valueName) + ")");
    }
    if (!parsed.options_.emplace(name, value).second) {
      return UsageError(console, "option " + name + " is given twice");
    }
  }
  const std::size_t wanted = positional_.empty() ? 0 : 1;
  if (parsed.positionals_.size() > wanted) {
    return UsageError(console, "unexpected argument '" + Shown(parsed.positionals_[wanted]) + "'");
  }
  if (parsed.positionals_.size() < wanted) {
    return UsageError(console, "missing " + std::string(positional_));
  }
  if (parsed.Has("--log") && parsed.Value("--log").empty()) {
    return UsageError(console, "option --log needs a file name");
  }
  return std::nullopt;
}

std::optional<int> Command::Prepare(const std::vector<std::string>& args, Console& console,
                                    const Terminal& terminal, Arguments& parsed) {
  if (const auto status = ParseOptions(args, console, parsed)) return status;
  if (const int status = Check(parsed, console, terminal); status != kExitOk) return status;
  return std::nullopt;
}

int Command::Run(const std::vector<std::string>& args, Console& console,
                 const ExchangeTiming& timing, const Terminal& terminal) {
  Arguments parsed;
  if (const auto status = Prepare(args, console, terminal, parsed)) return *status;

  // Only for this run: a test that runs commands one after another sees no
  // trace left on by an earlier one.
  const bool trace = parsed.Has("--trace");
  if (trace) SetTraceToStandardError(true);
  int status;
  {
    Session session(console, timing, terminal);
    if (parsed.Has("--log") && !session.StartLog(parsed.Value("--log"))) {
      status = kExitUsage;
    } else {
      status = Execute(parsed, session);
      if (session.Interrupted()) {
        if (!session.InterruptReported()) console.Error("interrupted");
        status = kExitInterrupted;
      }
    }
  }
  if (trace) SetTraceToStandardError(false);
  return status;
}

}  // namespace qm::cli
