// One class per command, on a shared base that reads the options, answers
// --help and opens the message log of --log before the command runs.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli.h"
#include "cli/console.h"

namespace qm::cli {

class Session;
struct RangeSearch;

struct OptionInfo {
  std::string_view name;       // "--adapter"
  std::string_view valueName;  // "NAME|ADDRESS"; empty for an option without a value
  std::string_view help;
  char shortName = '\0';       // 'a' for -a
  bool repeatable = false;     // may be given more than once
};

class Arguments {
 public:
  bool Has(std::string_view option) const { return options_.contains(std::string(option)); }
  // The option's (first) value; empty when it was not given.
  std::string Value(std::string_view option) const;
  // Every value of a repeatable option, in order.
  std::vector<std::string> Values(std::string_view option) const;
  const std::vector<std::string>& Positionals() const { return positionals_; }

 private:
  friend class Command;
  std::map<std::string, std::vector<std::string>> options_;
  std::vector<std::string> positionals_;
};

class Command {
 public:
  virtual ~Command() = default;

  std::string_view Name() const { return name_; }
  std::string_view Summary() const { return summary_; }
  std::string HelpText() const;
  int Run(const std::vector<std::string>& args, Console& console, const ExchangeTiming& timing,
          const Terminal& terminal);
  // The checks Run makes before it opens anything: the options against this
  // command's, then the command's own (which need no network; apply's reads
  // its plan file). nullopt when the command would go on to run; otherwise
  // the exit status, after --help's text or a message.
  std::optional<int> Prepare(const std::vector<std::string>& args, Console& console,
                             const Terminal& terminal, Arguments& parsed);
  // Only the options against this command's, as Prepare reads them.
  std::optional<int> ParseOptions(const std::vector<std::string>& args, Console& console,
                                  Arguments& parsed) const;
  // Whether the command writes its results to standard output as JSON.
  static bool WantsJson(const std::vector<std::string>& args);

 protected:
  Command(std::string_view name, std::string_view summary, std::string_view synopsis,
          std::string_view description, std::vector<OptionInfo> options,
          std::string_view positional = {});

  // Checks that need no network, before anything is opened: 0, or the exit
  // status after a message.
  virtual int Check(const Arguments& args, Console& console, const Terminal& terminal);
  virtual int Execute(const Arguments& args, Session& session) = 0;

  // --range, --rate and --no-broadcast, for the commands that search: 0, or
  // the usage status after a message.
  int ReadRangeOptions(const Arguments& args, Console& console, RangeSearch& ranges) const;
  // "quillmere-cli NAME: message" and the pointer to --help; the usage status.
  int UsageError(Console& console, std::string_view message) const;
  // The same for several messages, one line each, and the pointer once.
  int UsageErrors(Console& console, const std::vector<std::string>& messages) const;


 private:
  std::string_view name_;
  std::string_view summary_;
  std::string_view synopsis_;
  std::string_view description_;
  std::vector<OptionInfo> options_;
  std::string_view positional_;  // the one argument besides the options, if any
};

// The options of the search by address range, for the commands that search.
inline constexpr OptionInfo kRangeOption{
    "--range", "A.B.C.D/N|FIRST-LAST|ADDRESS",
    "also ask each address of this range by unicast, for readers behind a router "
    "(repeatable; 65,536 addresses at most in all)",
    '\0', true};
inline constexpr OptionInfo kRateOption{
    "--rate", "N", "unicast queries of the range search per second (1 to 100000; default 5000)"};
inline constexpr OptionInfo kNoBroadcastOption{"--no-broadcast", "",
                                               "ask the ranges alone, without the broadcast"};

std::vector<std::unique_ptr<Command>> AllCommands();

// The JSON document of a failure: {"error":{"code":STATUS,"message":...}}.
std::string ErrorJson(int status, const std::vector<std::string>& messages);
// Its head when the records the command found stand beside it: up to the
// records' key and colon ("readers":), or to the error object's end when
// key is empty. The records (Console::WriteJsonRecords) and "}\n" follow.
std::string ErrorJsonHead(int status, const std::vector<std::string>& messages,
                          const std::string& key);

}  // namespace qm::cli
