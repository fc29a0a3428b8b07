/*
 * Holds the adapter list and the user's choice in it as shared state of AppContext. The search
 * routine empties and refills the list, a click stores a row number, and SelectedAdapterAddress
 * turns that number into address text only when asked. AdapterMutex guards the list's contents,
 * and each lookup checks the number against the list's current size.
 */
#include "engine/adapter_search.h"

#include "base/trace.h"
#include "base/text.h"
#include "engine/app_context.h"

namespace qm {

namespace {

constexpr std::size_t kAddressBytes = 19;  // what a 20-byte buffer keeps

}  // namespace

std::optional<std::string> SelectedAdapterAddress(AppContext& ctx) {
  std::lock_guard lock(ctx.AdapterMutex);
  const int index = ctx.SelectedAdapterIndex;
  if (index < 0 || static_cast<std::size_t>(index) >= ctx.AdapterList.size()) return std::nullopt;
  return std::string(CutUtf8(ctx.AdapterList[static_cast<std::size_t>(index)], kAddressBytes));
}

void OnClickAdapterList(AppContext& ctx, int row) {
  // A cleared selection leaves the stored index as it was, so the adapter chosen before still
  // counts.
  if (row < 0) {
    TraceDebug("Nothing Selected in List\n");
    return;
  }
  TraceDebug("Row Selected in Network Adapter List: %d\n", row);
  ctx.SelectedAdapterIndex = row;
}

void OnFindAdapters(AppContext& ctx) { StartOperation(ctx, ctx.FindAdaptersTask); }

std::uint32_t FindNetworkAdaptersRoutine(void* context) {
  auto& ctx = *static_cast<AppContext*>(context);
  // A refused start returns with the old list intact and without FinishOperation; past this point
  // both exits call it.
  if (!BeginOperation(ctx, ctx.FindAdaptersTask)) return 0;

  ctx.Ui.AdaptersCleared();
  {
    std::lock_guard lock(ctx.AdapterMutex);
    ctx.AdapterList.clear();
  }
  ctx.SelectedAdapterIndex = -1;

  const std::optional<std::vector<AdapterInfo>> adapters =
      ctx.QueryAdapters ? ctx.QueryAdapters() : std::nullopt;
  // No adapter at all (not even one with an IPv4 address) is reported as the
  // failure it is for the user: there is nothing to search on.
  if (!adapters || adapters->empty()) {
    ctx.Ui.ShowMessage("Could not get adapters information", "Error", MessageIcon::Error);
    FinishOperation(ctx, ctx.FindAdaptersTask, Operation::FindAdapters, FocusMode::Plain);
    return 0;
  }

  PostActivity(ctx, "Finding Network Adapters...");
  for (const AdapterInfo& adapter : *adapters) {
    // The front end and AdapterList get the rows in the same order, so a row number can index the
    // list. The lock covers only the push, not the calls around it.
    ctx.Ui.AdapterListed(adapter);
    {
      std::lock_guard lock(ctx.AdapterMutex);
      ctx.AdapterList.push_back(adapter.Address);
    }
    PostActivity(ctx, "Found %s (%s %s)", adapter.Description.c_str(), adapter.Address.c_str(),
                 adapter.DhcpEnabled ? "DHCP" : "");
  }
  PostActivity(ctx, "...Finished");

  FinishOperation(ctx, ctx.FindAdaptersTask, Operation::FindAdapters);
  return 0;
}

}  // namespace qm
