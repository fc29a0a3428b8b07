/*
 * Turns --range texts into spans of unicast addresses and works out which of them a search can ask
 * through a given adapter. Addresses are 32-bit numbers in host byte order, so spans can be
 * counted, sorted and merged by arithmetic. Parsing reports failure in an error string and gives
 * no span. RangeTargetsFrom merges the spans and drops what the adapter should not ask, and
 * UnreachedRangeError uses it span by span to explain the first one that no adapter reaches.
 */
#include "engine/address_range.h"

#include <algorithm>
#include <unordered_set>

#include <arpa/inet.h>

#include <charconv>

#include "base/udp_endpoint.h"

namespace qm {
namespace {

std::optional<std::uint32_t> ParseAddress(std::string_view text) {
  // 15 characters is the longest dotted quad, as in 255.255.255.255.
  if (text.empty() || text.size() > 15) return std::nullopt;
  const std::string copy(text);
  // inet_pton stops at the first NUL, so without this test a valid address followed by a NUL and
  // more text would pass.
  if (copy.find('\0') != std::string::npos) return std::nullopt;
  in_addr address{};
  if (::inet_pton(AF_INET, copy.c_str(), &address) != 1) return std::nullopt;
  return ntohl(address.s_addr);
}

// Unicast host addresses only: not 0.0.0.0/8, multicast, reserved or the
// limited broadcast.
bool HostAddress(std::uint32_t address) {
  const std::uint32_t first = address >> 24;
  return first != 0 && first < 224;
}

// Makes the user's text fit for a one-line message: each control or non-ASCII byte becomes a
// question mark, so a two-byte UTF-8 character shows as two, and text past 64 bytes is cut.
std::string Quoted(std::string_view text) {
  std::string shown;
  for (const char c : text.substr(0, 64)) {
    const auto byte = static_cast<unsigned char>(c);
    shown += byte < 0x20 || byte >= 0x7F ? '?' : c;
  }
  if (text.size() > 64) shown += "...";
  return "--range " + shown;
}

}  // namespace

std::string AddressText(std::uint32_t address) {
  return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
         std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

std::string SpanText(const AddressSpan& span) {
  if (span.first == span.last) return AddressText(span.first);
  return AddressText(span.first) + "-" + AddressText(span.last);
}

ParsedRange ParseAddressRange(std::string_view text) {
  ParsedRange result;
  const std::string what = Quoted(text);
  const std::string forms = ": give A.B.C.D/N (N 16 to 32), FIRST-LAST or one address";
  AddressSpan span;
  if (const auto slash = text.find('/'); slash != std::string_view::npos) {
    const auto address = ParseAddress(text.substr(0, slash));
    const std::string_view bitsText = text.substr(slash + 1);
    int bits = -1;
    // from_chars stops at the first character it can't use, so the end is compared below to refuse
    // "24x". It does accept a minus sign, hence the test for negative bits.
    const auto [end, error] =
        std::from_chars(bitsText.data(), bitsText.data() + bitsText.size(), bits);
    if (!address || bitsText.empty() || error != std::errc() ||
        end != bitsText.data() + bitsText.size() || bits < 0 || bits > 32) {
      result.error = what + " is not an address range" + forms;
      return result;
    }
    if (bits < 16) {
      result.error = what + " holds more than 65,536 addresses (a /16): give a smaller range";
      return result;
    }
    const std::uint32_t mask = bits == 0 ? 0 : ~std::uint32_t{0} << (32 - bits);
    span.first = *address & mask;
    span.last = span.first | ~mask;
    // A /31 or /32 keeps all its addresses; trimming one would put first after last.
    if (bits <= 30) {  // without the subnet's network and broadcast address
      ++span.first;
      --span.last;
    }
  } else if (const auto dash = text.find('-'); dash != std::string_view::npos) {
    const auto first = ParseAddress(text.substr(0, dash));
    const auto last = ParseAddress(text.substr(dash + 1));
    if (!first || !last) {
      result.error = what + " is not an address range" + forms;
      return result;
    }
    // The order must be checked before Size(), whose unsigned subtraction would wrap on a reversed
    // pair and give the wrong message. Equal ends are fine and mean one address.
    if (*last < *first) {
      result.error = what + ": the last address comes before the first";
      return result;
    }
    span = {*first, *last};
    if (span.Size() > kMaxRangeAddresses) {
      result.error = what + " holds more than 65,536 addresses (a /16): give a smaller range";
      return result;
    }
  } else {
    const auto address = ParseAddress(text);
    if (!address) {
      result.error = what + " is not an address range" + forms;
      return result;
    }
    span = {*address, *address};
  }
  // Testing the two ends is enough: the refused addresses lie below first octet 1 and above 223,
  // so everything between two good ends is good too.
  if (!HostAddress(span.first) || !HostAddress(span.last)) {
    result.error = what +
                   " holds addresses no reader can have (0.0.0.0/8, multicast, reserved or "
                   "broadcast): give unicast addresses";
    return result;
  }
  result.span = span;
  return result;
}

// All or nothing: one bad text empties the spans already collected. An empty list gives neither
// spans nor an error.
ParsedRanges ParseAddressRanges(const std::vector<std::string>& texts) {
  ParsedRanges result;
  std::uint64_t total = 0;
  for (const std::string& text : texts) {
    ParsedRange one = ParseAddressRange(text);
    if (!one.span) {
      result.error = one.error;
      result.spans.clear();
      return result;
    }
    total += one.span->Size();
    if (total > kMaxRangeAddresses) {
      result.error = Quoted(text) + ": the ranges hold more than 65,536 addresses in all";
      result.spans.clear();
      return result;
    }
    result.spans.push_back(*one.span);
  }
  return result;
}

std::optional<std::string> RouteSource(std::uint32_t address) {
  std::string source = UdpEndpoint::RouteSource(AddressText(address));
  if (source.empty()) return std::nullopt;
  return source;
}

std::vector<AddressSpan> MergedSpans(std::vector<AddressSpan> spans) {
  std::sort(spans.begin(), spans.end(),
            [](const AddressSpan& a, const AddressSpan& b) { return a.first < b.first; });
  std::vector<AddressSpan> merged;
  for (const AddressSpan& span : spans) {
    if (!merged.empty() && static_cast<std::uint64_t>(span.first) <=
                               static_cast<std::uint64_t>(merged.back().last) + 1) {
      // A span lying inside the merged one ends earlier, so the larger end must be kept.
      merged.back().last = std::max(merged.back().last, span.last);
    } else {
      merged.push_back(span);
    }
  }
  return merged;
}

RangeTargets RangeTargetsFrom(std::string_view adapterAddress,
                              const std::vector<AddressSpan>& spans) {
  RangeTargets targets;
  if (spans.empty()) return targets;
  // The network and broadcast address of every subnet of the adapter: a
  // query to one reaches every host of that subnet, not one.
  std::unordered_set<std::uint32_t> edges;
  std::unordered_set<std::uint32_t> own;  // the adapter's own addresses
  if (const auto adapter = ParseAddress(adapterAddress)) own.insert(*adapter);
  for (const UdpEndpoint::Subnet& subnet : UdpEndpoint::SubnetsBeside(adapterAddress)) {
    own.insert(subnet.address);
    // A /31 or /32 has no separate network and broadcast address to leave out, and prefix 0 would
    // make the shift below undefined.
    if (subnet.prefixLength <= 0 || subnet.prefixLength >= 31) continue;
    const std::uint32_t mask = ~std::uint32_t{0} << (32 - subnet.prefixLength);
    edges.insert(subnet.address & mask);
    edges.insert(subnet.address | ~mask);
  }
  // One probe serves every route lookup and is closed after the loop. If it can't be opened, the
  // result has no spans and both counts stay 0.
  int probe = -1;
  if (UdpEndpoint::Open(probe) != 0) return targets;  // nothing can be sent either
  for (const AddressSpan& span : MergedSpans(spans)) {
    std::optional<AddressSpan> run;
    for (std::uint64_t a = span.first; a <= span.last; ++a) {
      const auto address = static_cast<std::uint32_t>(a);
      bool ask = true;
      // Edges are tested first, so an address is counted under one heading only and an edge costs
      // no route lookup.
      if (edges.count(address) != 0) {
        ++targets.subnetEdges;
        ask = false;
      } else if (own.count(UdpEndpoint::RouteSourceVia(probe, address)) == 0) {
        ++targets.elsewhere;
        ask = false;
      }
      if (ask && run && run->last + 1 == address) {
        run->last = address;
      } else if (ask) {
        if (run) targets.spans.push_back(*run);
        run = AddressSpan{address, address};
      }
    }
    // The last run has no later address to close it, so it is stored here.
    if (run) targets.spans.push_back(*run);
  }
  UdpEndpoint::Close(probe);
  return targets;
}

std::string UnreachedRangeError(const std::vector<std::string>& adapterAddresses,
                                const std::vector<AddressSpan>& spans) {
  for (const AddressSpan& span : spans) {
    bool reached = false;
    // Reached when any of its addresses goes out of an adapter's interface
    // (the others are left out of the search, and it says so).
    for (const std::string& adapter : adapterAddresses) {
      // The span is tried alone on each adapter, so what other spans reach can't hide that this
      // one yields nothing.
      if (!RangeTargetsFrom(adapter, {span}).spans.empty()) {
        reached = true;
        break;
      }
    }
    if (reached) continue;
    std::string searched;
    for (const std::string& adapter : adapterAddresses) {
      searched += (searched.empty() ? "" : ", ") + adapter;
    }
    // The route of the first address stands for the whole span in the message.
    const auto source = RouteSource(span.first);
    std::string text = "--range " + SpanText(span) + " is not reached through the adapter" +
                       (adapterAddresses.size() == 1 ? " " : "s ") + searched;
    if (!source) {
      text += ": the system has no route to it";
    } else {
      text += ": the system sends to it from " + *source + "; search on that adapter (-a " +
              *source + ") or add a route";
    }
    return text;
  }
  return "";
}

}  // namespace qm
