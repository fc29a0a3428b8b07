#include "base/text.h"

#include <climits>
#include <cstdint>

namespace qm {
namespace {

// Number of characters of a UTF-8 text, stopping early once it exceeds
// limit. A byte that does not start a well-formed sequence counts as one
// character, as a text converter would show it as one replacement character.
std::size_t CountCharacters(std::string_view text, std::size_t limit) {
  std::size_t count = 0;
  std::size_t i = 0;
  while (i < text.size() && count <= limit) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    std::size_t length = 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
    }
    std::size_t used = 1;
    while (used < length && i + used < text.size() &&
           (static_cast<std::uint8_t>(text[i + used]) & 0xC0) == 0x80) {
      ++used;
    }
    i += used;
    ++count;
  }
  return count;
}

bool IsCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::string_view CutUtf8(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  std::size_t cut = maxBytes;
  // Find the lead byte of the sequence holding the last kept byte; drop the
  // sequence when it reaches past the cut.
  std::size_t i = cut;
  for (int back = 0; i > 0 && back < 4; ++back) {
    --i;
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c & 0xC0) == 0x80) continue;
    std::size_t len = 1;
    if ((c & 0xE0) == 0xC0) {
      len = 2;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
    }
    if (i + len > cut) cut = i;
    break;
  }
  return text.substr(0, cut);
}

// Replaces every byte sequence that is not well-formed UTF-8 (each maximal
// ill-formed part once) with U+FFFD, so the window never gets invalid text.
namespace {

// The length of the well-formed UTF-8 sequence at in[i], 0 when there is none.
std::size_t SequenceLength(std::string_view in, std::size_t i) {
  const auto c = static_cast<unsigned char>(in[i]);
  if (c < 0x80) return 1;
  std::size_t len = 0;
  unsigned char lo = 0x80;
  unsigned char hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
  } else if (c == 0xE0) {
    len = 3;
    lo = 0xA0;
  } else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) {
    len = 3;
  } else if (c == 0xED) {
    len = 3;
    hi = 0x9F;
  } else if (c == 0xF0) {
    len = 4;
    lo = 0x90;
  } else if (c >= 0xF1 && c <= 0xF3) {
    len = 4;
  } else if (c == 0xF4) {
    len = 4;
    hi = 0x8F;
  } else {
    return 0;
  }
  if (i + len > in.size()) return 0;
  for (std::size_t j = 1; j < len; ++j) {
    const auto b = static_cast<unsigned char>(in[i + j]);
    if (b < (j == 1 ? lo : 0x80) || b > (j == 1 ? hi : 0xBF)) return 0;
  }
  return len;
}

}  // namespace

std::string EscapedText(std::string_view in, std::size_t maxCharacters) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  std::size_t characters = 0;
  std::size_t i = 0;
  while (i < in.size()) {
    if (++characters > maxCharacters) {
      out += "...";
      break;
    }
    const auto c = static_cast<unsigned char>(in[i]);
    const std::size_t len = SequenceLength(in, i);
    // C1 controls (U+0080-U+009F) are as unprintable as C0 ones.
    const bool c1 = len == 2 && c == 0xC2 && static_cast<unsigned char>(in[i + 1]) < 0xA0;
    if (len == 0 || (len == 1 && (c < 0x20 || c == 0x7F)) || c1) {
      out += "\\x";
      out.push_back(kDigits[c >> 4]);
      out.push_back(kDigits[c & 0x0F]);
      ++i;
      continue;
    }
    out.append(in.substr(i, len));
    i += len;
  }
  return out;
}

std::string ValidUtf8(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  std::size_t i = 0;
  const std::size_t n = in.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(in[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    std::size_t len = 0;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
    } else if (c == 0xE0) {
      len = 3;
      lo = 0xA0;  // no overlong forms
    } else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) {
      len = 3;
    } else if (c == 0xED) {
      len = 3;
      hi = 0x9F;  // no surrogates
    } else if (c == 0xF0) {
      len = 4;
      lo = 0x90;
    } else if (c >= 0xF1 && c <= 0xF3) {
      len = 4;
    } else if (c == 0xF4) {
      len = 4;
      hi = 0x8F;  // nothing above U+10FFFF
    } else {
      out += "\xEF\xBF\xBD";  // U+FFFD
      ++i;
      continue;
    }
    std::size_t j = 1;
    for (; j < len && i + j < n; ++j) {
      const auto b = static_cast<unsigned char>(in[i + j]);
      const bool ok = j == 1 ? (b >= lo && b <= hi) : (b >= 0x80 && b <= 0xBF);
      if (!ok) break;
    }
    if (j == len) {
      out.append(in.substr(i, len));
    } else {
      out += "\xEF\xBF\xBD";  // U+FFFD
    }
    i += j;
  }
  return out;
}

int ParseDecimal(std::string_view text, long& value) {
  constexpr std::size_t kMaxCharacters = 1024;
  value = 0;
  if (CountCharacters(text, kMaxCharacters) > kMaxCharacters) return -1;

  // strtol: blanks, one sign, digits; the value saturates at the long range.
  std::size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  const std::size_t firstDigit = i;
  constexpr unsigned long kMaxMagnitude = static_cast<unsigned long>(LONG_MAX) + 1;
  unsigned long magnitude = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    const auto digit = static_cast<unsigned long>(text[i] - '0');
    if (magnitude > (kMaxMagnitude - digit) / 10) {
      magnitude = kMaxMagnitude + 1;  // beyond every long: stays pinned
    } else {
      magnitude = magnitude * 10 + digit;
    }
    ++i;
  }
  if (i == firstDigit) {
    // No digits: strtol consumes nothing, so all of a non-empty text is left over.
    return text.empty() ? 0 : 1;
  }
  if (negative) {
    value = magnitude >= kMaxMagnitude ? LONG_MIN : -static_cast<long>(magnitude);
  } else {
    value =
        magnitude > static_cast<unsigned long>(LONG_MAX) ? LONG_MAX : static_cast<long>(magnitude);
  }
  return i == text.size() ? 0 : 1;
}

std::string DottedQuad(std::span<const std::uint8_t, 4> octets) {
  std::string text;
  for (std::size_t k = 0; k < octets.size(); ++k) {
    if (k > 0) text.push_back('.');
    text.append(std::to_string(octets[k]));
  }
  return text;
}

std::string JoinNames(std::span<const std::string> names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

}  // namespace qm
