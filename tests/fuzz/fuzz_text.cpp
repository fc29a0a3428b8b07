// libFuzzer target: the text helpers and the field parsers. ParseDecimal is
// checked against strtol, which it stands in for; the UTF-8 helpers must
// never hand on an ill-formed or split sequence.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_checks.h"
#include "engine/parsers.h"
#include "base/text.h"

namespace {

using namespace qm;

void Decimal(const std::string& text) {
  long value = 0;
  const int result = ParseDecimal(text, value);
  QM_FUZZ_CHECK(result >= -1 && result <= 1);
  // strtol stops at a zero byte; below 1,025 bytes no text is too long.
  if (text.size() > 1024 || text.find('\0') != std::string::npos) return;
  QM_FUZZ_CHECK(result != -1);
  char* end = nullptr;
  errno = 0;
  const long expected = std::strtol(text.c_str(), &end, 10);
  const bool consumedAll = end == text.c_str() + text.size();
  if (text.empty()) {
    QM_FUZZ_CHECK(result == 0 && value == 0);
  } else {
    QM_FUZZ_CHECK(result == ((consumedAll && end != text.c_str()) ? 0 : 1));
    QM_FUZZ_CHECK(value == expected);
  }
}

void Octet(const std::string& text) {
  std::uint8_t octet = 77;
  const int result = ParseOctet(text, &octet);
  QM_FUZZ_CHECK(result >= -1 && result <= 3);
  QM_FUZZ_CHECK(ParseOctet(text, nullptr) == -1);
  long value = 0;
  const int decimal = ParseDecimal(text, value);
  if (result == 0) {
    QM_FUZZ_CHECK(decimal == 0 && !text.empty() && value == octet);
  } else {
    QM_FUZZ_CHECK(octet == 77);  // untouched on failure
  }
}

void Quad(const std::string& text) {
  std::array<std::uint8_t, 4> o{};
  const int result = ParseDottedQuad(text, &o[0], &o[1], &o[2], &o[3]);
  QM_FUZZ_CHECK(result >= 0 && result <= 5);
  QM_FUZZ_CHECK(ParseDottedQuad(text, &o[0], &o[1], nullptr, &o[3]) == -1);
  if (result == 0) {
    // The canonical text of what was read reads back the same.
    const std::string canonical = DottedQuad(o);
    std::array<std::uint8_t, 4> again{};
    QM_FUZZ_CHECK(ParseDottedQuad(canonical, &again[0], &again[1], &again[2], &again[3]) == 0);
    QM_FUZZ_CHECK(again == o);
  }
}

void Utf8(const std::string& text, std::size_t maxBytes) {
  const std::string valid = ValidUtf8(text);
  QM_FUZZ_CHECK(fuzz::IsUtf8(valid));
  QM_FUZZ_CHECK(ValidUtf8(valid) == valid);
  if (fuzz::IsUtf8(text)) QM_FUZZ_CHECK(valid == text);

  const std::string_view cut = CutUtf8(text, maxBytes);
  QM_FUZZ_CHECK(cut.size() <= maxBytes || cut.size() == text.size());
  QM_FUZZ_CHECK(cut == std::string_view(text).substr(0, cut.size()));
  if (text.size() <= maxBytes) QM_FUZZ_CHECK(cut.size() == text.size());
  // A well-formed text loses at most one sequence and stays well-formed.
  const std::string_view validCut = CutUtf8(valid, maxBytes);
  QM_FUZZ_CHECK(fuzz::IsUtf8(validCut));
  QM_FUZZ_CHECK(validCut.size() + 3 >= std::min(maxBytes, valid.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string whole(reinterpret_cast<const char*>(data), size);
  Decimal(whole);
  Octet(whole);
  Quad(whole);
  // For the UTF-8 helpers the first byte is the cut length, the rest the text.
  if (size > 0) Utf8(whole.substr(1), data[0] % 41);
  return 0;
}
