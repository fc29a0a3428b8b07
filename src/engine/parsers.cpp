#include "engine/parsers.h"

#include <array>
#include <optional>

#include "protocol/device_table.h"

namespace qm {

int ParseOctet(std::string_view text, std::uint8_t* octet) {
  if (octet == nullptr) return -1;
  long value = 0;
  const int result = ParseDecimal(text, value);
  if (result != 0) return result;
  if (text.empty()) return 1;  // no digit at all
  // ParseDecimal saturates, so values past the 32-bit range keep their sign.
  if (value > 255) return 2;
  if (value < 0) return 3;
  *octet = static_cast<std::uint8_t>(value);
  return 0;
}

int ParseDottedQuad(std::string_view text, std::uint8_t* o1, std::uint8_t* o2, std::uint8_t* o3,
                    std::uint8_t* o4) {
  const std::array<std::uint8_t*, 4> out = {o1, o2, o3, o4};
  for (std::uint8_t* o : out) {
    if (o == nullptr) return -1;
  }
  // Tokens are maximal runs of non-'.' characters: runs of dots only separate.
  std::size_t pos = 0;
  auto nextToken = [&]() -> std::optional<std::string_view> {
    pos = text.find_first_not_of('.', pos);
    if (pos == std::string_view::npos) return std::nullopt;
    std::size_t end = text.find('.', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view token = text.substr(pos, end - pos);
    pos = end;
    return token;
  };
  for (std::size_t n = 0; n < out.size(); ++n) {
    const auto token = nextToken();
    if (!token || ParseOctet(*token, out[n]) != 0) return static_cast<int>(n) + 1;
  }
  return nextToken() ? 5 : 0;
}

}  // namespace qm
