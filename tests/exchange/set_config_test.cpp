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
  EXPECT_EQ(activity.back(), "...Finished. Found 1 device\n");
  EXPECT_FALSE(Has(activity, "Set Network Configuration Timeout."));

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
  EXPECT_EQ(activity.back(), "...Finished. Found 1 device\n");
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

}  // namespace
}  // namespace qm::test
