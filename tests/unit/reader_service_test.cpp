// The reader service's calls that need no network: the adapter search, and
// what a search on no adapter or a change of no reader gives.
#include "engine/reader_service.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recording_progress.h"

namespace qm {
namespace {

using Lines = std::vector<std::string>;

// Runs the service against a scripted adapter list and a recorder of what it reports, so no test
// depends on the machine's own network cards.
class ReaderServiceTest : public ::testing::Test {
 protected:
  std::optional<std::vector<AdapterInfo>> answer = std::vector<AdapterInfo>{
      {"eth0", "10.0.0.5", true},
      {"lo", "127.0.0.1", false},
  };
  test::RecordingProgress progress;
  // The lambda reads answer at the time of each call, so a test may replace answer after the
  // service is built. Members are initialised in declaration order, which is why progress, handed
  // over here, stands before service.
  ReaderService service{progress, [this] { return answer; }};
};

TEST_F(ReaderServiceTest, AdapterSearchListsEveryAdapterInOrder) {
  const AdapterSearch found = service.FindAdapters();
  ASSERT_FALSE(found.error);
  ASSERT_EQ(found.adapters.size(), 2u);
  EXPECT_EQ(found.adapters[0].Address, "10.0.0.5");
  EXPECT_EQ(found.adapters[1].Description, "lo");
  EXPECT_EQ(progress.Activity(), (Lines{"Finding Network Adapters...", "Found eth0 (10.0.0.5 DHCP)",
                                        "Found lo (127.0.0.1 )", "...Finished"}));
}

TEST_F(ReaderServiceTest, NoAdapterOrAFailedQueryIsTheFailureWithoutLines) {
  // An empty optional is a query that failed, an empty vector one that found nothing; both must
  // end in the same error.
  for (const auto& failing :
       {std::optional<std::vector<AdapterInfo>>{}, std::optional(std::vector<AdapterInfo>{})}) {
    answer = failing;
    const AdapterSearch found = service.FindAdapters();
    ASSERT_TRUE(found.error);
    EXPECT_EQ(found.error->kind, ServiceError::Kind::NoAdapters);
    EXPECT_EQ(found.error->text, "Could not get adapters information");
    EXPECT_TRUE(found.adapters.empty());
  }
  // The recorder is not reset between the two rounds, so this one check covers both searches.
  EXPECT_TRUE(progress.Activity().empty());
}

TEST_F(ReaderServiceTest, SearchWithoutAnAdapterAddressFailsAfterClearingTheList) {
  const Discovery found = service.Discover("");
  ASSERT_TRUE(found.error);
  EXPECT_EQ(found.error->kind, ServiceError::Kind::NoAdapter);
  EXPECT_EQ(found.error->text, "Selected network not found");
  // The full call list is compared, so the blank activity line must come before the readers are
  // cleared.
  EXPECT_EQ(progress.Calls(), (Lines{"ActivityLine  ", "ReadersCleared"}));
}

// TableSnapshot() is a copy: a search that empties the service's table
// leaves a snapshot taken before it as it was.
TEST_F(ReaderServiceTest, ATableSnapshotOutlivesTheNextSearch) {
  DeviceEntry reader;
  reader.SenderIpText = "10.0.0.7";
  ASSERT_EQ(service.TableForTesting().AppendIfNew(reader), 0);
  const DeviceTable before = service.TableSnapshot();
  EXPECT_EQ(service.Readers().size(), 1u);
  // An empty address makes the search fail, yet the table is emptied first, so no network is
  // needed to show that the snapshot is independent.
  ASSERT_TRUE(service.Discover("").error);
  EXPECT_EQ(service.TableSnapshot().Count(), 0u);
  EXPECT_TRUE(service.Readers().empty());
  ASSERT_EQ(before.Count(), 1u);
  EXPECT_EQ(before.At(0)->SenderIpText, "10.0.0.7");
}

TEST_F(ReaderServiceTest, NoRequestsSendNothing) {
  const ChangeResult result = service.ChangeReaders({});
  EXPECT_TRUE(result.outcomes.empty());
  EXPECT_EQ(result.sent, 0);
  EXPECT_FALSE(result.error);
  EXPECT_TRUE(progress.Calls().empty());
}

}  // namespace
}  // namespace qm
