// A small RTF reader: enough of RTF for the built-in user guide (paragraphs,
// alignment, indents, bold, italic, underline, sizes, fonts, bullets and the
// usual escapes). Any byte string gives a defined document; nothing recurses.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::rtf {

enum class Align { Left, Center, Right, Justify };

// The font family class of a \fonttbl entry (\froman, \fswiss, ...).
enum class FontKind { Unknown, Roman, Swiss, Modern, Script, Decor, Tech };

struct Run {
  std::string text;  // UTF-8; '\t' for \tab, '\n' for \line
  bool bold = false;
  bool italic = false;
  bool underline = false;
  int halfPoints = 24;  // \fs
  std::string font;     // family name from \fonttbl, "" when unknown
  FontKind fontKind = FontKind::Unknown;
};

struct Paragraph {
  Align align = Align::Left;
  int leftIndent = 0;   // twips (\li)
  int firstIndent = 0;  // twips (\fi), relative to leftIndent
  bool bullet = false;  // the text starts with a bullet (U+2022)
  std::vector<Run> runs;

  std::string Text() const;
  // The paragraph without its leading bullet and the blanks or tab after it.
  Paragraph WithoutBullet() const;
};

struct Document {
  std::vector<Paragraph> paragraphs;

  // Paragraph texts, each followed by '\n'.
  std::string PlainText() const;
};

// Group nesting kept as real groups; deeper groups are read as if their braces
// were absent.
inline constexpr int kMaxGroupDepth = 256;

Document ParseRtf(std::string_view rtf);

// Hands text over the way a rich-text control's stream-in callback receives
// it: calls of at most requestSize bytes each (a size below 1 counts as 1),
// in order, until a call that delivers 0 bytes. Every call, the last one too,
// goes to sink and writes "Callback: BufferSize:%d BytesWritten:%d\n" to
// TraceDebug. Returns the number of calls.
int StreamChunks(std::string_view text, int requestSize,
                 const std::function<void(std::string_view chunk)>& sink);

// Decodes one code page 1252 byte to its Unicode code point (U+FFFD for the
// five bytes 1252 leaves undefined).
char32_t Cp1252ToUnicode(unsigned char byte);

}  // namespace qm::rtf
