// The reader service's change against the reader simulator, where no window
// is involved: the command line's quick check, a stop during the change, and
// readers that share an address as the search lists them. The window's Set,
// from its click to the readers listed afterwards, is window_set_test's.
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

  // The request the checks of a change make of these fields for the
  // reader of this row.
  NewNetworkParameters RequestFor(int row, const NewParameterFields& fields) {
    ValidationInputs in{.adapterAddress = "127.0.0.1", .device = service->Reader(row).value()};
    TakeFields(in, fields);
    NewNetworkParameters request;
    EXPECT_EQ(ValidateNewNetworkParameters(in, request), 0);
    return request;
  }

 private:
  std::size_t activityBefore_ = 0;
};

// The command line's quick check: the search after the change ends once the
// changed reader is listed, and still sees what it took.
TEST_F(SetConfigTest, AQuickCheckStillSeesTheChange) {
  StartSimulator(With(sim::MakeReaders(3)));
  DiscoverReaders(3);
  timing = ExchangeTiming{.checkChangedReadersOnly = true};
  service->SetTiming(timing);
  const ChangeRequest requests[] = {RequestFor(1, {.ip = "10.0.0.9", .subnetBits = "24"})};

  const ChangeResult result = service->ChangeReaders(requests);

  ASSERT_EQ(result.outcomes.size(), 1u);
  EXPECT_EQ(result.outcomes[0].status, ChangeOutcome::Status::Taken);
  ASSERT_TRUE(result.outcomes[0].now);
  EXPECT_EQ(result.outcomes[0].now->ConfigIpText, "10.0.0.9");
  EXPECT_EQ(result.outcomes[0].now->MacText, "02-51-4D-00-00-02");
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
  const NewNetworkParameters request = RequestFor(0, {.ip = "10.0.0.9"});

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

// Two readers answer from one address: both are listed and marked, one line
// names the address and both MACs, and neither shows a configuration. (What
// the window lets the user send to them is window_set_test's.)
TEST_F(SetConfigTest, ReadersSharingAnAddressAreBothListedAndMarked) {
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
}

}  // namespace
}  // namespace qm::test
