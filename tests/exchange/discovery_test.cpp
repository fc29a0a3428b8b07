// "Find Reader Devices" against the reader simulator over loopback.
#include "exchange_fixture.h"

namespace qm::test {
namespace {

constexpr const char* kBindText =
    "Bind socket failed.  Another application is bound this UDP socket 30719.\r\n\r\nFind and "
    "close that application and try again";

class DiscoveryTest : public ExchangeTest {
 protected:
  void ExpectIdleAndFocused(int control) {
    for (int id : OperationControls) EXPECT_TRUE(port.IsEnabled(id)) << id;
    EXPECT_EQ(port.WaitCursorDepth(), 0);
    EXPECT_EQ(port.Focus(), control);
    EXPECT_FALSE(ctx->OperationInProgress);
    EXPECT_EQ(ctx->ReaderSocket, -1);
  }
};

TEST_F(DiscoveryTest, WithoutAdapterOnlyTheBoxAppears) {
  ctx->SelectedAdapterIndex = -1;
  OnFindDevices(*ctx);
  const auto boxes = port.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Select a network adapter to use for searching");
  EXPECT_EQ(boxes[0].caption, "No Network Selected");
  EXPECT_EQ(boxes[0].icon, MessageIcon::Error);
  for (int id : OperationControls) EXPECT_TRUE(port.IsEnabled(id)) << id;
  EXPECT_FALSE(ctx->FindDevicesTask.ThreadHandle.joinable());
  EXPECT_TRUE(Activity().empty());
}

TEST_F(DiscoveryTest, OneReaderIsListedWithAllItReports) {
  auto readers = sim::MakeReaders(1);
  readers[0] = Configured(readers[0], {10, 0, 0, 5}, 24, {10, 0, 0, 1});
  StartSimulator(With(readers));
  StartLog();

  // The button's way: the search runs on the task's own thread.
  OnFindDevices(*ctx);
  JoinTask(ctx->FindDevicesTask);
  ctx->Log.StopLogging();

  EXPECT_EQ(Rows(), std::vector<Lines>{RowOf(readers[0])});
  ASSERT_EQ(ctx->DeviceList.Count(), 1u);
  const DeviceEntry entry = *ctx->DeviceList.At(0);
  EXPECT_EQ(entry.IdText, readers[0].id);
  EXPECT_EQ(entry.VersionText, std::to_string(readers[0].version));
  EXPECT_EQ(entry.ExtendedVersionText, readers[0].extendedVersion);
  ExpectConfiguration(entry, readers[0]);
  EXPECT_FALSE(entry.ConfigAutoIp || entry.ConfigDhcp || entry.ConfigBootP);

  EXPECT_EQ(
      Activity(),
      (Lines{" ", "Finding Reader Devices for 127.0.0.1...",
             "Received Firmware Response from 127.0.0.2", "Getting Extended Version for devices...",
             "Received Extended Version Response from 127.0.0.2",
             "Getting Configuration Version...", "Received Configuration Response from 127.0.0.2",
             "...Finished. Found 1 device\n"}));
  EXPECT_TRUE(port.Boxes().empty());
  ExpectIdleAndFocused(IDC_FIND_DEVICES);

  EXPECT_EQ(LogLines("(->)"),
            (Lines{"000100f6 (Broadcast) ", "000000f6 (Broadcast) ", "000100f6 (Broadcast) ",
                   "000000f6 (Broadcast) ", "000100f6 (Broadcast) ", "000000f6 (Broadcast) ",
                   "000100f6 (Broadcast) ", "000000f6 (Broadcast) ", "000100f6 (Broadcast) ",
                   "000000f6 (Broadcast) ", "000000f4 (Broadcast) ", "000000f8 (Broadcast) "}));
  // Every reply is logged whole, with its sender, before it is decoded.
  std::string types;
  for (const std::string& line : LogLines("(<-)")) {
    ASSERT_GE(line.size(), 8u + 14u);
    EXPECT_EQ(line.substr(line.size() - 13), " (127.0.0.2) ");
    types += line.substr(6, 2) + " ";
  }
  std::string expected;
  for (int i = 0; i < 10; ++i) expected += "f7 ";
  EXPECT_EQ(types, expected + "f5 f9 ");

  // A second search starts from an empty table: the reader is listed once.
  FindReaderDevicesRoutine(ctx.get());
  EXPECT_EQ(Rows(), std::vector<Lines>{RowOf(readers[0])});
}

TEST_F(DiscoveryTest, ThreeReadersAreListedInArrivalOrder) {
  auto readers = sim::MakeReaders(3);
  for (int i = 0; i < 3; ++i) {
    const auto n = static_cast<std::uint8_t>(i);
    readers[i] =
        Configured(readers[i], {10, 0, n, 5}, static_cast<std::uint8_t>(16 + n), {10, 0, n, 1});
  }
  StartSimulator(With(readers));

  FindReaderDevicesRoutine(ctx.get());

  EXPECT_EQ(Rows(), (std::vector<Lines>{RowOf(readers[0]), RowOf(readers[1]), RowOf(readers[2])}));
  ASSERT_EQ(ctx->DeviceList.Count(), 3u);
  // The configuration wait ends at the first reply; the first reader's is
  // always decoded, the others' when they came in before the worker stopped.
  ExpectConfiguration(*ctx->DeviceList.At(0), readers[0]);
  for (int i = 1; i < 3; ++i) {
    const DeviceEntry entry = *ctx->DeviceList.At(i);
    if (!entry.ConfigIpText.empty()) ExpectConfiguration(entry, readers[i]);
  }
  EXPECT_TRUE(Has(Activity(), "...Finished. Found 3 devices\n"));
  EXPECT_TRUE(port.Boxes().empty());
}

TEST_F(DiscoveryTest, NoReaderMeansTenQueriesAtFullTimingAndNothingMore) {
  ctx->Timing = ExchangeTiming{};  // the real 500 ms waits
  sim::Options options = With(sim::MakeReaders(1));
  options.silent = true;
  StartSimulator(options);

  FindReaderDevicesRoutine(ctx.get());

  const auto received = simulator->ReceivedDatagrams();
  ASSERT_EQ(received.size(), 10u);
  for (std::size_t n = 0; n < received.size(); ++n) {
    EXPECT_EQ(received[n].bytes,
              (ByteVector{0, n % 2 == 0 ? std::uint8_t{1} : std::uint8_t{0}, 0, 0xF6}))
        << n;
    EXPECT_EQ(received[n].to, "255.255.255.255");
    EXPECT_EQ(received[n].from, "127.0.0.1");
    EXPECT_EQ(received[n].fromPort, LocalPort);
  }
  EXPECT_EQ(Activity(), (Lines{" ", "Finding Reader Devices for 127.0.0.1...",
                               "...Finished. Found 0 devices\n"}));
  EXPECT_TRUE(Rows().empty());
  EXPECT_TRUE(port.Boxes().empty());
  ExpectIdleAndFocused(IDC_FIND_DEVICES);
}

TEST_F(DiscoveryTest, TakenPortShowsTheBindTextWithTheDisplayAlreadyEmptied) {
  // Leftovers of an earlier search.
  port.ListInsertRow(IDC_DEVICE_LIST, 0, "127.0.0.9");
  DeviceEntry leftover;
  leftover.SenderIpText = "127.0.0.9";
  ctx->DeviceList.AppendIfNew(leftover);
  port.SetText(IDC_CUR_MAC, "00-1A-2B-3C-4D-5E");
  port.SetCheck(IDC_CUR_DHCP, true);
  port.SetText(IDC_NEW_IP, "10.0.0.1");
  port.SetCheck(IDC_CLEAR_GATEWAY, true);
  BlockLocalPort();

  FindReaderDevicesRoutine(ctx.get());

  const auto boxes = port.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, kBindText);
  EXPECT_EQ(boxes[0].caption, "Error");
  EXPECT_EQ(boxes[0].icon, MessageIcon::Error);
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(ctx->DeviceList.Count(), 0u);
  EXPECT_EQ(port.GetText(IDC_CUR_MAC), "");
  EXPECT_FALSE(port.GetCheck(IDC_CUR_DHCP));
  EXPECT_EQ(port.GetText(IDC_NEW_IP), "");
  EXPECT_FALSE(port.GetCheck(IDC_CLEAR_GATEWAY));
  EXPECT_EQ(Activity(), Lines{" "});
  ExpectIdleAndFocused(IDC_FIND_DEVICES);
}

TEST_F(DiscoveryTest, UnparsableAdapterAddressBindsAllInterfacesAndGoesOn) {
  ctx->AdapterList = {"not-an-address"};
  // One long first wait, ended by the test's replies.
  ctx->Timing.firmwareQuerySends = 1;
  ctx->Timing.firmwareWaitMs = 60000;

  OnFindDevices(*ctx);
  while (ctx->ReaderSocket == -1 && !ctx->FindDevicesTask.ThreadEnded->load()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Only a socket bound to every address receives what is sent to 127.0.0.7.
  // The configuration reply, handled after the firmware reply, ends the wait.
  SendFrom("127.0.0.2", FirmwareReply(), "127.0.0.7");
  SendFrom("127.0.0.2", Typed(0xF9, 8), "127.0.0.7");
  JoinTask(ctx->FindDevicesTask);

  EXPECT_TRUE(port.Boxes().empty());
  const Lines activity = Activity();
  EXPECT_TRUE(Has(activity, "Finding Reader Devices for not-an-address..."));
  EXPECT_EQ(Rows(), (std::vector<Lines>{{"127.0.0.2", "AB", "5", "00-1A-2B-3C-4D-5E"}}));
  EXPECT_TRUE(Has(activity, "...Finished. Found 1 device\n"));
  ExpectIdleAndFocused(IDC_FIND_DEVICES);
}

TEST_F(DiscoveryTest, MisbehavingReaderIsReportedAndStillListed) {
  const auto readers = sim::MakeReaders(1);
  sim::Options options = With(readers);
  options.misbehave = {sim::Misbehaviour::Zero, sim::Misbehaviour::Short, sim::Misbehaviour::Long,
                       sim::Misbehaviour::Unknown, sim::Misbehaviour::WrongLength};
  StartSimulator(options);

  FindReaderDevicesRoutine(ctx.get());

  // The zero-length datagrams came first and closed nothing.
  EXPECT_EQ(Rows(), std::vector<Lines>{RowOf(readers[0])});
  ASSERT_EQ(ctx->DeviceList.Count(), 1u);
  ExpectConfiguration(*ctx->DeviceList.At(0), readers[0]);
  const Lines activity = Activity();
  EXPECT_TRUE(Has(activity, "Worker: recvfrom() failed with error 90"));
  EXPECT_TRUE(Has(activity, "Worker: Received Msg:"));
  EXPECT_TRUE(Has(activity, "...Finished. Found 1 device\n"));
  const Lines traces = Traces();
  EXPECT_TRUE(std::any_of(traces.begin(), traces.end(), [](const std::string& line) {
    return line.rfind("Worker: Random Received Message: ", 0) == 0;
  }));
  EXPECT_TRUE(port.Boxes().empty());
}

}  // namespace
}  // namespace qm::test
