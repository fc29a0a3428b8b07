// Text helpers shared by every module: UTF-8, decimal numbers, dotted quads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qm {

// Cuts text to at most maxBytes bytes without splitting a UTF-8 sequence.
std::string_view CutUtf8(std::string_view text, std::size_t maxBytes);

// Replaces every byte sequence that is not well-formed UTF-8 (each maximal
// ill-formed part once) with U+FFFD.
std::string ValidUtf8(std::string_view in);

// Text for a message: printable UTF-8 as it is; every other byte (a
// control character, DEL, a byte of an ill-formed sequence) as \xHH, so
// junk read from a file never reaches the terminal raw. Cut after
// maxCharacters characters with "...".
std::string EscapedText(std::string_view in, std::size_t maxCharacters = 60);

// strtol-style decimal: -1 longer than 1,024 characters, 1 something follows
// the number (or no digits), 0 success. Empty text gives 0 with value 0.
int ParseDecimal(std::string_view text, long& value);

// Four octets as dotted-decimal text, first octet first, no leading zeros.
std::string DottedQuad(std::span<const std::uint8_t, 4> octets);

// "A", "A and B", "A, B and C".
std::string JoinNames(std::span<const std::string> names);

}  // namespace qm
