// "Set Network Configuration" against the reader simulator: the request as
// the reader receives it, the wait for its answer and the search afterwards.
#include "exchange_fixture.h"

namespace qm::test {
namespace {

class SetConfigTest : public ExchangeTest {
 protected:
  // Lists the simulator's readers, as the user would before choosing one.
  void DiscoverReaders(std::size_t readers) {
    ASSERT_FALSE(Discover().error);
    ASSERT_EQ(Rows().size(), readers);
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

  // The one request's outcome.
  static const ChangeOutcome& Outcome(const SetRun& run) {
    static const ChangeOutcome none;
    if (!run.result || run.result->outcomes.size() != 1) {
      ADD_FAILURE() << "the request did not reach the service";
      return none;
    }
    return run.result->outcomes[0];
  }

 private:
  std::size_t activityBefore_ = 0;
};

TEST_F(SetConfigTest, UnicastWithSubnetBitsReachesTheReaderAndShowsInTheNextSearch) {
  StartSimulator(With(sim::MakeReaders(1)));
  DiscoverReaders(1);
  StartLog();

  const SetRun run = Set(0, {.ip = "10.0.0.9", .subnetBits = "24"});
  service->Log().StopLogging();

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
  EXPECT_EQ(Outcome(run).status, ChangeOutcome::Status::Taken);
  EXPECT_TRUE(Outcome(run).answered);
  EXPECT_EQ(Outcome(run).row, 0);
  EXPECT_EQ(run.result->sent, 1);

  // The search afterwards shows what the reader holds now.
  const auto reader = simulator->Readers().at(0);
  EXPECT_EQ(Dotted(reader.record.data()), "10.0.0.9");
  ASSERT_EQ(Table().Count(), 1u);
  ExpectConfiguration(*Table().At(0), reader);
  EXPECT_EQ(Table().At(0)->ConfigSubnetBits, 24);
  EXPECT_FALSE(run.result->error);
}

TEST_F(SetConfigTest, BroadcastIsKeyedOnTheSelectedReadersMac) {
  const auto readers = sim::MakeReaders(2);
  StartSimulator(With(readers));
  // The first reader's configuration always arrives within the search's
  // wait, so its change is sure to be seen.
  DiscoverReaders(2);
  StartLog();

  const SetRun run = Set(0, {.dhcp = true});
  service->Log().StopLogging();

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
  ASSERT_EQ(Table().Count(), 2u);
  const DeviceEntry entry = *Table().At(0);
  EXPECT_EQ(entry.SenderIpText, readers[0].address);
  EXPECT_EQ(entry.ConfigIpText, "0.0.5.0");
  EXPECT_TRUE(entry.ConfigDhcp);
  EXPECT_FALSE(entry.ConfigAutoIp);
  EXPECT_FALSE(entry.ConfigBootP);
  EXPECT_EQ(Outcome(run).status, ChangeOutcome::Status::Taken);
}

TEST_F(SetConfigTest, UnansweredSetTimesOutAndTheSearchStillRuns) {
  sim::Options options = With(sim::MakeReaders(1));
  options.answerSet = false;
  StartSimulator(options);
  DiscoverReaders(1);

  const SetRun run = Set(0, {.ip = "10.0.0.9"});

  EXPECT_FALSE(Outcome(run).answered);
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
  EXPECT_EQ(Outcome(run).status, ChangeOutcome::Status::Taken);
}

TEST_F(SetConfigTest, TakenPortShowsTheBindTextAndSendsNothing) {
  StartSimulator(With(sim::MakeReaders(1)));
  DiscoverReaders(1);
  BlockLocalPort();

  const SetRun run = Set(0, {.ip = "10.0.0.9"});

  ASSERT_TRUE(run.result && run.result->error);
  EXPECT_EQ(run.result->error->kind, ServiceError::Kind::PortHeld);
  EXPECT_EQ(Outcome(run).status, ChangeOutcome::Status::NotSent);
  EXPECT_EQ(run.result->error->text,
            "Bind socket failed.  Another application is bound this UDP socket 30719.\n\nFind "
            "and close that application and try again");
  EXPECT_TRUE(simulator->ReceivedDatagrams().empty());
  EXPECT_EQ(NewActivity(), Lines{"Setting Network Configuration for 127.0.0.1"});
  EXPECT_EQ(Rows().size(), 1u);  // no search afterwards
}

TEST_F(SetConfigTest, InvalidParametersEndTheOperationBeforeAnySocket) {
  StartSimulator(With(sim::MakeReaders(1)));
  DiscoverReaders(1);

  const SetRun run = Set(-1, {.ip = "10.0.0.9"});

  ASSERT_EQ(run.failure, 2);
  EXPECT_EQ(std::string(SetFailureMessage(run.failure).caption), "No Devce Selected");
  EXPECT_FALSE(run.result);
  EXPECT_TRUE(simulator->ReceivedDatagrams().empty());
  EXPECT_TRUE(NewActivity().empty());
}

// The search after a set finds the reader without its configuration: a
// warning box says so, and the reader is selected all the same.
TEST_F(SetConfigTest, AReaderThatDoesNotShowTheChangeGetsAWarningBox) {
  sim::Options options = With(sim::MakeReaders(2));
  options.answerConfiguration = false;
  StartSimulator(options);
  DiscoverReaders(2);

  const SetRun run = Set(1, {.ip = "10.0.0.9"});

  EXPECT_EQ(Outcome(run).status, ChangeOutcome::Status::NotTaken);
  EXPECT_EQ(Outcome(run).row, 1);
  EXPECT_EQ(NotTakenText(*run.request, Outcome(run)),
            "Reader 02-51-4D-00-00-02 (127.0.0.3) did not take the change: it did not send its "
            "configuration after the change.");
}

// The command line's quick check: the search after the change ends once the
// changed reader is listed, and still sees what it took.
TEST_F(SetConfigTest, AQuickCheckStillSeesTheChange) {
  StartSimulator(With(sim::MakeReaders(3)));
  DiscoverReaders(3);
  timing = ExchangeTiming{.checkChangedReadersOnly = true};

  const SetRun run = Set(1, {.ip = "10.0.0.9", .subnetBits = "24"});

  EXPECT_EQ(Outcome(run).status, ChangeOutcome::Status::Taken);
  ASSERT_TRUE(Outcome(run).now);
  EXPECT_EQ(Outcome(run).now->ConfigIpText, "10.0.0.9");
  EXPECT_EQ(Outcome(run).now->MacText, "02-51-4D-00-00-02");
}

// A stop while the change is under way: what went out is counted, and no
// search follows.
TEST_F(SetConfigTest, AStopAfterTheRequestLeavesItSentAndUnchecked) {
  sim::Options options = With(sim::MakeReaders(1));
  options.answerSet = false;  // the wait for the reply is where the stop comes
  StartSimulator(options);
  DiscoverReaders(1);
  timing.setReplyWaitMs = 60000;
  service->SetTiming(timing);
  SetInputs in{.adapterAddress = "127.0.0.1", .selectedRow = 0, .device = service->Reader(0),
                      .adapterAddressAgain = "127.0.0.1", .ip = "10.0.0.9"};
  NewNetworkParameters request;
  ASSERT_EQ(CheckSetInputs(in, request), 0);

  std::stop_source stop;
  ChangeResult result;
  std::jthread change([&] {
    const ChangeRequest requests[] = {request};
    result = service->ChangeReaders(requests, stop.get_token());
  });
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (ReceivedOfType(0xFC).empty() && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  stop.request_stop();
  change.join();

  EXPECT_TRUE(result.stopped);
  EXPECT_EQ(result.sent, 1);
  ASSERT_EQ(result.outcomes.size(), 1u);
  EXPECT_EQ(result.outcomes[0].status, ChangeOutcome::Status::Sent);
  EXPECT_FALSE(Has(NewActivity(), "Finding Reader Devices for 127.0.0.1..."));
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
    DiscoverReaders(3);

    const SetRun run = Set(0, {.ip = c.ip}, c.answer);

    const bool asked = !c.other.empty();
    const bool sent = !asked || c.answer;
    EXPECT_EQ(ReceivedOfType(0xFC).size(), sent ? 1u : 0u);
    EXPECT_EQ(run.question.has_value(), asked);
    if (asked && run.question) {
      EXPECT_EQ(run.question->text, "Reader " + c.other + " already uses address " + c.ip +
                                   ". Two readers with one address cannot be told apart.\n\n"
                                   "Set reader 02-51-4D-00-00-01 (127.0.0.2) to " +
                                   c.ip + " anyway?");
      EXPECT_EQ(run.question->caption, "Address In Use");
    }
    if (!sent) {
      EXPECT_FALSE(run.result);
      EXPECT_EQ(NewActivity().back(),
                "Set Network Configuration cancelled: " + c.ip + " is in use by reader " + c.other);
    } else if (asked) {
      // Done as asked: the search then finds two readers at that address,
      // and says the reader took it.
      EXPECT_EQ(NewActivity().back(),
                "Reader 02-51-4D-00-00-01 took the new configuration: address 127.0.0.3, now "
                "shared with another reader (its configuration cannot be read while two readers "
                "answer from one address)");
      EXPECT_EQ(Outcome(run).status, ChangeOutcome::Status::Taken);
      EXPECT_TRUE(Outcome(run).shared);
    }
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
    DiscoverReaders(2);

    const SetRun run = Set(0, c.fields, c.answer);

    const bool asked = !c.reasons.empty();
    const bool sent = !asked || c.answer;
    EXPECT_EQ(ReceivedOfType(0xFC).size() + ReceivedOfType(0xFD).size(), sent ? 1u : 0u);
    ASSERT_EQ(run.question.has_value(), asked) << (run.question ? run.question->text : "");
    if (asked) {
      EXPECT_EQ(run.question->caption, "Check The New Configuration");
      EXPECT_NE(run.question->text.find(":\n\n" + c.reasons + "\n\n"), std::string::npos)
          << run.question->text;
    }
    if (!sent) {
      EXPECT_EQ(NewActivity().back().rfind("Set Network Configuration cancelled: ", 0), 0u);
    }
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
  ASSERT_FALSE(Discover().error);

  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][3], "02-51-4D-00-00-01");
  EXPECT_EQ(rows[2][3], "02-51-4D-00-00-03");
  EXPECT_EQ(rows[0][0], rows[2][0]);
  const Lines calls = progress.Calls();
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
    const DeviceEntry entry = *Table().At(row);
    EXPECT_TRUE(entry.SharedAddress);
    EXPECT_FALSE(HasConfiguration(entry));
    EXPECT_EQ(entry.ExtendedVersionText, "");
  }
  EXPECT_FALSE(Table().At(1)->SharedAddress);
  EXPECT_TRUE(HasConfiguration(*Table().At(1)));

  // Subnet bits need the request to the address: refused.
  DiscoverReaders(3);
  const SetRun refused = Set(2, {.ip = "127.0.0.9", .subnetBits = "8"});
  ASSERT_TRUE(refused.refusal);
  EXPECT_EQ(refused.refusal->substr(0, 66),
            "Reader 02-51-4D-00-00-03 (127.0.0.2) shares its address with anoth");
  EXPECT_FALSE(refused.result);
  EXPECT_TRUE(simulator->ReceivedDatagrams().empty());

  // A new address alone goes by MAC: only that reader moves.
  DiscoverReaders(3);
  const SetRun run = Set(2, {.ip = "127.0.0.9"});
  EXPECT_FALSE(run.refusal || run.question);
  const auto now = simulator->Readers();
  EXPECT_EQ(now[2].address, "127.0.0.9");
  EXPECT_EQ(now[0].address, "127.0.0.2");
  for (int row = 0; row < 3; ++row) EXPECT_FALSE(Table().At(row)->SharedAddress);
  EXPECT_EQ(Outcome(run).status, ChangeOutcome::Status::Taken);
  ASSERT_TRUE(Outcome(run).row);
  EXPECT_EQ(Table().At(*Outcome(run).row)->MacText, "02-51-4D-00-00-03");
}

}  // namespace
}  // namespace qm::test
