// Parsers of the new-parameter fields.
#pragma once

#include <cstdint>
#include <string_view>

namespace qm {

// 0 success (octet written), 1 not a whole decimal integer, 2 above 255,
// 3 below 0, -1 longer than 1,024 characters.
int ParseOctet(std::string_view text, std::uint8_t* octet);

// 0 success; 1-4 the n-th octet is missing or invalid; 5 more follows the
// fourth octet; -1 an output is missing. Runs of '.' only separate tokens.
int ParseDottedQuad(std::string_view text, std::uint8_t* o1, std::uint8_t* o2, std::uint8_t* o3,
                    std::uint8_t* o4);

}  // namespace qm
