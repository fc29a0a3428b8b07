// quillmere-cli's commands through RunCli, with short waits, against the
// reader simulator on loopback.
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "cli_fixture.h"

namespace qm::test {
namespace {

// Escapes only a double quote and a backslash, the two characters in these readers' texts that
// JSON needs escaped. The ID Q" becomes "Q\"" and \Z becomes "\\Z", quotes included. A reader text
// with a control character would need more than this.
std::string JsonText(const std::string& text) {
  std::string json = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') json += '\\';
    json += c;
  }
  return json + "\"";
}

// Returns the text as it is unless it holds a comma or a double quote; then it is quoted and each
// inner quote doubled. V2,"b" becomes "V2,""b""", while the ID \Z stays bare, since a backslash
// means nothing in CSV.
std::string CsvText(const std::string& text) {
  if (text.find_first_of(",\"") == std::string::npos) return text;
  std::string csv = "\"";
  for (char c : text) {
    if (c == '"') csv += '"';
    csv += c;
  }
  return csv + "\"";
}

// The JSON line and the CSV row that discover should print for a reader.
std::pair<std::string, std::string> ExpectedRecord(const sim::ReaderConfig& r) {
  // Offsets used throughout these tests: bytes 0 to 3 are the address, byte 6 the number of subnet
  // bits and bytes 12 to 15 the gateway.
  const std::uint8_t* record = r.record.data();
  const std::string address = CliTest::Dotted(record);
  const std::string gateway = CliTest::Dotted(record + 12);
  // 0.0.M.0: a set bit of M switches that mode off.
  const bool mode = record[0] == 0 && record[1] == 0 && record[2] <= 7 && record[3] == 0;
  const bool autoIp = mode && (record[2] & 1) == 0;
  const bool dhcp = mode && (record[2] & 2) == 0;
  const bool bootP = mode && (record[2] & 4) == 0;
  // The same three modes are spelled true or false in JSON but 1 or 0 in CSV, hence two small
  // formatters.
  auto b = [](bool on) { return std::string(on ? "true" : "false"); };
  auto f = [](bool on) { return std::string(on ? "1" : "0"); };
  const std::string mac = CliTest::Mac(r);
  // The configuration in one order everywhere: ip, subnet bits, gateway, modes.
  const std::string json =
      "{\"adapter\":\"lo\",\"address\":\"" + r.address + "\",\"id\":" + JsonText(r.id) +
      ",\"version\":" + std::to_string(r.version) +
      ",\"extended_version\":" + JsonText(r.extendedVersion) + ",\"mac\":\"" + mac +
      "\",\"configuration\":{\"ip\":\"" + address +
      "\",\"subnet_bits\":" + std::to_string(record[6]) + ",\"gateway\":\"" + gateway +
      "\",\"autoip\":" + b(autoIp) + ",\"dhcp\":" + b(dhcp) + ",\"bootp\":" + b(bootP) +
      "},\"shared_address\":false,\"shared_mac\":false,\"found_by\":\"broadcast\"}";
  // The row ends in a carriage return because CSV lines end in CR LF and the lines it is compared
  // with, split from the output, still carry the CR. The two zeros are shared_address and
  // shared_mac.
  const std::string csv = "lo," + r.address + "," + CsvText(r.id) + "," +
                          std::to_string(r.version) + "," + CsvText(r.extendedVersion) + "," + mac +
                          "," + address + "," + std::to_string(record[6]) + "," + gateway + "," +
                          f(autoIp) + "," + f(dhcp) + "," + f(bootP) + ",0,0,broadcast\r";
  // The JSON record comes first, without the separating comma, which depends on where the record
  // lands in the output.
  return {json, csv};
}

// Gives fifty readers distinct values, works out each one's expected record with ExpectedRecord,
// and compares these with discover's JSON and CSV as sets. The table is checked by its line count,
// its heading and one row.
TEST_F(CliTest, DiscoverPrintsEveryFieldOfFiftyReadersInJsonCsvAndTable) {
  auto readers = sim::MakeReaders(50);
  for (std::size_t i = 0; i < readers.size(); ++i) {
    // The index goes into address bytes below; with fifty readers it stays under 256, so the
    // narrowing loses nothing.
    const auto n = static_cast<std::uint8_t>(i);
    // A different extended version for each reader keeps every expected record unique, so that the
    // sets below hold fifty entries. Readers 7 to 10 get special texts afterwards, which are
    // distinct too.
    readers[i].extendedVersion = "V1." + std::to_string(i);
    readers[i].version = static_cast<std::uint8_t>(i + 1);
    // Every third reader gets a static address, the next one a mode mask, and the third keeps the
    // record it was made with. The masked indexes 1, 4, 7, 10, 13, 16, 19 and 22 give 1, 4, 7, 2,
    // 5, 0, 3 and 6, so all eight mode combinations are covered.
    if (i % 3 == 0) readers[i] = Configured(readers[i], {10, 0, n, 1}, 24, {10, 0, n, 254});
    if (i % 3 == 1) readers[i].record[2] = static_cast<std::uint8_t>(i % 8);  // 0.0.M.0
  }
  // These four readers carry the characters that the output formats must escape or quote: a double
  // quote, a comma, a backslash, and a comma together with quotes.
  readers[7].id = "Q\"";
  readers[8].id = "A,";
  readers[9].id = "\\Z";
  readers[10].extendedVersion = "V2,\"b\"";
  StartSimulator(readers);

  // Sets, because the comparison should not depend on the order in which the readers are listed. A
  // set hides repeated lines, so the line counts asserted below are what rules out duplicates.
  std::set<std::string> json;
  std::set<std::string> csv;
  for (const auto& reader : readers) {
    auto [j, c] = ExpectedRecord(reader);
    json.insert(j);
    csv.insert(c);
  }

  const CliResult asJson = Run({"discover", "--adapter", "lo", "--json"});
  EXPECT_EQ(asJson.status, 0);
  EXPECT_EQ(asJson.err, "");
  auto lines = SplitLines(asJson.out);
  // Fifty records plus the opening and the closing bracket, each on a line of its own. This is an
  // assertion that stops the test, since the code after it uses the first and last lines.
  ASSERT_EQ(lines.size(), 52u) << asJson.out;
  EXPECT_EQ(lines.front(), "[");
  EXPECT_EQ(lines.back(), "]");
  std::set<std::string> records;
  // Starts after the opening bracket and stops before the closing one, so that only records are
  // looked at.
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    std::string line = lines[i];
    // Commas between the records, none after the last.
    EXPECT_EQ(line.back() == ',', i + 2 < lines.size()) << line;
    // The expected records have no comma, so it is taken off before the comparison.
    if (line.back() == ',') line.pop_back();
    records.insert(line);
  }
  EXPECT_EQ(records, json);

  // The adapter is chosen by its address here and by its name in the JSON run; both must lead to
  // the same readers.
  const CliResult asCsv = Run({"discover", "--adapter", "127.0.0.1", "--csv"});
  EXPECT_EQ(asCsv.status, 0);
  EXPECT_EQ(asCsv.err, "");
  lines = SplitLines(asCsv.out);
  // One heading line and fifty rows.
  ASSERT_EQ(lines.size(), 51u);
  EXPECT_EQ(lines[0],
            "adapter,address,id,version,extended_version,mac,ip,subnet_bits,gateway,autoip,dhcp,"
            "bootp,shared_address,shared_mac,found_by\r");
  EXPECT_EQ(std::set<std::string>(lines.begin() + 1, lines.end()), csv);

  const CliResult table = Run({"discover", "--adapter", "lo"});
  EXPECT_EQ(table.status, 0);
  lines = SplitLines(table.out);
  ASSERT_EQ(lines.size(), 51u);
  // The heading is split at white space, so the check does not depend on column widths. A two-word
  // title therefore shows up as two entries, as EXTENDED VERSION and SUBNET BITS do.
  std::istringstream heading(lines[0]);
  EXPECT_EQ(std::vector<std::string>(std::istream_iterator<std::string>(heading), {}),
            (std::vector<std::string>{"ADAPTER", "ADDRESS", "ID", "VERSION", "EXTENDED", "VERSION",
                                      "MAC", "IP", "SUBNET", "BITS", "GATEWAY", "MODES"}));
  const auto row = std::find_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.starts_with("lo       127.0.0.2 "); });
  ASSERT_NE(row, lines.end());
  std::istringstream words(*row);
  std::vector<std::string> cells{std::istream_iterator<std::string>(words), {}};
  EXPECT_EQ(cells, (std::vector<std::string>{"lo", "127.0.0.2", "QM", "1", "V1.0", "02-51-4D-00-00-01",
                                             "10.0.0.1", "24", "10.0.0.254", "-"}));
}

// The reader answers the search but sends no configuration. Its record must still be printed, with
// null in JSON and empty cells in CSV, while the exit status tells a script that the result is
// incomplete.
TEST_F(CliTest, DiscoverShowsAMissingConfigurationAsNull) {
  StartSimulator(sim::MakeReaders(1), [](sim::Options& o) { o.answerConfiguration = false; });
  const CliResult json = Run({"discover", "--adapter", "lo", "--json"});
  // Printed all the same, but the status and standard error say it is partial.
  EXPECT_EQ(json.status, cli::kExitNotFound);
  EXPECT_NE(json.err.find("Not every reader answered: 1 of 1 sent no configuration\n"),
            std::string::npos)
      << json.err;
  // The error object, with the records found beside it.
  EXPECT_EQ(json.out,
            "{\"error\":{\"code\":4,\"message\":\"Not every reader answered: 1 of 1 sent no "
            "configuration\"},\n\"readers\":"
            "[\n{\"adapter\":\"lo\",\"address\":\"127.0.0.2\",\"id\":\"QM\",\"version\":5,"
            "\"extended_version\":\"V1.0.4\",\"mac\":\"02-51-4D-00-00-01\",\"configuration\":null,"
            "\"shared_address\":false,\"shared_mac\":false,\"found_by\":\"broadcast\"}\n]}\n");
  // Six cells are empty, from ip to bootp, so seven commas stand between the MAC and
  // shared_address. Empty mode cells differ from 0, which would claim that the mode is off.
  const CliResult csv = Run({"discover", "--adapter", "lo", "--csv"});
  EXPECT_EQ(csv.status, cli::kExitNotFound);
  // Index 1 is the first row after the heading. at() throws if the row is missing, so the test
  // fails cleanly instead of reading past the end.
  EXPECT_EQ(SplitLines(csv.out).at(1),
            "lo,127.0.0.2,QM,5,V1.0.4,02-51-4D-00-00-01,,,,,,,0,0,broadcast\r");
}

// One change given to set, the single datagram it should put on the wire and the line it should
// print.
struct SetCase {
  std::vector<std::string> args;
  // The request's type, which is also the fourth byte of the datagram: 0xFC for the broadcast one
  // and 0xFD for the one sent to a reader's own address.
  std::uint8_t type;
  std::string destination;
  // The complete datagram in lower-case hex, compared as a whole, so that a stray byte anywhere in
  // it fails the test.
  std::string hex;
  std::string out;
};

// Runs four changes and compares the datagram, its destination, the printed confirmation and the
// message log. Which options are given decides the request: an address or modes alone go by
// broadcast, while subnet bits or a gateway need the unicast form.
TEST_F(CliTest, SetSendsTheWindowsRequestAndConfirmsTheNewValues) {
  // Two hex digits make a byte, so 40 digits are 20 zero bytes and 182 digits are 91.
  const std::string zeros20(40, '0');
  const std::string zeros91(182, '0');
  // Both unicast requests are 124 bytes long: a 4-byte head and a 120-byte record with the offsets
  // used in ExpectedRecord. In them 24 subnet bits appear as hex 18 and 0 bits as 00. The 18 that
  // follows is the same in both cases and does not come from --subnet-bits.
  const SetCase cases[] = {
      // Only an address: broadcast, keyed on the MAC's last two bytes.
      {{"--mac", "02-51-4d-00-00-02", "--ip", "127.0.1.9"},
       0xFC,
       "255.255.255.255",
       "000000fc49502d53455455500000"
       "0002"
       "7f000109",
       "02-51-4D-00-00-02 (127.0.0.3): changed: address 127.0.1.9, subnet bits 0, gateway "
       "0.0.0.0; answers from 127.0.1.9\n"},
      // Modes alone are an address alone; the mode not named (AutoIP) stays on.
      {{"--mac", "02:51:4D:00:00:01", "--no-dhcp", "--no-bootp"},
       0xFC,
       "255.255.255.255",
       "000000fc49502d53455455500000"
       "0001"
       "00000600",
       "02-51-4D-00-00-01 (127.0.0.2): changed: address 0.0.6.0 (AutoIP), subnet bits 0, gateway "
       "0.0.0.0\n"},
      // Subnet bits or a gateway: unicast to the reader's address.
      {{"--reader", "127.0.0.3", "--ip", "10.0.0.9", "--subnet-bits", "24"},
       0xFD,
       "127.0.0.3",
       "000000fd0a000009000018"
       "18" +
           zeros20 + "c0" + zeros91,
       "02-51-4D-00-00-02 (127.0.0.3): changed: address 10.0.0.9, subnet bits 24, gateway "
       "0.0.0.0\n"},
      {{"--reader", "127.0.0.4", "--ip", "127.0.3.3", "--gateway", "127.0.0.1"},
       0xFD,
       "127.0.0.4",
       "000000fd7f000303000000"
       "18"
       "00000000"
       "7f000001"
       "000000000000000000000000"
       "c0" +
           zeros91,
       "02-51-4D-00-00-03 (127.0.0.4): changed: address 127.0.3.3, subnet bits 0, gateway "
       "127.0.0.1; answers from 127.0.3.3\n"},
  };
  // Each case gets a new simulator, so it starts from unchanged readers and sees only its own
  // datagrams.
  for (const SetCase& c : cases) {
    // The second argument is the MAC or address that picks the reader, which differs from case to
    // case and so identifies it in a failure message.
    SCOPED_TRACE(c.args[1]);
    StartSimulator(sim::MakeReaders(3));
    const std::string log = File("set.log", "");
    std::vector<std::string> args = {"set", "--adapter", "lo", "--yes", "--log", log};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliResult result = Run(args);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, c.out);
    const auto sent = Received(c.type);
    // Must stop the case on failure, because sent[0] is read next. It also shows that the request
    // goes out once and is not repeated.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Hex(sent[0].bytes), c.hex);
    EXPECT_EQ(sent[0].to, c.destination);
    EXPECT_TRUE(Received(c.type == 0xFC ? 0xFD : 0xFC).empty());
    // The message log holds the request as the window logs it.
    const std::string suffix = c.type == 0xFC ? " (Broadcast) " : " (" + c.destination + ") ";
    // Searched for and not compared in full, since the log holds the lines of the rest of the
    // exchange too. The line gives the direction, the hex, the destination and CR LF.
    EXPECT_NE(Read(log).find("(->)" + c.hex + suffix + "\r\n"), std::string::npos);
  }
}

// Each faulty command line must end with status 2, an exact message and empty standard output. One
// simulator serves all the cases, and the check at the end that it received nothing covers every
// one of them.
TEST_F(CliTest, SetShowsTheWindowsMessagesAndRefusesBadUsageBeforeSending) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // Printed once after the last problem, however many problems there are.
  const std::string usage = "\nTry 'quillmere-cli set --help' for more information.\n";
  // These arguments are appended to a command that is otherwise complete. The subnet bits 7 and 40
  // lie on either side of the accepted range 8 to 32. The case with three faults shows that
  // checking goes on after the first, and that a conflict is reported even for an address that is
  // itself malformed.
  const Case cases[] = {
      // Each names the option and the value, and says what it takes.
      {{"--ip", "10.0.0.300"},
       "quillmere-cli set: --ip: '10.0.0.300' is not an IPv4 address (four numbers 0-255 joined "
       "by dots, such as 192.168.10.40)" +
           usage},
      {{"--gateway", "1.2.3"},
       "quillmere-cli set: --gateway: '1.2.3' is not an IPv4 address (four numbers 0-255 joined "
       "by dots, such as 192.168.10.40)" +
           usage},
      {{"--ip", "10.0.0.1", "--dhcp"},
       "quillmere-cli set: --ip '10.0.0.1' cannot be given with --dhcp: a static address is one "
       "with every automatic mode off" +
           usage},
      {{}, "quillmere-cli set: nothing to change: give --ip, --gateway, --clear-gateway, "
           "--subnet-bits, or a mode (--autoip, --dhcp, --bootp, or their --no- forms)" +
               usage},
      {{"--gateway", "10.0.0.254", "--clear-gateway"},
       "quillmere-cli set: --gateway '10.0.0.254' cannot be given with --clear-gateway: one sets "
       "the gateway, the other sets it to 0.0.0.0" +
           usage},
      {{"--subnet-bits", "7"},
       "quillmere-cli set: --subnet-bits: '7' is not a number of subnet bits (0 for the address "
       "class's own mask, or 8 to 32)" +
           usage},
      {{"--subnet-bits", "40"},
       "quillmere-cli set: --subnet-bits: '40' is not a number of subnet bits (0 for the address "
       "class's own mask, or 8 to 32)" +
           usage},
      {{"--dhcp", "--no-dhcp"}, "quillmere-cli set: --dhcp and --no-dhcp exclude each other" + usage},
      {{"--no-autoip", "--autoip"},
       "quillmere-cli set: --autoip and --no-autoip exclude each other" + usage},
      // Every problem, each on its line, and the pointer once.
      {{"--ip", "1.2.3", "--gateway", "x", "--bootp"},
       "quillmere-cli set: --ip: '1.2.3' is not an IPv4 address (four numbers 0-255 joined by "
       "dots, such as 192.168.10.40)\n"
       "quillmere-cli set: --ip '1.2.3' cannot be given with --bootp: a static address is one "
       "with every automatic mode off\n"
       "quillmere-cli set: --gateway: 'x' is not an IPv4 address (four numbers 0-255 joined by "
       "dots, such as 192.168.10.40)" +
           usage},
      {{"--ip", "10.0.0.1", "--colour", "red"},
       "quillmere-cli set: unknown option '--colour'" + usage},
      {{"--ip"}, "quillmere-cli set: option --ip needs a value (ADDRESS)" + usage},
      {{"--ip", "1.2.3.4", "--ip", "1.2.3.5"},
       "quillmere-cli set: option --ip is given twice" + usage},
      {{"--ip", "1.2.3.4", "--dhcp=1"}, "quillmere-cli set: option --dhcp takes no value" + usage},
      {{"--ip", "1.2.3.4", "extra"}, "quillmere-cli set: unexpected argument 'extra'" + usage},
  };
  StartSimulator(sim::MakeReaders(1));
  for (const Case& c : cases) {
    // Adapter, reader and consent are all valid here, so the only thing wrong in each run is what
    // the case appends.
    std::vector<std::string> args = {"set",   "--adapter",         "lo",
                                     "--mac", "02-51-4D-00-00-01", "--yes"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliResult result = Run(args);
    EXPECT_EQ(result.status, 2) << c.err;
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, "");
  }
  // These cases are about how the reader is chosen or the change agreed to, so they spell out the
  // whole command line. With the arguments of the first loop, the case without a selector could
  // not be expressed, nor the one without --yes.
  const Case choices[] = {
      {{"--adapter", "lo", "--ip", "1.2.3.4", "--yes"},
       "quillmere-cli set: give either --mac or --reader" + usage},
      {{"--adapter", "lo", "--mac", "02-51-4D-00-00-01", "--reader", "127.0.0.2", "--ip", "1.2.3.4",
        "--yes"},
       "quillmere-cli set: give either --mac or --reader" + usage},
      {{"--adapter", "lo", "--mac", "02-51-4D-00-00", "--ip", "1.2.3.4", "--yes"},
       "quillmere-cli set: --mac: '02-51-4D-00-00' is not a MAC address (six hex pairs separated "
       "by - or :, such as 00-1A-2B-3C-4D-5E)" +
           usage},
      // No terminal to ask on.
      {{"--adapter", "lo", "--mac", "02-51-4D-00-00-01", "--ip", "1.2.3.4"},
       "quillmere-cli set: standard input is not a terminal: give --yes to send the change" +
           usage},
  };
  for (const Case& c : choices) {
    std::vector<std::string> args = {"set"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliResult result = Run(args);
    EXPECT_EQ(result.status, 2) << c.err;
    EXPECT_EQ(result.err, c.err);
  }
  // None of them even searched.
  EXPECT_TRUE(simulator->ReceivedDatagrams().empty());
}

// Two readers at one address: both are listed and marked, with no
// configuration; that address names neither of them, a change sent to it is
// refused, and a new address alone goes by MAC to the one reader.
TEST_F(CliTest, ReadersSharingAnAddressAreMarkedAndChangedOnlyByMac) {
  auto readers = sim::MakeReaders(2);
  readers[1].address = readers[0].address;
  StartSimulator(readers);

  // The status is 0 even though both configurations are null: with a shared address that is an
  // expected result, unlike the reader in the earlier test that failed to answer and gave status
  // 4.
  CliResult result = Run({"discover", "--adapter", "lo", "--json"});
  EXPECT_EQ(result.status, 0);
  // Everything but the MAC is the same for the two readers, so the record is built from the MAC
  // alone.
  auto record = [](const char* mac) {
    return std::string("{\"adapter\":\"lo\",\"address\":\"127.0.0.2\",\"id\":\"QM\",") +
           "\"version\":5,\"extended_version\":null,\"mac\":\"" + mac +
           "\",\"configuration\":null,\"shared_address\":true,\"shared_mac\":false,"
           "\"found_by\":\"broadcast\"}";
  };
  EXPECT_EQ(result.out,
            "[\n" + record("02-51-4D-00-00-01") + ",\n" + record("02-51-4D-00-00-02") + "\n]\n");
  result = Run({"discover", "--adapter", "lo", "--csv"});
  // Index 2 is the second reader's row. Its extended version is empty as well, and the 1 near the
  // end is shared_address.
  EXPECT_EQ(SplitLines(result.out).at(2), "lo,127.0.0.2,QM,5,,02-51-4D-00-00-02,,,,,,,1,0,broadcast\r");
  // The table gains a last column for this; the heading checked in the fifty-reader test has none
  // when no address is shared.
  result = Run({"discover", "--adapter", "lo"});
  EXPECT_TRUE(SplitLines(result.out).at(0).ends_with("SHARED ADDRESS")) << result.out;
  EXPECT_TRUE(SplitLines(result.out).at(1).ends_with("yes")) << result.out;

  // An address that fits two readers is refused as bad usage, and the message lists both MACs so
  // that the user can choose one of them.
  result = Run({"set", "--adapter", "lo", "--reader", "127.0.0.2", "--ip", "127.0.1.1", "--yes"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err,
            "quillmere-cli: 2 readers answer from 127.0.0.2 (02-51-4D-00-00-01, "
            "02-51-4D-00-00-02): name one with --mac\n");
  // Even with the MAC given, subnet bits call for the unicast request, which would go to the
  // shared address. That is why this is refused while the same change without --subnet-bits
  // succeeds below.
  result = Run({"set", "--adapter", "lo", "--mac", "02-51-4D-00-00-02", "--ip", "127.0.1.1",
                "--subnet-bits", "8", "--yes"});
  EXPECT_EQ(result.status, 2);
  EXPECT_TRUE(
      result.err.starts_with("quillmere-cli: Reader 02-51-4D-00-00-02 (127.0.0.2) shares its "
                             "address with another reader"))
      << result.err;
  // Checked after each group of refusals, before the one change that is meant to go through.
  ExpectNothingSet();

  // A plan's row is refused the same way.
  const std::string path = File("plan.csv",
                                "mac,ip,gateway,subnet_bits\n"
                                "02-51-4D-00-00-02,127.0.1.1,127.0.0.1,8\n");
  result = Run({"apply", "--adapter", "lo", path});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, path +
                            ":2: Reader 02-51-4D-00-00-02 (127.0.0.2) shares its address with "
                            "another reader, so a request sent to that address could change "
                            "either of them. Give it a new IP Address alone first: that is sent "
                            "by its MAC address.\n"
                            "quillmere-cli: the plan has errors: nothing was sent\n");
  ExpectNothingSet();

  // With an address alone the request is broadcast and carries the last two bytes of the MAC, 00
  // 02 here, so only the second reader takes it.
  result =
      Run({"set", "--adapter", "lo", "--mac", "02-51-4D-00-00-02", "--ip", "127.0.1.1", "--yes"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(result.out.starts_with("02-51-4D-00-00-02 (127.0.0.2): changed: address 127.0.1.1"))
      << result.out;
  // The second reader has moved and the first has not, which shows that the request was taken by
  // the intended one alone.
  EXPECT_EQ(simulator->Readers().at(1).address, "127.0.1.1");
  EXPECT_EQ(simulator->Readers().at(0).address, "127.0.0.2");
}

// A questioned change is refused with its reason before anything is sent,
// --yes or not, and on a terminal too; --force sends it.
TEST_F(CliTest, SetRefusesAQuestionedChangeUnlessForced) {
  auto readers = sim::MakeReaders(2);
  readers[0] = Configured(readers[0], {127, 0, 0, 2}, 24, {127, 0, 0, 1});
  StartSimulator(readers);
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  };
  const Case cases[] = {
      {{"--ip", "255.255.255.255"},
       "255.255.255.255 is the broadcast address of every network, which no host can have"},
      {{"--ip", "224.0.0.1"},
       "224.0.0.1 is a multicast address (224.0.0.0 to 239.255.255.255), which no host can "
       "have"},
      {{"--ip", "0.0.5.0"},
       "0.0.5.0 is in 0.0.0.0/8, which no host can have; the reader reads 0.0.M.0 as automatic "
       "modes, which AutoIP, DHCP and BootP choose"},
      {{"--ip", "127.0.0.255", "--subnet-bits", "24"},
       "127.0.0.255 is the broadcast address of its subnet 127.0.0.0/24, which no host can "
       "have"},
      // The gateway the reader keeps is outside the new subnet.
      {{"--ip", "10.0.0.9", "--subnet-bits", "24"},
       "the gateway 127.0.0.1, which the reader keeps, is outside the subnet 10.0.0.0/24 of "
       "address 10.0.0.9, so the reader could not reach it"},
      {{"--ip", "127.0.0.9", "--gateway", "127.0.0.9"},
       "the gateway 127.0.0.9 is the new address itself"},
      {{"--ip", "127.0.0.3"},
       "reader 02-51-4D-00-00-02 (127.0.0.3) already uses address 127.0.0.3; two readers with "
       "one address cannot be told apart"},
      // The window's warning: the modes not named stay off, as this reader has them.
      {{"--dhcp"},
       "DHCP on without AutoIP: If DHCP fails or is not enabled, the device needs to revert to "
       "Auto-IP.  If Auto-IP is not set, then the configuration tool will not be able to detect "
       "the device."},
      {{"--bootp", "--dhcp", "--no-autoip"},
       "DHCP and BootP on without AutoIP: If DHCP fails or is not enabled, the device needs to "
       "revert to Auto-IP.  If Auto-IP is not set, then the configuration tool will not be able "
       "to detect the device."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    std::vector<std::string> args = {"set", "--adapter", "lo", "--mac", "02-51-4D-00-00-01"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // A copy, since the same arguments are run again below without --yes.
    std::vector<std::string> yes = args;
    yes.push_back("--yes");
    const CliResult refused = Run(yes);
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "quillmere-cli: " + c.reason +
                               "\nquillmere-cli: nothing was sent: give --force to send it "
                               "anyway\n");
    // The input would agree if it were asked, so status 2 shows that a terminal answer cannot
    // stand in for --force.
    std::istringstream input("y\n");
    const CliResult asked = Run(args, cli::Terminal{true, true, &input, -1});
    EXPECT_EQ(asked.status, 2);
    // Checked inside the loop, so that a change let through by one case is caught there and does
    // not alter the reader for the next.
    ExpectNothingSet();
  }
  // The automatic modes are what 0.0.M.0 stands for: not questioned.
  EXPECT_EQ(
      Run({"set", "--adapter", "lo", "--mac", "02-51-4D-00-00-02", "--no-bootp", "--yes"}).status,
      0);
  // With --force the same reason is still printed, now as a warning, and the request is sent.
  const CliResult forced = Run({"set", "--adapter", "lo", "--mac", "02-51-4D-00-00-01", "--ip",
                                "224.0.0.1", "--yes", "--force"});
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(forced.err,
            "quillmere-cli: warning: 224.0.0.1 is a multicast address (224.0.0.0 to "
            "239.255.255.255), which no host can have\n");
  // The two broadcasts are the --no-bootp change to the second reader and the forced one. None of
  // the refused cases adds to the count.
  EXPECT_EQ(Received(0xFC).size(), 2u);
  EXPECT_EQ(Dotted(simulator->Readers().at(0).record.data()), "224.0.0.1");
}

// Separates the two ways to fail after a correct command line: status 4 when no reader matches,
// with nothing sent, and status 1 when the request went out but the reader did not confirm it.
TEST_F(CliTest, SetExitsWithFourForAMissingReaderAndOneWhenItDoesNotConfirm) {
  StartSimulator(sim::MakeReaders(2));
  CliResult result =
      Run({"set", "--adapter", "lo", "--mac", "02-51-4D-00-00-63", "--ip", "127.0.1.1", "--yes"});
  EXPECT_EQ(result.status, cli::kExitNotFound);
  EXPECT_EQ(result.err, "quillmere-cli: no reader with MAC address 02-51-4D-00-00-63 answered\n");
  result = Run({"set", "--adapter", "lo", "--reader", "127.0.0.9", "--ip", "127.0.1.1", "--yes"});
  EXPECT_EQ(result.status, cli::kExitNotFound);
  EXPECT_EQ(result.err, "quillmere-cli: no reader answered from 127.0.0.9\n");
  ExpectNothingSet();

  // The change is applied, but the reader never shows its configuration.
  StartSimulator(sim::MakeReaders(1), [](sim::Options& o) { o.answerConfiguration = false; });
  // The request is sent, but confirming means reading the configuration back, and this simulator
  // never provides it. The outcome is therefore a failure even though the reader took the change.
  result =
      Run({"set", "--adapter", "lo", "--mac", "02-51-4D-00-00-01", "--ip", "127.0.1.1", "--yes"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "quillmere-cli: reader 02-51-4D-00-00-01 (127.0.0.2) did not take the change: it did "
            "not send its configuration after the change\n");
  // The request went out, and only once: a missing confirmation does not lead to a second attempt.
  EXPECT_EQ(Received(0xFC).size(), 1u);
}

// Runs the same change with the answers n and y. Everything up to the question must be the same in
// both; after it, n sends nothing and y sends one request.
TEST_F(CliTest, SetOnATerminalAsksFirstAndShowsProgress) {
  for (const std::string answer : {"n", "y"}) {
    SCOPED_TRACE(answer);
    StartSimulator(sim::MakeReaders(1));
    // Stands in for the keyboard. It is local to the loop body, and the terminal holds only a
    // pointer to it, so it has to live until Run returns.
    std::istringstream input(answer + "\n");
    cli::Terminal terminal{true, true, &input, -1};
    // There is no --yes, which is what makes the command ask.
    const CliResult result = Run(
        {"set", "--adapter", "lo", "--mac", "02-51-4D-00-00-01", "--ip", "127.0.1.1"}, terminal);
    // The progress line names the adapter by its address, although it was chosen as lo.
    EXPECT_NE(result.err.find("Finding Reader Devices for 127.0.0.1...\n"), std::string::npos);
    // The reader's configuration, and the one to be sent, before the question.
    EXPECT_NE(result.err.find("Reader 02-51-4D-00-00-01 at 127.0.0.2 now: address 0.0.0.0 "
                              "(AutoIP/DHCP/BootP), subnet bits 0, gateway 0.0.0.0\n"
                              "To be sent: address 127.0.1.1 (static); subnet bits and gateway "
                              "are not sent (the reader keeps its own)\n"
                              "Change reader 02-51-4D-00-00-01 at 127.0.0.2 to 127.0.1.1? [y/N] "),
              std::string::npos)
        << result.err;
    // Declining ends with the usage status, not with 0, so a script can tell it from a change that
    // was made.
    if (answer == "n") {
      EXPECT_EQ(result.status, cli::kExitUsage);
      EXPECT_NE(result.err.find("quillmere-cli: nothing was sent\n"), std::string::npos);
      ExpectNothingSet();
    } else {
      EXPECT_EQ(result.status, 0);
      // The window's lines of a change, in its order: the adapter, the
      // request, and the reader holding the new values.
      EXPECT_NE(result.err.find("Setting Network Configuration for 127.0.0.1\n"
                                "Setting Network Configuration to 127.0.1.1 on reader 127.0.0.2 "
                                "(02-51-4D-00-00-01)\n"),
                std::string::npos)
          << result.err;
      // The last address is the one the reader answers from after the change; the search before it
      // had found the reader at 127.0.0.2.
      EXPECT_NE(result.err.find("Reader 02-51-4D-00-00-01 took the new configuration: address "
                                "127.0.1.1, subnet bits 0, gateway 0.0.0.0; it answers from "
                                "127.0.1.1\n"),
                std::string::npos)
          << result.err;
      EXPECT_EQ(Received(0xFC).size(), 1u);
    }
  }
}

// A unicast change carries subnet bits and gateway both: a reader that sent
// no configuration cannot have the ones not given kept, so it is refused;
// given both, the change goes.
TEST_F(CliTest, APartialUnicastChangeNeedsTheReadersConfiguration) {
  // The simulated reader withholds its configuration throughout this test, so the values that a
  // change leaves out cannot be filled in from it.
  StartSimulator(sim::MakeReaders(1), [](sim::Options& o) { o.answerConfiguration = false; });
  CliResult result = Run({"set", "--adapter", "lo", "--mac", "02-51-4D-00-00-01", "--ip",
                          "127.0.0.9", "--subnet-bits", "24", "--yes"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err,
            "quillmere-cli: reader 02-51-4D-00-00-01 (127.0.0.2) sent no configuration, so the "
            "subnet bits and gateway not given cannot be kept: give --subnet-bits, and --gateway "
            "or --clear-gateway\n");
  // clear_gateway settles the gateway here, but the subnet bits are left empty and cannot be
  // looked up, so the row is refused. The message is the one set gives, with column names in place
  // of options and the plan's line in front.
  const std::string path = File("plan.csv",
                                "mac,ip,gateway,subnet_bits,clear_gateway\n"
                                "02-51-4D-00-00-01,127.0.0.9,,,1\n");
  result = Run({"apply", "--adapter", "lo", path});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, path +
                            ":2: reader 02-51-4D-00-00-01 (127.0.0.2) sent no configuration, so "
                            "the subnet bits and gateway not given cannot be kept: give "
                            "subnet_bits, and gateway or clear_gateway\n"
                            "quillmere-cli: the plan has errors: nothing was sent\n");
  ExpectNothingSet();

  // The address and the modes are kept values too.
  const std::string kept =
      "reader 02-51-4D-00-00-01 (127.0.0.2) sent no configuration, so its address and the "
      "automatic modes not given cannot be kept: give ";
  // Here the gateway is given and the address is what cannot be kept. Naming all three modes would
  // also do, because together they determine the whole 0.0.M.0 address.
  result = Run({"set", "-a", "lo", "--mac", "02-51-4D-00-00-01", "--gateway", "127.0.0.1",
                "--yes"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "quillmere-cli: " + kept +
                            "--ip, or all three of --autoip/--no-autoip, --dhcp/--no-dhcp and "
                            "--bootp/--no-bootp\n");
  // With -j the refusal is the error object, the reader's report beside it.
  result = Run({"set", "-a", "lo", "--mac", "02-51-4D-00-00-01", "--dhcp", "--yes", "-j"});
  EXPECT_EQ(result.status, 2);
  EXPECT_TRUE(result.out.starts_with("{\"error\":{\"code\":2,\"message\":\"" + kept))
      << result.out;
  // The results follow the error object on a line of their own, so a program reading the output
  // still learns which reader was refused.
  EXPECT_NE(result.out.find("\n\"results\":[\n{\"mac\":\"02-51-4D-00-00-01\""), std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("\"outcome\":\"refused\""), std::string::npos);
  // Only DHCP is given, so AutoIP and BootP are unknown, and with them the address that would have
  // to be sent.
  const std::string modes = File("modes.csv", "mac,dhcp\n02-51-4D-00-00-01,1\n");
  result = Run({"apply", "--adapter", "lo", modes});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, modes + ":2: " + kept +
                            "an ip, or all three of autoip, dhcp and bootp\n"
                            "quillmere-cli: the plan has errors: nothing was sent\n");
  ExpectNothingSet();

  // The address, the subnet bits and the gateway are all given, so nothing needs keeping. The exit
  // status is not checked: this reader cannot confirm anything, and the test looks at the request
  // and at what the simulator stored.
  result = Run({"set", "--adapter", "lo", "--mac", "02-51-4D-00-00-01", "--ip", "127.0.0.9",
                "--subnet-bits", "24", "--clear-gateway", "--yes"});
  EXPECT_EQ(Received(0xFD).size(), 1u);
  EXPECT_EQ(simulator->Readers().at(0).record[6], 24);
}

// Interrupted while waiting for a reader's answer: the requests already sent
// are named, and their readers' state is not guessed.
TEST_F(CliTest, AnInterruptionAfterARequestWentOutSaysWhichWereSent) {
  // The command watches the read end and the simulator writes to the other. The interruption is
  // thus tied to the arrival of a request and not to a delay, which makes its moment predictable.
  int interrupt[2];
  ASSERT_EQ(::pipe2(interrupt, O_CLOEXEC), 0);
  // The interruption ends the wait, long as it is.
  timing.setReplyWaitMs = 600000;
  StartSimulator(sim::MakeReaders(2), [&](sim::Options& o) {
    // The readers stay silent after a change but still apply it, as the new address of the first
    // reader shows in the second half of this test.
    o.answerSet = false;
    o.onReceive = [&](const sim::Received& d) {
      // Only the two change requests trigger the interruption; the search before them has to
      // complete undisturbed. The length is tested first because byte 3 does not exist in a
      // shorter datagram.
      if (d.bytes.size() > 3 && (d.bytes[3] == 0xFC || d.bytes[3] == 0xFD)) {
        ASSERT_EQ(::write(interrupt[1], "x", 1), 1);
      }
    };
  });
  // Neither standard input nor output counts as a terminal here, which is why the set command
  // below needs --yes. The last member is the descriptor that signals an interruption; other tests
  // pass -1.
  const cli::Terminal terminal{false, false, nullptr, interrupt[0]};
  CliResult result = Run(
      {"set", "--adapter", "lo", "--mac", "02-51-4D-00-00-01", "--ip", "127.0.1.1", "--yes"},
      terminal);
  // The change is neither confirmed nor refused at this point, so it has an exit status of its own
  // and standard output stays empty.
  EXPECT_EQ(result.status, cli::kExitInterrupted);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "quillmere-cli: interrupted after the request to reader 02-51-4D-00-00-01 "
            "(127.0.0.2) was sent: its state is unknown until the next discover\n");

  char drained;
  // The command leaves the byte in the pipe. It has to be read here, or the next run would find
  // itself interrupted before sending anything.
  ASSERT_EQ(::read(interrupt[0], &drained, 1), 1);
  // Forgets the request of the set command, so that the count at the end covers the plan only.
  simulator->ClearReceived();
  const std::string path = File("plan.csv",
                                "mac,ip\n"
                                "02-51-4D-00-00-01,127.0.1.2\n"
                                "02-51-4D-00-00-02,127.0.1.3\n");
  // The first row's request triggers the interruption, so the second row is never sent. The report
  // has to keep the two apart: the first reader may have changed, the second cannot have.
  result = Run({"apply", "--adapter", "lo", path}, terminal);
  EXPECT_EQ(result.status, cli::kExitInterrupted);
  EXPECT_EQ(result.out,
            // The first reader took the interrupted set's address.
            "line 2: 02-51-4D-00-00-01 (127.0.1.1): sent: interrupted after it was sent: its "
            "state is unknown until the next discover\n"
            "line 3: 02-51-4D-00-00-02 (127.0.0.3): not-sent: interrupted before it was sent\n");
  EXPECT_EQ(result.err,
            "quillmere-cli: interrupted after sending 1 of 2 requests (line 2): the readers' "
            "state is unknown until the next discover\n");
  // Confirms on the receiving side what the report says: one of the two requests went out.
  EXPECT_EQ(Received(0xFC).size(), 1u);
  ::close(interrupt[0]);
  ::close(interrupt[1]);
}

// Status 3 covers trouble on this machine's side, shown by an adapter that does not exist and by a
// reply port that is already in use.
TEST_F(CliTest, NetworkFailuresExitWithThree) {
  StartSimulator(sim::MakeReaders(1));
  CliResult result = Run({"discover", "--adapter", "wlan7"});
  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(result.err,
            "quillmere-cli: --adapter: no network adapter is named or has the address 'wlan7' "
            "('quillmere-cli adapters' lists them)\n");

  // Someone else holds the reply port.
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in any{};
  // The address is left zero by the braces above, which means every local address, so the port is
  // taken on whichever adapter the command binds to.
  any.sin_family = AF_INET;
  any.sin_port = htons(LocalPort);
  // Has to succeed before the command runs; otherwise the command would get the port and the
  // failure under test would not occur.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof any), 0);
  result = Run({"discover", "--adapter", "lo", "--json"});
  ::close(fd);
  EXPECT_EQ(result.status, 3);
  // With --json the failure is the one document on standard output.
  EXPECT_EQ(result.out,
            "{\"error\":{\"code\":3,\"message\":\"Bind socket failed.  Another application is "
            "bound this UDP socket 30719.\\n\\nFind and close that application and try again\"}}\n");
  // Standard error shows the line breaks of the message as they are, while the JSON string above
  // has them escaped as \n.
  EXPECT_EQ(result.err,
            "quillmere-cli: Bind socket failed.  Another application is bound this UDP socket "
            "30719.\n\nFind and close that application and try again\n");
}

// Twenty rows of every kind, written as a spreadsheet might: columns in
// another order, some left out, CR LF, quotes, lower-case MACs.
TEST_F(CliTest, ApplyChangesTwentyReadersAndChecksEach) {
  // Twenty of the twenty-five readers are in the plan. The other five are there to show that
  // readers not mentioned keep their configuration.
  const auto readers = sim::MakeReaders(25);
  StartSimulator(readers);
  std::string plan = "MAC,ip,subnet_bits,gateway,dhcp,autoip,bootp\r\n";
  std::vector<std::string> expected;  // address, subnet bits, gateway each reader should hold
  // The rows cycle through four kinds, five of each. Kinds 0 and 2 change an address or modes
  // alone and go by broadcast; kinds 1 and 3 carry subnet bits and go by unicast. The expected
  // state is recorded beside each row.
  for (int k = 0; k < 20; ++k) {
    const std::string mac = Mac(readers[static_cast<std::size_t>(k)]);
    std::string lower = mac;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    const std::string n = std::to_string(k + 1);
    switch (k % 4) {
      case 0:
        plan += mac + ",127.0.2." + n + ",,,,,\r\n";
        expected.push_back("127.0.2." + n + "/0/0.0.0.0");
        break;
      case 1:
        plan += "\"" + lower + "\",10.1.0." + n + ",16,,0,0,\r\n";
        expected.push_back("10.1.0." + n + "/16/0.0.0.0");
        break;
      case 2:
        // DHCP and AutoIP on and BootP off: only bit 2 is set, giving 0.0.4.0. In this plan dhcp
        // comes before autoip, so columns have to be found by their header name.
        plan += lower + ",,,,1,1,0\r\n";
        expected.push_back("0.0.4.0/0/0.0.0.0");
        break;
      case 3:
        plan += mac + ", 127.0.3." + n + " ,24,127.0.3.1,,,\r\n";
        expected.push_back("127.0.3." + n + "/24/127.0.3.1");
        break;
    }
  }
  const CliResult result = Run({"apply", "--adapter", "lo", File("plan.csv", plan), "--json"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const auto lines = SplitLines(result.out);
  // Twenty results between the opening and the closing bracket.
  ASSERT_EQ(lines.size(), 22u) << result.out;
  for (int k = 0; k < 20; ++k) {
    const std::string& line = lines[static_cast<std::size_t>(k) + 1];
    SCOPED_TRACE(line);
    EXPECT_TRUE(line.starts_with("{\"line\":" + std::to_string(k + 2) + ",\"mac\":\"" +
                                 Mac(readers[static_cast<std::size_t>(k)]) + "\""));
    EXPECT_NE(line.find("\"outcome\":\"changed\""), std::string::npos);
  }
  const auto now = simulator->Readers();
  for (std::size_t k = 0; k < 25; ++k) {
    const std::uint8_t* record = now[k].record.data();
    const std::string held =
        Dotted(record) + "/" + std::to_string(record[6]) + "/" + Dotted(record + 12);
    // The first twenty must hold what their rows asked for. The last five must still hold the
    // initial values, which would reveal a broadcast taken by the wrong reader.
    EXPECT_EQ(held, k < 20 ? expected[k] : "0.0.0.0/0/0.0.0.0") << k;
  }
  // One request per row, each as the report shows it, each to its reader.
  const auto broadcasts = Received(0xFC);
  const auto unicasts = Received(0xFD);
  // Ten of each: five rows each of kinds 0 and 2, and five each of kinds 1 and 3.
  EXPECT_EQ(broadcasts.size(), 10u);
  EXPECT_EQ(unicasts.size(), 10u);
  for (const auto& d : broadcasts) EXPECT_EQ(d.to, "255.255.255.255");
  for (const auto& sent : {broadcasts, unicasts}) {
    for (const auto& d : sent) {
      // Ties the report to the wire: the hex of every datagram received must appear in the JSON
      // output.
      EXPECT_NE(result.out.find("\"hex\":\"" + Hex(d.bytes) + "\""), std::string::npos);
    }
  }
  // A unicast goes to the address the reader had when it was found, not to the new one, and the
  // report names the reader by that address.
  for (const auto& d : unicasts) {
    EXPECT_NE(result.out.find("\"reader\":\"" + d.to + "\""), std::string::npos);
  }
}

// The plan's own errors stop the command before any search; the errors only
// the readers found can show stop it before anything is sent.
TEST_F(CliTest, ApplyReportsEveryBadRowWithItsLineAndSendsNothing) {
  // Two plans, checked at different stages. The faults of the first show in the text alone, so not
  // even a search goes out. The second reads well, and its conflict appears only once the readers
  // are known.
  auto readers = sim::MakeReaders(6);
  readers[5].mac = {0x02, 0x51, 0x4E, 0x00, 0x00, 0x05};  // ends like reader 5's
  StartSimulator(readers);
  std::string path = File("plan.csv",
                          "mac,ip,gateway,subnet_bits,autoip,dhcp,bootp,clear_gateway,notes\n"
                          "02-51-4D-00-00-01,10.0.0.300,,,,,,,\n"
                          "02-51-4D-00-00-02,10.0.0.4,,24,,,,,\n"
                          "02-51-4d-00-00-02,10.0.0.5,,,,,,,\n"
                          "02-51-4D-00-00-03,,,,2,,,,\n"
                          "02-51-4D-00-00-04,10.0.0.7\n"
                          "zz,10.0.0.9,,,,,,,\x1b[31m\n"
                          "02-51-4E-00-00-05,10.0.0.1,,,,1,,,\n"
                          "\n"
                          "02-51-4D-00-00-04,10.0.0.1,10.0.0.254,,,,,1,\n"
                          "02-51-4D-00-00-06,\xff\x1b,,,,,,,\n");
  CliResult result = Run({"apply", "--adapter", "lo", path});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            path + ":1: warning: column 'notes' is not one apply reads: read past\n" + path +
                ":2: column ip: '10.0.0.300' is not an IPv4 address (four numbers 0-255 joined "
                "by dots, such as 192.168.10.40)\n" +
                path +
                ":4: MAC 02-51-4D-00-00-02 already appears on line 3\n" + path +
                ":5: column autoip: '2' is not 0, 1 or empty (1 turns the mode on, 0 off; empty "
                "keeps it as the reader has it)\n" +
                path +
                ":6: expected 9 fields, found 2\n" + path +
                ":7: column mac: 'zz' is not a MAC address (six hex pairs separated by - or :, "
                "such as 00-1A-2B-3C-4D-5E)\n" +
                path +
                ":8: column ip '10.0.0.1' cannot be given with dhcp=1: a static address is one "
                "with every automatic mode off\n" +
                path +
                ":10: column gateway '10.0.0.254' cannot be given with clear_gateway=1: one sets "
                "the gateway, the other sets it to 0.0.0.0\n" +
                path +
                ":11: column ip: '\\xFF\\x1B' is not an IPv4 address (four numbers 0-255 joined "
                "by dots, such as 192.168.10.40)\n" +
                "quillmere-cli: the plan has errors: nothing was searched or sent\n");
  EXPECT_TRUE(simulator->ReceivedDatagrams().empty());

  path = File("found.csv",
              "mac,ip\n"
              "02-51-4D-00-00-63,10.0.0.3\n"
              "02-51-4D-00-00-05,10.0.0.8\n");
  result = Run({"apply", "--adapter", "lo", path});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err,
            path + ":3: Reader 02-51-4D-00-00-05 (127.0.0.6) cannot be sent a new IP Address "
                   "alone: that request is broadcast and names the reader by the last two bytes "
                   "of its MAC address, and reader 02-51-4E-00-00-05 (127.0.0.7) ends in the "
                   "same two bytes, so it would take it too. Give subnet bits or a gateway as "
                   "well: the change is then sent to the reader's own address.\n"
                   "quillmere-cli: the plan has errors: nothing was sent\n");
  // The search did go out this time, so the check is for change requests and not for silence.
  ExpectNothingSet();
}

// A file of junk: a hundred errors and a count of the rest, every byte that
// is not printable UTF-8 escaped.
TEST_F(CliTest, ApplyShowsAHundredErrorsOfJunkEscaped) {
  std::string junk = "mac,ip\n";
  // Each of the 500 rows has two bad cells, mac and ip, and so gives two errors, 1000 in all.
  for (int i = 0; i < 500; ++i) junk += "\x01\xfe" + std::to_string(i) + ",x\n";
  const std::string path = File("junk.csv", junk);
  // No adapter is named, and the plan's errors come out all the same, since the plan is read
  // first.
  const CliResult result = Run({"apply", path, "--json"});
  EXPECT_EQ(result.status, 2);
  const auto lines = SplitLines(result.err);
  // A hundred errors, the count of the other 900 and the closing message.
  ASSERT_EQ(lines.size(), 102u);
  EXPECT_EQ(lines[0], path + ":2: column mac: '\\x01\\xFE0' is not a MAC address (six hex "
                             "pairs separated by - or :, such as 00-1A-2B-3C-4D-5E)");
  EXPECT_EQ(lines[100], path + ": and 900 more");
  // No byte of the file may pass through unescaped. The cast is needed because char may be signed:
  // 0xFE would then be negative and fail the comparison with 0x80.
  for (const std::string& line : lines) {
    EXPECT_EQ(std::count_if(line.begin(), line.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x20 ||
                                                static_cast<unsigned char>(c) >= 0x80; }),
              0)
        << line;
  }
  EXPECT_EQ(result.out,
            "{\"error\":{\"code\":2,\"message\":\"the plan has errors: nothing was searched or "
            "sent\"}}\n");
}

// These plans cannot be read as a table of readers at all. Each must stop the command with the
// path, a line number where one applies, and no search.
TEST_F(CliTest, ApplyRefusesAnUnreadablePlanBeforeSearching) {
  struct Case {
    std::string content;
    std::string err;  // after the path
  };
  const std::string columns = "mac,ip,subnet_bits,gateway,autoip,dhcp,bootp,clear_gateway";
  // The second plan holds a byte order mark and blank lines and counts as empty. In the fourth,
  // MAC repeats mac because column names ignore letter case. The fifth has a header but no rows,
  // so its message has no line number.
  const Case cases[] = {
      {"", ":1: the plan is empty: its first line must be the header " + columns},
      {"\xEF\xBB\xBF\r\n\r\n",
       ":1: the plan is empty: its first line must be the header " + columns},
      {"ip,gateway\n1.2.3.4,\n",
       ":1: the header has no 'mac' column (the columns are " + columns + ")"},
      {"mac,ip,MAC\n", ":1: column 'mac' appears twice"},
      {"mac,ip\n", ": the plan lists no readers"},
      {"mac,ip\n\"02-51-4D-00-00-01,1.2.3.4\n", ":2: a quoted field is not closed"},
      {"mac,ip\n\"02-51-4D-00-00-01\"x,1.2.3.4\n", ":2: text follows a closing quote"},
  };
  StartSimulator(sim::MakeReaders(1));
  for (const Case& c : cases) {
    const std::string path = File("plan.csv", c.content);
    const CliResult result = Run({"apply", "--adapter", "lo", path});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, path + c.err +
                              "\nquillmere-cli: the plan has errors: nothing was searched or sent\n");
  }
  // When the file cannot be opened there is no plan line to point at, so the message begins with
  // the program name and ends with the system's reason.
  CliResult result = Run({"apply", "--adapter", "lo", "/nonexistent/plan.csv"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err,
            "quillmere-cli: cannot read the plan /nonexistent/plan.csv: No such file or "
            "directory\n");
  result = Run({"apply", "--adapter", "lo"});
  EXPECT_EQ(result.status, 2);
  EXPECT_TRUE(result.err.starts_with("quillmere-cli apply: missing the plan file (PLAN.csv)\n"));
  EXPECT_TRUE(simulator->ReceivedDatagrams().empty());
}

// The plan has one row for each kind of request, and both output forms must show exactly the bytes
// that a real run would send. The readers are still searched for, since a request depends on what
// they report.
TEST_F(CliTest, ApplyDryRunShowsTheRequestsAndSendsNothing) {
  StartSimulator(sim::MakeReaders(2));
  const std::string path = File("plan.csv",
                                "mac,ip,subnet_bits\n"
                                "02-51-4D-00-00-01,127.0.1.1,\n"
                                "02-51-4D-00-00-02,10.0.0.9,24\n");
  // The last two bytes of the first group are the end of the MAC, 00 01; the second group is
  // 127.0.1.1.
  const std::string broadcast =
      "000000fc49502d534554555000000001"
      "7f000101";
  const std::string unicast =
      "000000fd0a000009000018"
      "18" +
      std::string(40, '0') + "c0" + std::string(182, '0');
  CliResult result = Run({"apply", "--adapter", "lo", "--dry-run", path});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(
      result.out,
      "line 2: 02-51-4D-00-00-01 (127.0.0.2): dry-run: would send address 127.0.1.1 (static); "
      "subnet bits and gateway are not sent (the reader keeps its own)\n"
      "  IpSetupRequest to 255.255.255.255: " +
          broadcast +
          "\n  now:  address 0.0.0.0 (AutoIP/DHCP/BootP), subnet bits 0, gateway 0.0.0.0\n"
          "line 3: 02-51-4D-00-00-02 (127.0.0.3): dry-run: would send address 10.0.0.9 "
          "(static), subnet bits 24, gateway 0.0.0.0\n"
          "  SetConfigurationRequest to 127.0.0.3: " +
          unicast + "\n  now:  address 0.0.0.0 (AutoIP/DHCP/BootP), subnet bits 0, gateway 0.0.0.0\n");
  result = Run({"apply", "--adapter", "lo", "--dry-run", "--json", path});
  const std::string before =
      "\"before\":{\"ip\":\"0.0.0.0\",\"subnet_bits\":0,\"gateway\":\"0.0.0.0\","
      "\"autoip\":true,\"dhcp\":true,\"bootp\":true}";
  EXPECT_EQ(result.status, 0);
  const auto lines = SplitLines(result.out);
  ASSERT_EQ(lines.size(), 4u) << result.out;
  // The subnet bits and the gateway are null because the broadcast does not carry them; a number
  // here would suggest that they were being set.
  EXPECT_TRUE(lines[1].starts_with("{\"line\":2,\"mac\":\"02-51-4D-00-00-01\",\"adapter\":\"lo\","
                                   "\"reader\":\"127.0.0.2\",\"outcome\":\"dry-run\"," +
                                   before +
                                   ",\"requested\":{\"ip\":\"127.0.1.1\",\"subnet_bits\":null,"
                                   "\"gateway\":null,"))
      << lines[1];
  EXPECT_TRUE(lines[1].ends_with("\"request\":\"IpSetupRequest\",\"destination\":"
                                 "\"255.255.255.255\",\"hex\":\"" +
                                 broadcast + "\"},"))
      << lines[1];
  // The row gives no gateway, yet the unicast has a field for it, so the value shown is the one
  // the reader already holds, 0.0.0.0.
  EXPECT_NE(lines[2].find("\"requested\":{\"ip\":\"10.0.0.9\",\"subnet_bits\":24,\"gateway\":"
                          "\"0.0.0.0\","),
            std::string::npos)
      << lines[2];
  EXPECT_TRUE(lines[2].ends_with("\"destination\":\"127.0.0.3\",\"hex\":\"" + unicast + "\"}"));
  ExpectNothingSet();
}

TEST_F(CliTest, ApplyExitsWithOneWhenAReaderDoesNotConfirm) {
  // Both readers take their change but never send a configuration, so neither can be confirmed.
  StartSimulator(sim::MakeReaders(2), [](sim::Options& o) { o.answerConfiguration = false; });
  const std::string path = File("plan.csv",
                                "mac,ip\n"
                                "02-51-4D-00-00-01,127.0.1.1\n"
                                "02-51-4D-00-00-02,127.0.1.2\n");
  const CliResult result = Run({"apply", "--adapter", "lo", path});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out,
            "line 2: 02-51-4D-00-00-01 (127.0.0.2): not-taken: it did not send its configuration "
            "after the change\n"
            "line 3: 02-51-4D-00-00-02 (127.0.0.3): not-taken: it did not send its configuration "
            "after the change\n");
  EXPECT_EQ(result.err, "quillmere-cli: 2 of 2 readers did not take the change\n");
  // Both requests went out: the first reader's failure to confirm does not hold back the second
  // row.
  EXPECT_EQ(Received(0xFC).size(), 2u);
}

// What a reader holds: "address/subnet bits/gateway" of its record.
std::string Held(const sim::ReaderConfig& reader) {
  const std::uint8_t* record = reader.record.data();
  return CliTest::Dotted(record) + "/" + std::to_string(record[6]) + "/" +
         CliTest::Dotted(record + 12);
}

// The address and each mode not given stay as the reader reports them; the
// broadcast goes for an address or modes alone, the unicast for a gateway or
// subnet bits, carrying the kept address or modes.
TEST_F(CliTest, SetKeepsTheAddressAndEachModeNotGiven) {
  auto readers = sim::MakeReaders(3);
  readers[0] = Configured(readers[0], {127, 0, 0, 2}, 24, {127, 0, 0, 1});  // static
  readers[1] = Configured(readers[1], {0, 0, 4, 0}, 0, {0, 0, 0, 0});      // AutoIP, DHCP
  readers[2] = Configured(readers[2], {0, 0, 6, 0}, 0, {0, 0, 0, 0});      // AutoIP
  // One option set applied to one of the three readers, with the request it should cause and the
  // state it should leave.
  struct Case {
    std::size_t reader;
    std::vector<std::string> args;
    int status;
    // Zero makes both request counts below expect none, for a change that is already in effect as
    // well as for a refused one.
    std::uint8_t type;  // the request sent; 0 for none
    std::string held;   // what the reader holds afterwards
    std::string err;    // what standard error holds
  };
  // The masks show the keeping. Reader 1 holds 4 (BootP off): --no-dhcp adds 2 and gives 6, while
  // --bootp clears 4 and gives 0. Reader 0 is static with every mode off, so --autoip leaves 2 and
  // 4 set, again 6, and its 24 bits and gateway stay because the broadcast leaves them alone.
  const Case cases[] = {
      {0, {"--gateway", "127.0.0.254"}, 0, 0xFD, "127.0.0.2/24/127.0.0.254", ""},
      {1, {"--gateway", "127.0.0.1"}, 0, 0xFD, "0.0.4.0/0/127.0.0.1", ""},
      {0, {"--no-autoip", "--subnet-bits", "16"}, 0, 0xFD, "127.0.0.2/16/127.0.0.1", ""},
      {1, {"--no-dhcp"}, 0, 0xFC, "0.0.6.0/0/0.0.0.0", ""},
      {1, {"--bootp"}, 0, 0xFC, "0.0.0.0/0/0.0.0.0", ""},
      {0, {"--autoip"}, 0, 0xFC, "0.0.6.0/24/127.0.0.1", ""},
      {1, {"--ip", "127.0.0.9"}, 0, 0xFC, "127.0.0.9/0/0.0.0.0", ""},
      {1, {"--autoip", "--dhcp"}, 0, 0, "0.0.4.0/0/0.0.0.0", ""},
      // Every mode off on a static reader: its address is kept, nothing to send.
      {0, {"--no-dhcp", "--no-bootp"}, 0, 0, "127.0.0.2/24/127.0.0.1", ""},
      {2,
       {"--no-autoip"},
       2,
       0,
       "0.0.6.0/0/0.0.0.0",
       "quillmere-cli: reader 02-51-4D-00-00-03 (127.0.0.4) has no static address to keep (it "
       "reports address 0.0.6.0 (AutoIP), subnet bits 0, gateway 0.0.0.0): with every automatic "
       "mode off, give --ip\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Mac(readers[c.reader]) + " " + c.args.front());
    // Started afresh for each case, because the starting states above must hold every time and
    // several cases change the same reader.
    StartSimulator(readers);
    std::vector<std::string> args = {"set", "-a", "lo", "--yes", "--mac", Mac(readers[c.reader])};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliResult result = Run(args);
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_EQ(result.err, c.err);
    // Both types are counted, so a change sent by the wrong kind of request fails here even if the
    // reader ends up in the right state.
    EXPECT_EQ(Received(0xFC).size(), c.type == 0xFC ? 1u : 0u);
    EXPECT_EQ(Received(0xFD).size(), c.type == 0xFD ? 1u : 0u);
    EXPECT_EQ(Held(simulator->Readers().at(c.reader)), c.held);
    // Success without a request has to be reported as unchanged and not as a change that was made.
    if (c.status == 0 && c.type == 0) {
      EXPECT_NE(result.out.find(": unchanged: "), std::string::npos) << result.out;
    }
  }
}

// A plan's empty mode cell keeps the mode, 1 and 0 set it; DHCP or BootP
// left on without AutoIP is questioned, row by row, as the window warns.
TEST_F(CliTest, ApplyKeepsTheModesOfEmptyCellsAndQuestionsDhcpWithoutAutoIp) {
  auto readers = sim::MakeReaders(3);
  readers[0] = Configured(readers[0], {127, 0, 0, 2}, 24, {127, 0, 0, 1});
  readers[1] = Configured(readers[1], {0, 0, 4, 0}, 0, {0, 0, 0, 0});
  StartSimulator(readers);  // the third holds 0.0.0.0: every mode on
  const std::string plan = File("plan.csv",
                                "mac,gateway,autoip,dhcp,bootp\n" + Mac(readers[0]) +
                                    ",127.0.0.254,,,\n" + Mac(readers[1]) + ",,,0,\n" +
                                    Mac(readers[2]) + ",,1,1,1\n");
  CliResult result = Run({"apply", "-a", "lo", plan, "-j"});
  EXPECT_EQ(result.status, 0) << result.err;
  const auto lines = SplitLines(result.out);
  // Three results and the two brackets.
  ASSERT_EQ(lines.size(), 5u) << result.out;
  EXPECT_NE(lines[1].find("\"outcome\":\"changed\""), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("\"outcome\":\"changed\""), std::string::npos) << lines[2];
  EXPECT_NE(lines[3].find("\"outcome\":\"unchanged\""), std::string::npos) << lines[3];
  EXPECT_EQ(Held(simulator->Readers().at(0)), "127.0.0.2/24/127.0.0.254");
  EXPECT_EQ(Held(simulator->Readers().at(1)), "0.0.6.0/0/0.0.0.0");
  EXPECT_EQ(Held(simulator->Readers().at(2)), "0.0.0.0/0/0.0.0.0");

  const std::string question =
      "If DHCP fails or is not enabled, the device needs to revert to Auto-IP.  If Auto-IP is "
      "not set, then the configuration tool will not be able to detect the device.";
  // This reader has every mode on. Turning AutoIP off sets bit 0 alone, which leaves DHCP and
  // BootP on without it, the combination that is questioned.
  const std::string off = File("off.csv", "mac,autoip\n" + Mac(readers[2]) + ",0\n");
  result = Run({"apply", "-a", "lo", off});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, off + ":2: DHCP and BootP on without AutoIP: " + question +
                            "\nquillmere-cli: 1 row is questioned: nothing was sent; give --force "
                            "to send anyway\n");
  // Only the first plan's two requests went out.
  EXPECT_EQ(Received(0xFC).size() + Received(0xFD).size(), 2u);
  // The same row with --force is sent, and the question is printed as a warning in front of the
  // plan's line.
  result = Run({"apply", "-a", "lo", off, "--force"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, off + ":2: warning: DHCP and BootP on without AutoIP: " + question + "\n");
  EXPECT_EQ(Held(simulator->Readers().at(2)), "0.0.1.0/0/0.0.0.0");
}

// With -j every failing exit prints one document: the error object, and the
// records the command found beside it once it got that far.
TEST_F(CliTest, JsonPrintsTheErrorObjectOnEveryFailingExit) {
  // No simulator is started in this test, so a search on lo ends with status 4. The plan itself is
  // well formed, which lets apply get as far as that search.
  const std::string plan = File("plan.csv", "mac,ip\n02-51-4D-00-00-09,127.0.0.9\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    // Set only for the runs that reached the search; a run that fails earlier has no records to
    // print.
    std::string records;  // the key of the records beside the error; empty for none
  };
  // The cases run from a command line that names no command to a search that finds no reader. They
  // cover status 2, 3 and 4, the last being the one that brings records with it.
  const Case cases[] = {
      {{"-j"}, 2, ""},
      {{"frobnicate", "-j"}, 2, ""},
      {{"adapters", "-j", "--colour"}, 2, ""},
      {{"adapters", "-j", "--log="}, 2, ""},
      {{"adapters", "-j", "--log", "/nonexistent/dir/x.log"}, 2, ""},
      {{"discover", "-j", "--csv"}, 2, ""},
      {{"discover", "-j", "-a", "wlan7"}, 3, ""},
      {{"discover", "-j", "-a", "lo"}, 4, "readers"},
      {{"discover", "-j", "-a", "lo", "--expect", "0"}, 2, ""},
      {{"set", "-j", "-a", "lo", "--mac", "02-51-4D-00-00-09", "--gateway", "1.2.3", "--yes"},
       2,
       ""},
      {{"set", "-j", "-a", "lo", "--mac", "02-51-4D-00-00-09", "--ip", "127.0.0.9"}, 2, ""},
      {{"set", "-j", "-a", "lo", "--mac", "02-51-4D-00-00-09", "--ip", "127.0.0.9", "--yes"},
       4,
       "results"},
      {{"apply", "-j", "-a", "lo", "/nonexistent/plan.csv"}, 2, ""},
      {{"apply", "-j", "-a", "wlan7", plan}, 3, ""},
      {{"apply", "-j", "-a", "lo", plan}, 4, "results"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    const CliResult result = Run(c.args);
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_TRUE(result.out.starts_with("{\"error\":{\"code\":" + std::to_string(c.status) +
                                       ",\"message\":\""))
        << result.out;
    // Together with the check above, this demands a message that is not empty.
    EXPECT_FALSE(result.out.starts_with("{\"error\":{\"code\":" + std::to_string(c.status) +
                                        ",\"message\":\"\""));
    EXPECT_TRUE(result.out.ends_with("}\n")) << result.out;
    // One document: one error object, and nothing after it but the records.
    EXPECT_EQ(result.out.find("{\"error\""), result.out.rfind("{\"error\""));
    // Without records the first line break is also the last character, so the document is a single
    // line. With records, their key starts a second line.
    if (c.records.empty()) {
      EXPECT_EQ(result.out.find('\n'), result.out.size() - 1) << result.out;
    } else {
      EXPECT_NE(result.out.find("},\n\"" + c.records + "\":["), std::string::npos) << result.out;
    }
  }
}

// A plan that would take unbounded memory or print without end is cut
// short with a message: junk on every line, a header of thousands of
// columns, many unknown columns, more readers than a search can list.
TEST_F(CliTest, PlanIsReadInBoundedMemoryAndItsMessagesAreCapped) {
  // Three hundred bad rows with one error each: a hundred are shown, 200 are counted, and the
  // closing message makes 102 lines.
  std::string junk = "mac\n";
  for (int i = 0; i < 300; ++i) junk += "x\n";
  // Five thousand commas make 5001 fields, well beyond the limit of 1024.
  std::string wideHeader = "mac";
  for (int i = 0; i < 5000; ++i) wideHeader += ",";
  // Twelve unknown columns: ten warnings, a line for the other two, the error for the MAC zz and
  // the closing message make 13 lines. The row needs its twelve commas to match the header's 13
  // fields, or it would fail on the count.
  std::string unknown = "mac";
  for (int i = 0; i < 12; ++i) unknown += ",note" + std::to_string(i);
  unknown += "\nzz" + std::string(12, ',') + "\n";
  std::string many = "mac,ip\n";
  for (int i = 0; i <= 65536; ++i) {
    char line[64];
    // The counter is spread over the last three MAC bytes, so every row has its own: 65535 ends in
    // 00-FF-FF and 65536 in 01-00-00. With only two bytes the last row would repeat the first and
    // be reported as a duplicate. A line takes 27 characters, so the buffer is ample.
    std::snprintf(line, sizeof line, "02-51-4D-%02X-%02X-%02X,10.0.0.9\n", (i >> 16) & 255,
                  (i >> 8) & 255, i & 255);
    many += line;
  }
  struct Case {
    const char* name;
    std::string plan;
    std::string said;    // a line standard error holds
    std::size_t lines;   // lines of standard error
  };
  const Case cases[] = {
      {"junk", junk, ": and 200 more\n", 102},
      {"wide", wideHeader, ":1: more than 1024 fields on one line\n", 2},
      {"unknown", unknown, ":1: warning: and 2 more columns apply does not read: read past\n", 13},
      {"many", many,
       ":65538: the plan lists more than 65,536 readers, as many as a search of one adapter can "
       "find: split it into several plans\n",
       2},
  };
  for (const Case& c : cases) {
    const std::string path = File(std::string(c.name) + ".csv", c.plan);
    const CliResult result = Run({"apply", "--adapter", "lo", path});
    EXPECT_EQ(result.status, 2) << c.name;
    EXPECT_NE(result.err.find(path + c.said), std::string::npos) << c.name << ": " << result.err;
    // Counting the lines shows that the output is really capped; finding the expected message
    // alone would not reveal thousands of lines around it. The failure text is cut at 2000
    // characters for the same reason.
    EXPECT_EQ(static_cast<std::size_t>(std::count(result.err.begin(), result.err.end(), '\n')),
              c.lines)
        << c.name << ": " << result.err.substr(0, 2000);
  }
}

}  // namespace
}  // namespace qm::test
