#include "engine/reader_service.h"

#include "base/trace.h"
#include "engine/call_state.h"
#include "engine/change.h"
#include "engine/discovery.h"
#include "engine/progress.h"

namespace qm {

ReaderService::ReaderService(Progress& progress, AdapterQuery adapters)
    : progress_(progress), adapters_(std::move(adapters)) {}

ReaderService::~ReaderService() {
  // A call still running on another thread would use what goes away here;
  // its owner stops and joins it first. Waiting for the lock makes sure.
  std::lock_guard lock(callMutex_);
}

void ReaderService::SetTiming(const ExchangeTiming& timing) {
  std::lock_guard lock(timingMutex_);
  timing_ = timing;
}

ExchangeTiming ReaderService::Timing() const {
  std::lock_guard lock(timingMutex_);
  return timing_;
}

AdapterSearch ReaderService::FindAdapters(std::stop_token) {
  std::lock_guard lock(callMutex_);
  AdapterSearch result;
  const std::optional<std::vector<AdapterInfo>> adapters =
      adapters_ ? adapters_() : std::nullopt;
  // No adapter at all (not even one with an IPv4 address) is reported as the
  // failure it is for the user: there is nothing to search on.
  if (!adapters || adapters->empty()) {
    result.error = ServiceError{ServiceError::Kind::NoAdapters, "Could not get adapters information"};
    return result;
  }
  PostActivity(progress_, "Finding Network Adapters...");
  for (const AdapterInfo& adapter : *adapters) {
    PostActivity(progress_, "Found %s (%s %s)", adapter.Description.c_str(),
                 adapter.Address.c_str(), adapter.DhcpEnabled ? "DHCP" : "");
  }
  PostActivity(progress_, "...Finished");
  result.adapters = *adapters;
  return result;
}

Discovery ReaderService::Discover(std::string_view adapterAddress, std::stop_token stop) {
  std::lock_guard lock(callMutex_);
  CallState call(table_, log_, progress_, Timing(), std::move(stop));
  PostActivityText(progress_, " ");  // a blank line ahead of each search
  return RunDiscovery(call, adapterAddress);
}

ChangeResult ReaderService::ChangeReaders(std::span<const ChangeRequest> requests,
                                          std::stop_token stop) {
  std::lock_guard lock(callMutex_);
  CallState call(table_, log_, progress_, Timing(), std::move(stop));
  return RunChange(call, requests);
}

std::vector<DeviceEntry> ReaderService::Readers() const { return table_.Entries(); }

std::optional<DeviceEntry> ReaderService::Reader(int row) const { return table_.At(row); }

}  // namespace qm
