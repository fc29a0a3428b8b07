// libFuzzer target: the help viewer's RTF reader on any bytes. Every input
// must give a document whose texts are valid UTF-8 and whose sizes are sane.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_checks.h"
#include "gui/data/rtf_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const qm::rtf::Document doc = qm::rtf::ParseRtf(input);
  std::size_t lines = 0;
  for (const qm::rtf::Paragraph& paragraph : doc.paragraphs) {
    QM_FUZZ_CHECK(qm::fuzz::IsUtf8(paragraph.Text()));
    const qm::rtf::Paragraph plain = paragraph.WithoutBullet();
    QM_FUZZ_CHECK(plain.Text().size() <= paragraph.Text().size());
    for (const qm::rtf::Run& run : plain.runs) {
      QM_FUZZ_CHECK(qm::fuzz::IsUtf8(run.text) && qm::fuzz::IsUtf8(run.font));
      QM_FUZZ_CHECK(run.halfPoints >= 1);
    }
    lines += 1;
  }
  const std::string text = doc.PlainText();
  QM_FUZZ_CHECK(qm::fuzz::IsUtf8(text));
  std::size_t newlines = 0;
  for (const char c : text) newlines += c == '\n';
  QM_FUZZ_CHECK(newlines >= lines);
  return 0;
}
