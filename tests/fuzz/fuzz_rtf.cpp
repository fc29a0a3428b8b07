// libFuzzer target: the help viewer's RTF reader on any bytes. Every input
// must give a document whose texts are valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "help/rtf_reader.h"

namespace {

bool IsValidUtf8(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t len = 0;
    if (c < 0x80) {
      len = 1;
    } else if ((c & 0xE0) == 0xC0 && c >= 0xC2) {
      len = 2;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
    } else if ((c & 0xF8) == 0xF0 && c <= 0xF4) {
      len = 4;
    }
    if (len == 0 || i + len > s.size()) return false;
    for (std::size_t j = 1; j < len; ++j) {
      if ((static_cast<unsigned char>(s[i + j]) & 0xC0) != 0x80) return false;
    }
    i += len;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const qm::rtf::Document doc = qm::rtf::ParseRtf(input);
  for (const qm::rtf::Paragraph& paragraph : doc.paragraphs) {
    const qm::rtf::Paragraph plain = paragraph.WithoutBullet();
    for (const qm::rtf::Run& run : plain.runs) {
      if (!IsValidUtf8(run.text) || !IsValidUtf8(run.font)) std::abort();
      if (run.halfPoints < 1) std::abort();
    }
  }
  return 0;
}
