// Address ranges for the search by unicast: readers behind a router, which
// no broadcast reaches, are asked one address at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// first..last inclusive, host byte order.
struct AddressSpan {
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  std::uint64_t Size() const { return static_cast<std::uint64_t>(last) - first + 1; }
  bool operator==(const AddressSpan&) const = default;
};

// The most addresses one search asks by unicast: a /16.
inline constexpr std::uint64_t kMaxRangeAddresses = 65536;

struct ParsedRange {
  std::optional<AddressSpan> span;
  std::string error;  // why the text is not a range; names the text
};

// "A.B.C.D/N" (N 16 to 32; up to /30 without the network and broadcast
// addresses), "FIRST-LAST" or one "A.B.C.D". Only unicast host addresses:
// not 0.0.0.0/8, multicast, reserved or the limited broadcast.
ParsedRange ParseAddressRange(std::string_view text);

// The same for several texts, also refusing more than kMaxRangeAddresses in
// all. error names the first text at fault.
struct ParsedRanges {
  std::vector<AddressSpan> spans;
  std::string error;
};
ParsedRanges ParseAddressRanges(const std::vector<std::string>& texts);

std::string AddressText(std::uint32_t address);
// The span as given back to the user: "10.2.0.1-10.2.0.254" or one address.
std::string SpanText(const AddressSpan& span);

// The local address the system would send from to reach address (its
// route's source); nullopt with no route. Sends nothing.
std::optional<std::string> RouteSource(std::uint32_t address);

// The readers one search keeps at most on one adapter, beside the addresses
// of its ranges: as many as a /16 subnet holds.
inline constexpr std::size_t kMaxReadersPerSearch = 65536;

// What a search on one adapter asks of its ranges: the spans merged (an
// address is asked once however many ranges hold it), without the network
// and broadcast addresses of the adapter's subnets and without the
// addresses the system sends out of another interface.
struct RangeTargets {
  std::vector<AddressSpan> spans;  // ascending, disjoint
  std::uint64_t subnetEdges = 0;   // network or broadcast addresses left out
  std::uint64_t elsewhere = 0;     // addresses routed out of another interface, left out
  std::uint64_t Addresses() const {
    std::uint64_t n = 0;
    for (const AddressSpan& span : spans) n += span.Size();
    return n;
  }
};
RangeTargets RangeTargetsFrom(std::string_view adapterAddress,
                              const std::vector<AddressSpan>& spans);
// Ascending, disjoint spans that hold the same addresses.
std::vector<AddressSpan> MergedSpans(std::vector<AddressSpan> spans);

// Empty when each span is reached from one of adapterAddresses; else the
// message for the first that is not, naming it.
std::string UnreachedRangeError(const std::vector<std::string>& adapterAddresses,
                                const std::vector<AddressSpan>& spans);

}  // namespace qm
