// readersim: a population of simulated readers on UDP port 30718, for trying
// the tool without hardware. Run it inside scripts/in-netns.sh so that
// nothing reaches a real network.
#include <arpa/inet.h>
#include <net/if.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "protocol/codec.h"
#include "simulator.h"

namespace {

// Exit status for a command line that cannot be used; a missing interface or a failed start gives
// 1 instead, so a script can tell the two apart.
constexpr int kUsageError = 2;
constexpr int kMaxReaders = 65535;  // the MACs' last two bytes stay distinct
constexpr int kMaxDelayMs = 600000;

constexpr const char* kUsage = R"(Usage: readersim [OPTION]...
Simulated Ethernet RFID readers that answer the reader datagrams on UDP port
30718: firmware, extended version and configuration queries, and the two set
requests. Each reader answers from its own address. Runs until SIGINT or
SIGTERM. Run it inside a private network namespace (scripts/in-netns.sh).
Readers answer in their order, reader 1 first.

  --readers N           number of readers (1-65535; default 3)
  --first-ip A.B.C.D    address of the first reader; the others follow it
                        (default 127.0.0.2)
  --id XY               two-character identification (default QM)
  --id-hex HEX          the identification as 2 raw bytes in 4 hex digits,
                        e.g. 9b41
  --version N           firmware version number, 0-255 (default 5)
  --ext-version TEXT    extended version text, at most 17 bytes, sent as
                        it is (default V1.0.4)
  --ext-version-hex HEX the extended version as 1-17 raw bytes in hex
                        digits, e.g. 1b5b41859b
  --mac N=MAC           reader N (counting from 1) has this MAC,
                        00-1A-2B-3C-4D-5E or 00:1a:2b:3c:4d:5e; repeatable.
                        An IP-setup request reaches every reader whose MAC
                        ends in its two MAC bytes
  --share-address       every reader answers from --first-ip, each with its
                        own MAC; a unicast there reaches them all
  --impostor N          one more host, at the address after the last reader,
                        with reader N's MAC and its own record: it answers
                        before the readers and takes set requests like one
  --set-replier A.B.C.D a host at A.B.C.D that answers every set request it
                        sees (a set-configuration request to any address, an
                        IP-setup request for any MAC) with 00 00 00 FB at
                        once, before the readers, applying nothing; even
                        with --silent or --no-set-reply
  --config-ip A.B.C.D   configured address every reader reports; 0.0.M.0 for
                        automatic modes (default 0.0.0.0: AutoIP, DHCP, BootP)
  --subnet-bits N       configured number of subnet bits, 0-255 (default 0)
  --gateway A.B.C.D     configured gateway (default 0.0.0.0)
  --delay-ms N          wait N ms before each reply, 0-600000 (default 0)
  --delay-ms-from N     only readers N and after (counting from 1) wait
                        --delay-ms; the ones before answer at once
  --drop-percent P      lose each extended-version and configuration reply
                        with a chance of P percent, 0-100 (default 0)
  --seed S              seed of those losses, 0-4294967295 (default 1)
  --silent              receive but never answer
  --no-config           do not answer configuration queries
  --no-config-from N    only readers N and after do not answer them
  --no-set-reply        apply set requests without answering them
  --interface NAME      readers answer broadcasts only when they came in on
                        interface NAME (default: on any interface); a
                        datagram to a reader's own address always reaches it
  --interface-from N    only readers N and after keep to --interface; the
                        ones before answer broadcasts on any interface
  --misbehave LIST      the first reader (the impostor, with --impostor)
                        also sends, before each firmware reply, odd
                        datagrams: comma-separated list of short, long,
                        zero, garbage, wrong-length, unknown
  --listen A.B.C.D      address to listen on (default 0.0.0.0)
  --port N              port to listen on, 1-65535 (default 30718)
  --verbose             print every received datagram and applied set request
  --help                print this help and exit

Examples:
  scripts/in-netns.sh build/tools/readersim/readersim --readers 5 --verbose
  scripts/in-netns.sh build/tools/readersim/readersim --readers 2 \
      --mac 2=02-51-4D-77-00-01 --impostor 1 --set-replier 127.0.0.99
)";

// Prints the message to stderr and hands back the exit status, so that main can end with "return
// UsageError(...)" in one statement.
int UsageError(const std::string& message) {
  std::fprintf(stderr, "readersim: %s\nTry 'readersim --help' for more information.\n",
               message.c_str());
  return kUsageError;
}

// Accepts the text only if the whole of it is one decimal number within low and high.
// std::from_chars skips no spaces and takes no plus sign, and a number too large for long long
// comes back as an error. The wide type is needed because --seed goes up to 4294967295.
std::optional<long long> ParseNumber(std::string_view text, long long low, long long high) {
  long long value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  // "12x" parses as 12 but stops before the end, so it is refused; "-1" parses fully and then
  // fails against low.
  if (text.empty() || error != std::errc() || stop != end || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

std::optional<std::array<std::uint8_t, 4>> ParseIpv4(const std::string& text) {
  in_addr address{};
  if (::inet_pton(AF_INET, text.c_str(), &address) != 1) return std::nullopt;
  std::array<std::uint8_t, 4> octets;
  std::memcpy(octets.data(), &address, 4);
  return octets;
}

// An empty name matches nothing, so a list such as "short," is refused for its empty last entry.
std::optional<qm::sim::Misbehaviour> ParseMisbehaviour(std::string_view name) {
  using qm::sim::Misbehaviour;
  if (name == "short") return Misbehaviour::Short;
  if (name == "long") return Misbehaviour::Long;
  if (name == "zero") return Misbehaviour::Zero;
  if (name == "garbage") return Misbehaviour::Garbage;
  if (name == "wrong-length") return Misbehaviour::WrongLength;
  if (name == "unknown") return Misbehaviour::Unknown;
  return std::nullopt;
}

// Lines come from two threads: main prints the start and stop lines, while the simulator's thread
// prints through onReceive and onNote.
std::mutex outputMutex;

// The flush makes a line visible at once even when stdout is a pipe or a file, where it would
// otherwise wait in the buffer.
void PrintLine(const std::string& line) {
  std::lock_guard lock(outputMutex);
  std::fprintf(stdout, "%s\n", line.c_str());
  std::fflush(stdout);
}

}  // namespace

// Reads all options into locals first, because some checks and settings depend on others that may
// come later on the command line. Then it builds the readers, puts the impostor before them,
// starts the simulator and sleeps until a stop signal. Returns 0 after --help or a normal stop, 2
// for a bad command line and 1 when the simulator cannot run.
int main(int argc, char** argv) {
  int readerCount = 3;
  std::string firstIp = "127.0.0.2";
  std::string id = "QM";
  int version = 5;
  std::string extendedVersion = "V1.0.4";
  std::array<std::uint8_t, 4> configIp{};
  int subnetBits = 0;
  std::array<std::uint8_t, 4> gateway{};
  qm::sim::Options options;
  bool verbose = false;
  int delayMs = 0;
  int delayFrom = 1;
  int noConfigFrom = 0;  // 0: every reader answers
  std::string interface;
  int interfaceFrom = 1;
  std::vector<std::pair<int, std::array<std::uint8_t, 6>>> macs;  // --mac, in order
  bool shareAddress = false;
  int impostorOf = 0;  // 0: no impostor

  std::vector<std::string> args(argv + 1, argv + argc);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    // Takes the next argument as the option's value and moves i past it, so the loop does not read
    // it as an option. Whatever stands there is taken, even text starting with "--". The reference
    // named option still means the option itself afterwards, since args does not change.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    // Fills text and tells whether there was a value; the branches below may use *text only after
    // this returned true.
    auto needs = [&](std::optional<std::string>& text) {
      text = value();
      return text.has_value();
    };
    std::optional<std::string> text;
    if (option == "--help" || option == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (option == "--silent") {
      options.silent = true;
    } else if (option == "--no-config") {
      // The same as --no-config-from 1. Both write this variable, so the later one on the command
      // line wins.
      noConfigFrom = 1;
    } else if (option == "--no-set-reply") {
      options.answerSet = false;
    } else if (option == "--verbose") {
      verbose = true;
    } else if (option == "--share-address") {
      shareAddress = true;
    } else if (option == "--readers" || option == "--version" || option == "--subnet-bits" ||
               option == "--delay-ms" || option == "--port" || option == "--delay-ms-from" ||
               option == "--no-config-from" || option == "--drop-percent" || option == "--seed" ||
               option == "--interface-from" || option == "--impostor") {
      if (!needs(text)) return UsageError("option " + option + " needs a number");
      // The range 0-255 serves --version and --subnet-bits as it stands; the other options narrow
      // or widen it below. The error message prints the same two limits.
      long long low = 0;
      long long high = 255;
      if (option == "--readers") {
        low = 1;
        high = kMaxReaders;
      } else if (option == "--delay-ms") {
        high = kMaxDelayMs;
      } else if (option == "--delay-ms-from" || option == "--no-config-from" ||
                 option == "--interface-from" || option == "--impostor") {
        low = 1;
        high = kMaxReaders;
      } else if (option == "--drop-percent") {
        high = 100;
      } else if (option == "--seed") {
        high = std::numeric_limits<std::uint32_t>::max();
      } else if (option == "--port") {
        low = 1;
        high = std::numeric_limits<std::uint16_t>::max();
      }
      auto number = ParseNumber(*text, low, high);
      if (!number) {
        return UsageError("invalid value '" + *text + "' for " + option + ": expected a number " +
                          std::to_string(low) + "-" + std::to_string(high));
      }
      // A seed can be larger than an int holds, so it is stored and left here, before the
      // narrowing below. The other ranges all fit an int.
      if (option == "--seed") {
        options.dropSeed = static_cast<std::uint32_t>(*number);
        continue;
      }
      int n = static_cast<int>(*number);
      if (option == "--readers") readerCount = n;
      if (option == "--version") version = n;
      if (option == "--subnet-bits") subnetBits = n;
      if (option == "--delay-ms") delayMs = n;
      if (option == "--delay-ms-from") delayFrom = n;
      if (option == "--no-config-from") noConfigFrom = n;
      if (option == "--interface-from") interfaceFrom = n;
      if (option == "--impostor") impostorOf = n;
      if (option == "--drop-percent") options.dropPercent = n;
      if (option == "--port") options.port = static_cast<std::uint16_t>(n);
    } else if (option == "--first-ip" || option == "--config-ip" || option == "--gateway" ||
               option == "--listen" || option == "--set-replier") {
      if (!needs(text)) return UsageError("option " + option + " needs an address A.B.C.D");
      auto octets = ParseIpv4(*text);
      if (!octets) {
        return UsageError("invalid address '" + *text + "' for " + option + ": expected A.B.C.D");
      }
      // Addresses that the simulator takes as text are kept as text once they have passed the
      // check; those that end up as bytes in a reader's record are kept as octets.
      if (option == "--first-ip") firstIp = *text;
      if (option == "--config-ip") configIp = *octets;
      if (option == "--gateway") gateway = *octets;
      if (option == "--listen") options.listenAddress = *text;
      if (option == "--set-replier") options.setReplier = *text;
    } else if (option == "--id") {
      if (!needs(text)) return UsageError("option --id needs two characters");
      if (text->size() != 2) {
        return UsageError("invalid value '" + *text + "' for --id: expected two characters");
      }
      id = *text;
    } else if (option == "--id-hex") {
      if (!needs(text)) return UsageError("option --id-hex needs 4 hex digits");
      auto bytes = qm::sim::ParseHexBytes(*text);
      // ParseHexBytes gives an empty string, not nullopt, for empty text, so the size test is what
      // refuses "--id-hex ''".
      if (!bytes || bytes->size() != 2) {
        return UsageError("invalid value '" + *text +
                          "' for --id-hex: expected 4 hex digits (2 bytes)");
      }
      id = *bytes;
    } else if (option == "--ext-version-hex") {
      if (!needs(text)) return UsageError("option --ext-version-hex needs hex digits");
      auto bytes = qm::sim::ParseHexBytes(*text);
      if (!bytes || bytes->empty() || bytes->size() > 17) {
        return UsageError("invalid value '" + *text +
                          "' for --ext-version-hex: expected 2-34 hex digits (1-17 bytes)");
      }
      extendedVersion = *bytes;
    } else if (option == "--mac") {
      if (!needs(text)) return UsageError("option --mac needs N=MAC");
      const std::size_t equals = text->find('=');
      // Without '=' the position is npos and substr takes the whole text. The test on equals below
      // is then needed, since npos + 1 wraps to 0 and a bare MAC would be parsed as if it followed
      // the sign. "2=02-51-4D-77-00-01" gives number 2 and the six bytes after it.
      auto number = ParseNumber(std::string_view(*text).substr(0, equals), 1, kMaxReaders);
      auto mac = equals == std::string::npos
                     ? std::nullopt
                     : qm::sim::ParseMac(std::string_view(*text).substr(equals + 1));
      if (!number || !mac) {
        return UsageError("invalid value '" + *text +
                          "' for --mac: expected N=MAC, N 1-65535, MAC like 00-1A-2B-3C-4D-5E");
      }
      macs.emplace_back(static_cast<int>(*number), *mac);
    } else if (option == "--interface") {
      if (!needs(text)) return UsageError("option --interface needs an interface name");
      // IF_NAMESIZE counts the terminating zero, so the longest name is one character shorter.
      // Whether the interface exists is checked after all options are read.
      if (text->empty() || text->size() >= IF_NAMESIZE) {
        return UsageError("invalid value '" + *text + "' for --interface: expected 1-" +
                          std::to_string(IF_NAMESIZE - 1) + " characters");
      }
      interface = *text;
    } else if (option == "--ext-version") {
      if (!needs(text)) return UsageError("option --ext-version needs a text");
      // An empty text is allowed here, and the reply's text field then stays all zero. The limit
      // of 17 is the room in that field, 33 - 16 bytes.
      if (text->size() > 17) {
        return UsageError("invalid value '" + *text + "' for --ext-version: at most 17 characters");
      }
      extendedVersion = *text;
    } else if (option == "--misbehave") {
      if (!needs(text)) return UsageError("option --misbehave needs a list of modes");
      std::string_view list = *text;
      // Takes one name per turn. For "short,zero" the comma is at 5, so "short" is read and 6
      // characters are removed; "zero" has no comma and ends the loop.
      for (;;) {
        std::size_t comma = list.find(',');
        std::string_view name = list.substr(0, comma);
        auto mode = ParseMisbehaviour(name);
        if (!mode) {
          return UsageError("invalid mode '" + std::string(name) +
                            "' for --misbehave: expected short, long, zero, garbage, "
                            "wrong-length or unknown");
        }
        // The modes add up in the order given, over repeated options too, and a mode named twice
        // is carried out twice.
        options.misbehave.push_back(*mode);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
      }
    } else {
      return UsageError("unknown option '" + option + "'");
    }
  }

  // Reader numbers are checked once --readers is known, wherever it stood.
  auto noSuchReader = [&](int number, const char* option) {
    // Serves the options that name one particular reader. The -from options are not held to the
    // count: a start beyond the last reader just matches none.
    return UsageError("invalid reader number '" + std::to_string(number) + "' for " + option +
                      ": there " +
                      (readerCount == 1 ? std::string("is only 1 reader")
                                        : "are only " + std::to_string(readerCount) + " readers"));
  };
  for (const auto& [number, mac] : macs) {
    // The lower limit of 1 was checked while parsing, so after this test number - 1 is a valid
    // index into the readers.
    if (number > readerCount) return noSuchReader(number, "--mac");
  }
  if (impostorOf > readerCount) return noSuchReader(impostorOf, "--impostor");

  // The readers' addresses, and the impostor's after them, must not run past
  // 255.255.255.255.
  auto first = ParseIpv4(firstIp);
  std::uint64_t firstHost =
      (std::uint64_t{(*first)[0]} << 24) | ((*first)[1] << 16) | ((*first)[2] << 8) | (*first)[3];
  const std::uint64_t lastHost =
      firstHost + (shareAddress ? 0 : static_cast<std::uint64_t>(readerCount) - 1);
  if (lastHost + (impostorOf > 0 ? 1 : 0) > 0xFFFFFFFFull) {
    return UsageError((shareAddress
                           ? "--first-ip " + firstIp
                           : "--readers " + std::to_string(readerCount) + " from " + firstIp) +
                      (impostorOf > 0 ? " and --impostor" : "") + " runs past 255.255.255.255");
  }

  options.readers = qm::sim::MakeReaders(
      readerCount, firstIp,
      shareAddress ? qm::sim::Addressing::Shared : qm::sim::Addressing::Consecutive);
  // Every reader late alike is one delay for all requests; a late part of
  // the population is each of those readers' own.
  if (delayFrom <= 1) options.replyDelayMs = delayMs;
  // MakeReaders has set address and MAC; this loop fills in the rest. With --no-config-from 3, for
  // example, readers 1 and 2 keep answering and those from 3 on do not.
  for (std::size_t i = 0; i < options.readers.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    qm::sim::ReaderConfig& reader = options.readers[i];
    if (delayFrom > 1 && number >= delayFrom) reader.replyDelayMs = delayMs;
    if (noConfigFrom > 0 && number >= noConfigFrom) reader.answersConfiguration = false;
    if (number >= interfaceFrom) reader.interface = interface;
    reader.id = id;
    reader.version = static_cast<std::uint8_t>(version);
    reader.extendedVersion = extendedVersion;
    // Record layout used here: bytes 0-3 the configured address, byte 6 the subnet bits, bytes
    // 12-15 the gateway. A --config-ip of 0.0.M.0 therefore puts M into byte 2.
    std::copy(configIp.begin(), configIp.end(), reader.record.begin());
    reader.record[6] = static_cast<std::uint8_t>(subnetBits);
    std::copy(gateway.begin(), gateway.end(), reader.record.begin() + 12);
  }
  // Must run before the impostor is made: the impostor copies its reader's MAC, and inserting it
  // at the front shifts every index by one. For a reader named twice the last MAC stays.
  for (const auto& [number, mac] : macs) options.readers[number - 1].mac = mac;
  std::string impostorIp;
  if (impostorOf > 0) {
    // What every reader shares, none of the per-reader -from settings: it
    // answers at once, so its replies come before the readers'.
    qm::sim::ReaderConfig impostor = options.readers[impostorOf - 1];
    in_addr after{};
    after.s_addr = htonl(static_cast<std::uint32_t>(lastHost + 1));
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &after, text, sizeof text);
    impostorIp = text;
    impostor.address = impostorIp;
    impostor.replyDelayMs = 0;
    // Only a setting that starts at reader 1, and so holds for the whole population, applies to
    // the impostor as well; the same goes for the interface on the next line.
    impostor.answersConfiguration = noConfigFrom != 1;
    impostor.interface = interfaceFrom <= 1 ? interface : "";
    // The simulator answers in list order and lets entry 0 misbehave, so the first place gives the
    // impostor both. The last entry stays the last real reader, which lastIp below relies on.
    options.readers.insert(options.readers.begin(), std::move(impostor));
  }
  options.record = false;  // a long run must not keep every datagram
  if (verbose) {
    // Called on the simulator's thread, so it must print through PrintLine.
    options.onReceive = [](const qm::sim::Received& datagram) {
      PrintLine("RX from " + datagram.from + ":" + std::to_string(datagram.fromPort) + " to " +
                (datagram.to.empty() ? "?" : datagram.to) + " " + qm::HexText(datagram.bytes));
    };
    options.onNote = [](const std::string& note) { PrintLine("SET " + note); };
  }

  // Block the stop signals before the simulator's thread starts, so that it
  // inherits the mask and only sigwait below sees them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // A signal that arrives while the simulator is still starting stays pending and is picked up by
  // sigwait, so it is not lost.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  // A misspelt interface would leave its readers silent without a word.
  if (!interface.empty() && ::if_nametoindex(interface.c_str()) == 0) {
    std::fprintf(stderr, "readersim: no network interface is named '%s'\n", interface.c_str());
    return 1;
  }
  // These three are copied now because options is moved into the simulator below and cannot be
  // read afterwards.
  const std::string lastIp = options.readers.back().address;
  const std::string setReplier = options.setReplier;
  const std::string listen = options.listenAddress + ":" + std::to_string(options.port);
  qm::sim::Simulator simulator(std::move(options));
  if (int error = simulator.Start(); error != 0) {
    std::fprintf(stderr, "readersim: cannot listen on %s: %s\n", listen.c_str(),
                 std::strerror(error));
    return 1;
  }
  std::string started = "readersim: " + std::to_string(readerCount) +
                        (readerCount == 1 ? " reader at "
                         : shareAddress   ? " readers all at "
                                          : " readers at ") +
                        firstIp;
  if (readerCount > 1 && !shareAddress) started += " to " + lastIp;
  if (impostorOf > 0) {
    started += ", impostor of reader " + std::to_string(impostorOf) + " at " + impostorIp;
  }
  if (!setReplier.empty()) started += ", set replier at " + setReplier;
  // Printed after Start has bound the socket, so a script that waits for this line can send its
  // first datagram right away.
  PrintLine(started + ", listening on " + listen);

  int signal = 0;
  sigwait(&stopSignals, &signal);
  // Stop joins the simulator's thread, so no RX or SET line can follow the closing line.
  simulator.Stop();
  PrintLine(std::string("readersim: stopped (") + (signal == SIGINT ? "SIGINT" : "SIGTERM") + ")");
  return 0;
}
