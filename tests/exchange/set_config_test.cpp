// "Set Network Configuration" against the reader simulator: the request as
// the reader receives it, the wait for its answer and the search afterwards.
#include "exchange_fixture.h"

namespace qm::test {
namespace {

class SetConfigTest : public ExchangeTest {
 protected:
  // Lists the simulator's readers and selects one row, as the user would.
  void DiscoverAndSelect(std::size_t readers, int row) {
    FindReaderDevicesRoutine(ctx.get());
    ASSERT_EQ(Rows().size(), readers);
    fe.SelectReader(row);
    simulator->ClearReceived();
    activityBefore_ = Activity().size();
  }

  Lines NewActivity() {
    const Lines all = Activity();
    return Lines(all.begin() + static_cast<std::ptrdiff_t>(activityBefore_), all.end());
  }

  std::vector<sim::Received> ReceivedOfType(std::uint8_t type) {
    std::vector<sim::Received> found;
    for (auto& d : simulator->ReceivedDatagrams()) {
      if (d.bytes.size() > 3 && d.bytes[3] == type) found.push_back(d);
    }
    return found;
  }

  void ExpectFinished() {
    const auto state = fe.Snapshot();
    EXPECT_TRUE(state.operationControlsEnabled);
    EXPECT_EQ(state.waitCursorDepth, 0);
    EXPECT_EQ(state.focus, Operation::SetConfiguration);
    EXPECT_EQ(ctx->ReaderSocket, -1);
  }

 private:
  std::size_t activityBefore_ = 0;
};

TEST_F(SetConfigTest, UnicastWithSubnetBitsReachesTheReaderAndShowsInTheNextSearch) {
  StartSimulator(With(sim::MakeReaders(1)));
  DiscoverAndSelect(1, 0);
  fe.SetFields({.ip = "10.0.0.9", .subnetBits = "24"});
  StartLog();

  SetNetworkConfigurationRoutine(ctx.get());
  ctx->Log.StopLogging();

  const std::string request = std::string("000000fd") + "0a000009" + "0000" + "18" + "18" +
                              std::string(2 * 20, '0') + "c0" + std::string(2 * 91, '0');
  const auto sets = ReceivedOfType(0xFD);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].bytes, FromHex(request));
  EXPECT_EQ(sets[0].to, "127.0.0.2");
  EXPECT_EQ(sets[0].from, "127.0.0.1");
  EXPECT_EQ(sets[0].fromPort, LocalPort);
  EXPECT_EQ(LogLines("(->)").at(0), request + " (127.0.0.2) ");

  const Lines activity = NewActivity();
  ASSERT_GE(activity.size(), 4u);
  // The reply may be posted by the worker before the exchange's own line.
  Lines first(activity.begin(), activity.begin() + 4);
  std::sort(first.begin() + 1, first.begin() + 3);
  EXPECT_EQ(first, (Lines{"Setting Network Configuration for 127.0.0.1",
                          "Received Set Network Configuration Response from 127.0.0.2",
                          "Setting Network Configuration to 10.0.0.9 on reader 127.0.0.2 "
                          "(02-51-4D-00-00-01)",
                          "Finding Reader Devices for 127.0.0.1..."}));
  // After the search, a line says the reader took the change.
  EXPECT_EQ(Lines(activity.end() - 2, activity.end()),
            (Lines{"...Finished. Found 1 device\n",
                   "Reader 02-51-4D-00-00-01 took the new configuration: address 10.0.0.9, "
                   "subnet bits 24, gateway 0.0.0.0"}));
  EXPECT_FALSE(Has(activity, "Set Network Configuration Timeout."));
  const auto outcomes = fe.Outcomes();
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_TRUE(outcomes[0].changed);
  EXPECT_EQ(outcomes[0].row, 0);

  // The search afterwards shows what the reader holds now.
  const auto reader = simulator->Readers().at(0);
  EXPECT_EQ(Dotted(reader.record.data()), "10.0.0.9");
  ASSERT_EQ(ctx->DeviceList.Count(), 1u);
  ExpectConfiguration(*ctx->DeviceList.At(0), reader);
  EXPECT_EQ(ctx->DeviceList.At(0)->ConfigSubnetBits, 24);
  EXPECT_EQ(fe.Snapshot().fields.ip, "");
  EXPECT_EQ(fe.Snapshot().fields.subnetBits, "");
  EXPECT_TRUE(fe.Boxes().empty());
  ExpectFinished();
}

TEST_F(SetConfigTest, BroadcastIsKeyedOnTheSelectedReadersMac) {
  const auto readers = sim::MakeReaders(2);
  StartSimulator(With(readers));
  // The first reader's configuration always arrives within the search's
  // wait, so its change is sure to be seen.
  DiscoverAndSelect(2, 0);
  fe.SetFields({.dhcp = true});
  StartLog();

  SetNetworkConfigurationRoutine(ctx.get());
  ctx->Log.StopLogging();

  char mac[5];
  std::snprintf(mac, sizeof mac, "%02x%02x", readers[0].mac[4], readers[0].mac[5]);
  const std::string request =
      std::string("000000fc") + "49502d5345545550" + "0000" + mac + "00000500";
  const auto sets = ReceivedOfType(0xFC);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].bytes, FromHex(request));
  EXPECT_EQ(sets[0].to, "255.255.255.255");
  EXPECT_EQ(LogLines("(->)").at(0), request + " (Broadcast) ");
  EXPECT_TRUE(Has(NewActivity(),
                  "Setting Network Configuration to DHCP on reader 127.0.0.2 (02-51-4D-00-00-01)"));

  const auto now = simulator->Readers();
  EXPECT_EQ(Dotted(now[0].record.data()), "0.0.5.0");
  EXPECT_EQ(now[1].record, readers[1].record);  // the other MAC is left alone
  ASSERT_EQ(ctx->DeviceList.Count(), 2u);
  const DeviceEntry entry = *ctx->DeviceList.At(0);
  EXPECT_EQ(entry.SenderIpText, readers[0].address);
  EXPECT_EQ(entry.ConfigIpText, "0.0.5.0");
  EXPECT_TRUE(entry.ConfigDhcp);
  EXPECT_FALSE(entry.ConfigAutoIp);
  EXPECT_FALSE(entry.ConfigBootP);
  EXPECT_TRUE(fe.Boxes().empty());
  ExpectFinished();
}

TEST_F(SetConfigTest, UnansweredSetTimesOutAndTheSearchStillRuns) {
  sim::Options options = With(sim::MakeReaders(1));
  options.answerSet = false;
  StartSimulator(options);
  DiscoverAndSelect(1, 0);
  fe.SetFields({.ip = "10.0.0.9"});

  SetNetworkConfigurationRoutine(ctx.get());

  EXPECT_TRUE(Has(Traces(), "Set IP Address Timeout\n"));
  const Lines activity = NewActivity();
  ASSERT_GE(activity.size(), 4u);
  EXPECT_EQ(
      Lines(activity.begin(), activity.begin() + 4),
      (Lines{"Setting Network Configuration for 127.0.0.1",
             "Setting Network Configuration to 10.0.0.9 on reader 127.0.0.2 (02-51-4D-00-00-01)",
             "Set Network Configuration Timeout.", "Finding Reader Devices for 127.0.0.1..."}));
  EXPECT_EQ(activity.end()[-2], "...Finished. Found 1 device\n");
  EXPECT_EQ(activity.back(),
            "Reader 02-51-4D-00-00-01 took the new configuration: address 10.0.0.9, subnet bits "
            "0, gateway 0.0.0.0");
  EXPECT_TRUE(fe.Boxes().empty());
  ExpectFinished();
}

TEST_F(SetConfigTest, TakenPortShowsTheBindTextAndSendsNothing) {
  StartSimulator(With(sim::MakeReaders(1)));
  DiscoverAndSelect(1, 0);
  fe.SetFields({.ip = "10.0.0.9"});
  BlockLocalPort();

  SetNetworkConfigurationRoutine(ctx.get());

  const auto boxes = fe.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            "Bind socket failed.  Another application is bound this UDP socket 30719.\r\n\r\nFind "
            "and close that application and try again");
  EXPECT_EQ(boxes[0].caption, "Error");
  EXPECT_TRUE(simulator->ReceivedDatagrams().empty());
  EXPECT_EQ(NewActivity(), Lines{"Setting Network Configuration for 127.0.0.1"});
  EXPECT_EQ(Rows().size(), 1u);  // no search afterwards
  ExpectFinished();
}

TEST_F(SetConfigTest, InvalidParametersEndTheOperationBeforeAnySocket) {
  StartSimulator(With(sim::MakeReaders(1)));
  DiscoverAndSelect(1, 0);
  fe.SelectReader(std::nullopt);

  SetNetworkConfigurationRoutine(ctx.get());

  const auto boxes = fe.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "No Devce Selected");
  EXPECT_TRUE(simulator->ReceivedDatagrams().empty());
  EXPECT_TRUE(NewActivity().empty());
  ExpectFinished();
}

// The search after a set finds the reader without its configuration: a
// warning box says so, and the reader is selected all the same.
TEST_F(SetConfigTest, AReaderThatDoesNotShowTheChangeGetsAWarningBox) {
  sim::Options options = With(sim::MakeReaders(2));
  options.answerConfiguration = false;
  StartSimulator(options);
  DiscoverAndSelect(2, 1);
  fe.SetFields({.ip = "10.0.0.9"});

  SetNetworkConfigurationRoutine(ctx.get());

  const auto boxes = fe.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            "Reader 02-51-4D-00-00-02 (127.0.0.3) did not take the change: it did not send its "
            "configuration after the change.");
  EXPECT_EQ(boxes[0].icon, MessageIcon::Warning);
  const auto outcomes = fe.Outcomes();
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_FALSE(outcomes[0].changed);
  EXPECT_EQ(outcomes[0].row, 1);
  ExpectFinished();
}

// A static address another listed reader answers from (or is configured
// with) is sent only after the user says yes.
TEST_F(SetConfigTest, AnAddressInUseIsSentOnlyAfterTheUserAgrees) {
  auto readers = sim::MakeReaders(3);
  readers[2] = Configured(readers[2], {10, 0, 0, 7}, 24, {10, 0, 0, 1});
  StartSimulator(With(readers));
  struct Case {
    std::string ip;
    bool answer;
    std::string other;  // the reader named in the question; "" when none is asked
  };
  const Case cases[] = {
      {"127.0.0.3", false, "02-51-4D-00-00-02 (127.0.0.3)"},
      {"10.0.0.7", false, "02-51-4D-00-00-03 (127.0.0.4)"},  // configured with it
      {"127.0.0.2", false, ""},                              // its own address
      {"127.0.0.3", true, "02-51-4D-00-00-02 (127.0.0.3)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ip);
    DiscoverAndSelect(3, 0);
    fe.ClearBoxes();
    fe.SetAnswer(c.answer);
    fe.SetFields({.ip = c.ip});

    SetNetworkConfigurationRoutine(ctx.get());

    const auto boxes = fe.Boxes();
    const bool asked = !c.other.empty();
    const bool sent = !asked || c.answer;
    EXPECT_EQ(ReceivedOfType(0xFC).size(), sent ? 1u : 0u);
    if (asked) {
      ASSERT_FALSE(boxes.empty());
      EXPECT_EQ(boxes[0].text, "Reader " + c.other + " already uses address " + c.ip +
                                   ". Two readers with one address cannot be told apart.\n\n"
                                   "Set reader 02-51-4D-00-00-01 (127.0.0.2) to " +
                                   c.ip + " anyway?");
      EXPECT_EQ(boxes[0].caption, "Address In Use");
    }
    if (!sent) {
      EXPECT_EQ(boxes.size(), 1u);
      EXPECT_EQ(NewActivity().back(),
                "Set Network Configuration cancelled: " + c.ip + " is in use by reader " + c.other);
    } else if (asked) {
      // Done as asked: the search then finds two readers at that address,
      // and says the reader took it.
      EXPECT_EQ(boxes.size(), 1u);
      EXPECT_EQ(NewActivity().back(),
                "Reader 02-51-4D-00-00-01 took the new configuration: address 127.0.0.3, now "
                "shared with another reader (its configuration cannot be read while two readers "
                "answer from one address)");
      ASSERT_FALSE(fe.Outcomes().empty());
      EXPECT_TRUE(fe.Outcomes().back().changed);
    } else {
      EXPECT_TRUE(boxes.empty());
    }
    ExpectFinished();
  }
}

// A request that could strand the reader is asked about first; No sends
// nothing and leaves the fields, Yes sends. The automatic modes and usable
// requests are not asked about.
TEST_F(SetConfigTest, AStrandingRequestIsSentOnlyAfterTheUserAgrees) {
  auto readers = sim::MakeReaders(2);
  StartSimulator(With(readers));
  struct Case {
    NewParameterFields fields;
    bool answer;
    std::string reasons;  // the question's sentences; "" when none is asked
  };
  const Case cases[] = {
      {{.ip = "127.0.0.255", .subnetBits = "24"},
       false,
       "127.0.0.255 is the broadcast address of its subnet 127.0.0.0/24, which no host can "
       "have."},
      {{.ip = "10.0.0.9", .gateway = "10.0.1.1", .subnetBits = "24"},
       false,
       "The gateway 10.0.1.1 is outside the subnet 10.0.0.0/24 of address 10.0.0.9, so the "
       "reader could not reach it."},
      // Two at once, one of them the address in use: one question.
      {{.ip = "127.0.0.3", .gateway = "10.0.0.1", .subnetBits = "24"},
       false,
       "The gateway 10.0.0.1 is outside the subnet 127.0.0.0/24 of address 127.0.0.3, so the "
       "reader could not reach it.\nReader 02-51-4D-00-00-02 (127.0.0.3) already uses address "
       "127.0.0.3; two readers with one address cannot be told apart."},
      {{.gateway = "10.0.1.1", .subnetBits = "24", .dhcp = true}, false, ""},
      {{.ip = "127.0.0.9", .gateway = "127.0.0.1", .subnetBits = "24"}, false, ""},
      {{.ip = "0.0.5.0"},
       true,
       "0.0.5.0 is in 0.0.0.0/8, which no host can have; the reader reads 0.0.M.0 as automatic "
       "modes, which AutoIP, DHCP and BootP choose."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reasons);
    DiscoverAndSelect(2, 0);
    fe.ClearBoxes();
    fe.SetAnswer(c.answer);
    fe.SetFields(c.fields);

    SetNetworkConfigurationRoutine(ctx.get());

    const auto boxes = fe.Boxes();
    const bool asked = !c.reasons.empty();
    const bool sent = !asked || c.answer;
    EXPECT_EQ(ReceivedOfType(0xFC).size() + ReceivedOfType(0xFD).size(), sent ? 1u : 0u);
    if (asked) {
      ASSERT_FALSE(boxes.empty());
      EXPECT_EQ(boxes[0].caption, "Check The New Configuration");
      EXPECT_NE(boxes[0].text.find(":\n\n" + c.reasons + "\n\n"), std::string::npos)
          << boxes[0].text;
    } else {
      EXPECT_TRUE(boxes.empty()) << boxes[0].text;
    }
    if (!sent) {
      EXPECT_EQ(NewActivity().back().rfind("Set Network Configuration cancelled: ", 0), 0u);
      EXPECT_EQ(fe.Snapshot().fields.ip, c.fields.ip);
    }
    ExpectFinished();
  }
}

// Two readers answer from one address: both are listed and marked, one line
// names the address and both MACs, and neither shows a configuration. A
// request to that address could reach either, so only the MAC-keyed
// broadcast may go; it moves one reader away and both are whole again.
TEST_F(SetConfigTest, ReadersSharingAnAddressAreBothListedAndOnlyTheBroadcastReachesOne) {
  auto readers = sim::MakeReaders(3);
  readers[2].address = readers[0].address;
  StartSimulator(With(readers));
  FindReaderDevicesRoutine(ctx.get());

  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][3], "02-51-4D-00-00-01");
  EXPECT_EQ(rows[2][3], "02-51-4D-00-00-03");
  EXPECT_EQ(rows[0][0], rows[2][0]);
  const Lines calls = fe.Calls();
  EXPECT_TRUE(Has(calls, "ReaderShared 0"));
  EXPECT_TRUE(Has(calls, "ReaderShared 2"));
  EXPECT_FALSE(Has(calls, "ReaderShared 1"));
  const Lines activity = Activity();
  EXPECT_EQ(std::count_if(activity.begin(), activity.end(),
                          [](const std::string& l) { return l.starts_with("Readers "); }),
            1);
  EXPECT_TRUE(Has(activity,
                  "Readers 02-51-4D-00-00-01 and 02-51-4D-00-00-03 share address 127.0.0.2: their "
                  "extended versions and configurations cannot be told apart and are not shown"));
  for (int row : {0, 2}) {
    const DeviceEntry entry = *ctx->DeviceList.At(row);
    EXPECT_TRUE(entry.SharedAddress);
    EXPECT_FALSE(HasConfiguration(entry));
    EXPECT_EQ(entry.ExtendedVersionText, "");
  }
  EXPECT_FALSE(ctx->DeviceList.At(1)->SharedAddress);
  EXPECT_TRUE(HasConfiguration(*ctx->DeviceList.At(1)));

  // Subnet bits need the request to the address: refused.
  DiscoverAndSelect(3, 2);
  fe.SetFields({.ip = "127.0.0.9", .subnetBits = "8"});
  SetNetworkConfigurationRoutine(ctx.get());
  ASSERT_EQ(fe.Boxes().size(), 1u);
  EXPECT_EQ(fe.Boxes()[0].text.substr(0, 66),
            "Reader 02-51-4D-00-00-03 (127.0.0.2) shares its address with anoth");
  EXPECT_TRUE(simulator->ReceivedDatagrams().empty());
  ExpectFinished();

  // A new address alone goes by MAC: only that reader moves.
  fe.ClearBoxes();
  DiscoverAndSelect(3, 2);
  fe.SetFields({.ip = "127.0.0.9"});
  SetNetworkConfigurationRoutine(ctx.get());
  EXPECT_TRUE(fe.Boxes().empty());
  const auto now = simulator->Readers();
  EXPECT_EQ(now[2].address, "127.0.0.9");
  EXPECT_EQ(now[0].address, "127.0.0.2");
  for (int row = 0; row < 3; ++row) EXPECT_FALSE(ctx->DeviceList.At(row)->SharedAddress);
  const auto outcomes = fe.Outcomes();
  ASSERT_FALSE(outcomes.empty());
  EXPECT_TRUE(outcomes.back().changed);
  ASSERT_TRUE(outcomes.back().row);
  EXPECT_EQ(ctx->DeviceList.At(*outcomes.back().row)->MacText, "02-51-4D-00-00-03");
}

}  // namespace
}  // namespace qm::test
