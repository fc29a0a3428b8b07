/*
 * Turns RTF bytes into paragraphs of styled runs in one forward pass. Read splits the input into
 * braces, control sequences and plain bytes; formatting and the current destination live on a
 * stack with one state per open group. Decoded characters end up in Put, which drops them, adds
 * them to a font name or appends them to the current run, and EndParagraph moves the finished
 * paragraph into the document. The fallback count, a waiting surrogate and the font entry being
 * read sit outside the stack, so the methods must reset them at the right moments. Runs copy their
 * font's name when they start, so the font table has to come before the text.
 */
#include "gui/data/rtf_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>

#include "base/trace.h"

namespace qm::rtf {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr int kDefaultHalfPoints = 24;
constexpr int kMaxHalfPoints = 3276;  // 1,638 pt, the largest size word processors accept
constexpr int kMaxIndent = 31680;     // 22 inches in twips
constexpr int kMaxSkip = 255;
// A longer word is emptied and so matches nothing, but it is still consumed together with its
// parameter.
constexpr std::size_t kMaxWordLength = 32;
constexpr std::size_t kMaxFontName = 255;
constexpr std::string_view kBulletUtf8 = "\xE2\x80\xA2";

// Code page 1252 differs from Latin-1 only in 0x80-0x9F.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,  // 88-8F
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,  // 98-9F
};

// Destinations whose content is never shown.
constexpr std::array<std::string_view, 48> kSkippedDestinations = {
    "author",    "buptim",    "colortbl",   "comment",      "company",
    "creatim",   "datastore", "doccomm",    "docvar",       "fldinst",
    "filetbl",   "footer",    "footerf",    "footerl",      "footerr",
    "footnote",  "generator", "header",     "headerf",      "headerl",
    "headerr",   "info",      "keywords",   "latentstyles", "listoverridetable",
    "listtable", "mmathPr",   "nonshppict", "object",       "operator",
    "pgdsctbl",  "pict",      "pn",         "printim",      "private",
    "revtbl",    "revtim",    "rsidtbl",    "stylesheet",   "subject",
    "tc",        "template",  "themedata",  "title",        "txe",
    "userprops", "xe",        "xmlnstbl",
};

// Lone surrogates and values past U+10FFFF become U+FFFD, which keeps the output valid UTF-8. For
// example U+2022 gives E2 80 A2.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool IsAlpha(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

int HexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Limits the value while it is still 64 bits wide; narrowing first could wrap a huge parameter
// into a plausible one.
int Clamp(long long v, int lo, int hi) {
  return static_cast<int>(std::clamp<long long>(v, lo, hi));
}

struct CharState {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool hidden = false;
  int halfPoints = kDefaultHalfPoints;
  int font = -1;  // -1: the document's default font (\deff)
};

struct ParaState {
  Align align = Align::Left;
  int leftIndent = 0;
  int firstIndent = 0;
};

enum class Dest { Text, Skip, FontTable };

struct GroupState {
  CharState chr;
  ParaState para;
  Dest dest = Dest::Text;
  int uc = 1;  // characters that follow a \u as its fallback
};

struct FontEntry {
  std::string name;
  FontKind kind = FontKind::Unknown;
};

class Reader {
 public:
  // The base state stands for text outside any group. It is never popped, so State() has an
  // element to return even with unbalanced braces.
  explicit Reader(std::string_view in) : in_(in) { stack_.emplace_back(); }

  Document Read() {
    while (pos_ < in_.size()) {
      const auto c = static_cast<unsigned char>(in_[pos_]);
      switch (c) {
        case '{':
          ++pos_;
          skip_ = 0;
          OpenGroup();
          break;
        case '}':
          ++pos_;
          skip_ = 0;
          CloseGroup();
          break;
        case '\\':
          ReadControl();
          break;
        case '\r':
        case '\n':
          ++pos_;  // line ends of the file are not text
          break;
        default:
          ++pos_;
          if (skip_ > 0) {
            --skip_;
          } else {
            Emit(c < 0x80 ? char32_t{c} : Decode8Bit(c));
          }
          break;
      }
    }
    // Flushing comes before the test because it can add the paragraph's only run.
    FlushSurrogate();
    if (!paragraph_.runs.empty()) EndParagraph();
    return std::move(doc_);
  }

 private:
  GroupState& State() { return stack_.back(); }

  void OpenGroup() {
    // Done before the stack changes, so the replacement character gets the formatting of the group
    // where the surrogate was read.
    FlushSurrogate();
    // The base state plus 256 groups makes 257 entries; a brace beyond that is only counted, and
    // its formatting acts on the enclosing group.
    if (stack_.size() > static_cast<std::size_t>(kMaxGroupDepth)) {
      ++flattened_;  // read on as if this brace were absent
      return;
    }
    stack_.push_back(stack_.back());
  }

  void CloseGroup() {
    FlushSurrogate();
    // Flattened groups are the innermost ones, so their closing braces are counted off before a
    // real group is popped.
    if (flattened_ > 0) {
      --flattened_;
      return;
    }
    if (stack_.size() <= 1) return;  // unbalanced: nothing to close
    // Keeps an entry whose name lacks the final semicolon. After a semicolon this call finds
    // nothing pending and stores nothing.
    if (State().dest == Dest::FontTable) CommitFont();
    stack_.pop_back();
  }

  void ReadControl() {
    ++pos_;  // the backslash
    if (pos_ >= in_.size()) return;
    const auto c = static_cast<unsigned char>(in_[pos_]);
    if (IsAlpha(c)) {
      ReadWord();
      return;
    }
    ++pos_;
    if (c == '\'') {
      int value = -1;
      // Both digits must be present. If either is missing or not hex, neither is consumed, so
      // "\'zz" leaves "zz" to be read as text.
      if (pos_ + 1 < in_.size()) {
        const int hi = HexValue(static_cast<unsigned char>(in_[pos_]));
        const int lo = HexValue(static_cast<unsigned char>(in_[pos_ + 1]));
        if (hi >= 0 && lo >= 0) {
          value = hi * 16 + lo;
          pos_ += 2;
        }
      }
      // An escape counts as one fallback character, which is why its digits are consumed before
      // this test.
      if (skip_ > 0) {
        --skip_;
        return;
      }
      if (value >= 0) Emit(Decode8Bit(static_cast<unsigned char>(value)));
      return;
    }
    if (skip_ > 0) {
      --skip_;
      return;
    }
    switch (c) {
      case '{':
      case '}':
      case '\\':
        Emit(c);
        break;
      case '~':
        Emit(0x00A0);
        break;
      case '_':
        Emit(0x2011);
        break;
      case '*':
        // Marks only this group's state, so "{\*\foo x}y" gives just "y".
        State().dest = Dest::Skip;
        break;
      case '\r':
      case '\n':
        // A backslash before a line end means the same as \par.
        EndParagraph();
        break;
      default:
        break;  // \- \: \| and unknown symbols show nothing
    }
  }

  void ReadWord() {
    const std::size_t start = pos_;
    while (pos_ < in_.size() && IsAlpha(static_cast<unsigned char>(in_[pos_]))) ++pos_;
    std::string_view word = in_.substr(start, pos_ - start);
    if (word.size() > kMaxWordLength) word = {};  // no such word
    bool hasParam = false;
    long long param = 0;
    bool negative = false;
    // A minus sign belongs to the word only when a digit follows; in "\b-x" it stays text.
    if (pos_ < in_.size() && in_[pos_] == '-' && pos_ + 1 < in_.size() &&
        IsDigit(static_cast<unsigned char>(in_[pos_ + 1]))) {
      negative = true;
      ++pos_;
    }
    while (pos_ < in_.size() && IsDigit(static_cast<unsigned char>(in_[pos_]))) {
      hasParam = true;
      // Stops growing past 2^40, so no run of digits can overflow; the remaining digits are still
      // consumed.
      if (param < (1LL << 40)) param = param * 10 + (in_[pos_] - '0');
      ++pos_;
    }
    if (negative) param = -param;
    // Just one space is taken; a second one is text.
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;  // the delimiter belongs to the word

    if (word == "bin") {
      // Binary data follows; it must not be read as RTF, whatever it holds.
      const auto n = static_cast<std::size_t>(std::max<long long>(param, 0));
      // Runs before the fallback test, so binary data is jumped over even when the word itself is
      // skipped. The minimum keeps pos_ from passing the end of the input.
      pos_ += std::min(n, in_.size() - pos_);
    }
    if (skip_ > 0) {
      --skip_;
      return;
    }
    HandleWord(word, hasParam, param);
  }

  void HandleWord(std::string_view w, bool hasParam, long long param) {
    GroupState& st = State();
    // \b and \b1 switch on, \b0 switches off.
    const bool on = !hasParam || param != 0;
    if (w == "fonttbl") {
      st.dest = Dest::FontTable;
      fontNum_ = -1;
      fontName_.clear();
      fontKind_ = FontKind::Unknown;
      return;
    }
    if (std::find(kSkippedDestinations.begin(), kSkippedDestinations.end(), w) !=
        kSkippedDestinations.end()) {
      st.dest = Dest::Skip;
      return;
    }
    if (w == "deff") {
      deff_ = Clamp(param, -1, 1 << 30);
      return;
    }
    if (w == "uc") {
      st.uc = Clamp(param, 0, kMaxSkip);
      return;
    }
    if (w == "u") {
      EmitUnicode(param);
      skip_ = st.uc;
      return;
    }
    if (st.dest == Dest::FontTable) {
      if (w == "f") {
        // Inside the table \f opens a new entry instead of selecting a font, so an entry still
        // pending is stored first.
        CommitFont();
        fontNum_ = Clamp(param, -1, 1 << 30);
      } else if (w == "froman") {
        fontKind_ = FontKind::Roman;
      } else if (w == "fswiss") {
        fontKind_ = FontKind::Swiss;
      } else if (w == "fmodern") {
        fontKind_ = FontKind::Modern;
      } else if (w == "fscript") {
        fontKind_ = FontKind::Script;
      } else if (w == "fdecor") {
        fontKind_ = FontKind::Decor;
      } else if (w == "ftech") {
        fontKind_ = FontKind::Tech;
      }
      // Leaves for other words too, so nothing in the font table changes text formatting.
      return;
    }
    if (st.dest == Dest::Skip) return;

    // Since \cell gives a tab and \row ends the paragraph, a table row becomes one tab-separated
    // paragraph.
    if (w == "par" || w == "sect" || w == "page" || w == "row") {
      EndParagraph();
    } else if (w == "pard") {
      st.para = ParaState{};
    } else if (w == "plain") {
      st.chr = CharState{};
    } else if (w == "b") {
      st.chr.bold = on;
    } else if (w == "i") {
      st.chr.italic = on;
    } else if (w == "ul") {
      st.chr.underline = on;
    } else if (w == "ulnone") {
      st.chr.underline = false;
    } else if (w == "v") {
      st.chr.hidden = on;
    } else if (w == "fs") {
      // \fs0, a negative size and a bare \fs fall back to 24; \fs5000 becomes 3276.
      st.chr.halfPoints =
          hasParam && param > 0 ? Clamp(param, 1, kMaxHalfPoints) : kDefaultHalfPoints;
    } else if (w == "f") {
      st.chr.font = Clamp(param, -1, 1 << 30);
    } else if (w == "ql") {
      st.para.align = Align::Left;
    } else if (w == "qc") {
      st.para.align = Align::Center;
    } else if (w == "qr") {
      st.para.align = Align::Right;
    } else if (w == "qj") {
      st.para.align = Align::Justify;
    } else if (w == "li") {
      st.para.leftIndent = Clamp(param, -kMaxIndent, kMaxIndent);
    } else if (w == "fi") {
      st.para.firstIndent = Clamp(param, -kMaxIndent, kMaxIndent);
    } else if (w == "tab" || w == "cell") {
      Emit('\t');
    } else if (w == "line") {
      Emit('\n');
    } else if (w == "bullet") {
      Emit(0x2022);
    } else if (w == "emdash") {
      Emit(0x2014);
    } else if (w == "endash") {
      Emit(0x2013);
    } else if (w == "lquote") {
      Emit(0x2018);
    } else if (w == "rquote") {
      Emit(0x2019);
    } else if (w == "ldblquote") {
      Emit(0x201C);
    } else if (w == "rdblquote") {
      Emit(0x201D);
    } else if (w == "emspace") {
      Emit(0x2003);
    } else if (w == "enspace") {
      Emit(0x2002);
    } else if (w == "qmspace") {
      Emit(0x2005);
    }
  }

  // \uN carries a signed 16-bit value; characters above U+FFFF come as a
  // surrogate pair in two \u words.
  void EmitUnicode(long long param) {
    if (param < -32768 || param > 65535) {
      FlushSurrogate();
      Put(kReplacement);
      return;
    }
    // Negative parameters are the upper half of the 16-bit range: -4051 becomes 61485, which is
    // 0xF02D.
    const auto unit = static_cast<char32_t>(param < 0 ? param + 65536 : param);
    // A high half waits for its partner. Fallback characters skipped in between do not flush it,
    // but any other text does.
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      FlushSurrogate();
      highSurrogate_ = unit;
      return;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      if (highSurrogate_ != 0) {
        const char32_t cp = 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (unit - 0xDC00);
        highSurrogate_ = 0;
        Put(cp);
      } else {
        Put(kReplacement);
      }
      return;
    }
    FlushSurrogate();
    Put(unit);
  }

  // Shows a high half that found no partner as U+FFFD, ahead of whatever comes next.
  void FlushSurrogate() {
    if (highSurrogate_ == 0) return;
    highSurrogate_ = 0;
    Put(kReplacement);
  }

  char32_t Decode8Bit(unsigned char byte) {
    // The Symbol font keeps its bullet at 0xB7, where code page 1252 has a middle dot.
    if (byte == 0xB7 && CurrentFont().name == "Symbol") return 0x2022;
    return Cp1252ToUnicode(byte);
  }

  void Emit(char32_t cp) {
    FlushSurrogate();
    Put(cp);
  }

  void Put(char32_t cp) {
    // Drops control characters except the tab and newline that \tab, \cell and \line produce.
    if (cp == 0 || cp == 0x7F || (cp < 0x20 && cp != '\t' && cp != '\n')) return;
    GroupState& st = State();
    switch (st.dest) {
      case Dest::Skip:
        return;
      case Dest::FontTable:
        if (cp == ';') {
          CommitFont();
        } else if (fontName_.size() < kMaxFontName) {
          // The limit is tested before appending, so a name can end up to three bytes over it but
          // never with a cut character.
          AppendUtf8(fontName_, cp);
        }
        return;
      case Dest::Text:
        break;
    }
    if (st.chr.hidden) return;
    std::vector<Run>& runs = paragraph_.runs;
    const CharState& f = st.chr;
    const int font = f.font >= 0 ? f.font : deff_;
    // A new run starts only when formatting differs from the last one. Run does not keep the font
    // number, so lastRunFont_ remembers it for this test.
    if (runs.empty() || runs.back().bold != f.bold || runs.back().italic != f.italic ||
        runs.back().underline != f.underline || runs.back().halfPoints != f.halfPoints ||
        lastRunFont_ != font) {
      Run run;
      run.bold = f.bold;
      run.italic = f.italic;
      run.underline = f.underline;
      run.halfPoints = f.halfPoints;
      const FontEntry& entry = FontByNumber(font);
      run.font = entry.name;
      run.fontKind = entry.kind;
      runs.push_back(std::move(run));
      lastRunFont_ = font;
    }
    AppendUtf8(runs.back().text, cp);
  }

  const FontEntry& FontByNumber(int number) const {
    // Static because the function returns a reference; an unknown number gets an empty name and
    // FontKind::Unknown.
    static const FontEntry kNone;
    const auto it = fonts_.find(number);
    return it == fonts_.end() ? kNone : it->second;
  }

  const FontEntry& CurrentFont() const {
    const int font = stack_.back().chr.font;
    return FontByNumber(font >= 0 ? font : deff_);
  }

  // Stores the pending entry under its number, replacing an earlier one, if it has a number and a
  // name that is not blank. Clearing everything afterwards lets a semicolon and a closing brace
  // both call it.
  void CommitFont() {
    const auto first = fontName_.find_first_not_of(" \t");
    const auto last = fontName_.find_last_not_of(" \t");
    if (fontNum_ >= 0 && first != std::string::npos) {
      fonts_[fontNum_] = FontEntry{fontName_.substr(first, last - first + 1), fontKind_};
    }
    fontName_.clear();
    fontNum_ = -1;
    fontKind_ = FontKind::Unknown;
  }

  void EndParagraph() {
    FlushSurrogate();
    // Needed although HandleWord filters \par itself: a backslash before a line end and the end of
    // the input arrive here from any destination.
    if (State().dest != Dest::Text) return;
    // Read at the end of the paragraph, so an alignment or indent set halfway through applies to
    // all of it.
    const ParaState& p = State().para;
    paragraph_.align = p.align;
    paragraph_.leftIndent = p.leftIndent;
    paragraph_.firstIndent = p.firstIndent;
    const std::string text = paragraph_.Text();
    // Only spaces may come before the bullet; a leading tab means the paragraph is not marked.
    const auto start = text.find_first_not_of(' ');
    paragraph_.bullet =
        start != std::string::npos && text.compare(start, kBulletUtf8.size(), kBulletUtf8) == 0;
    doc_.paragraphs.push_back(std::move(paragraph_));
    paragraph_ = Paragraph{};
    lastRunFont_ = -2;
  }

  // Not owned: the caller's bytes must outlive Read(). The finished document holds its own
  // strings.
  std::string_view in_;
  std::size_t pos_ = 0;
  std::vector<GroupState> stack_;
  int flattened_ = 0;
  int skip_ = 0;
  char32_t highSurrogate_ = 0;
  int deff_ = 0;
  std::map<int, FontEntry> fonts_;
  int fontNum_ = -1;
  std::string fontName_;
  FontKind fontKind_ = FontKind::Unknown;
  Paragraph paragraph_;
  // -2 matches no font, because the number compared with it is at least -1.
  int lastRunFont_ = -2;
  Document doc_;
};

}  // namespace

std::string Paragraph::Text() const {
  std::string text;
  for (const Run& run : runs) text += run.text;
  return text;
}

// The stage carries over from run to run, as bullet, tab and text often differ in formatting. Runs
// "•" and "\tText" become an empty run, which is removed, and "Text".
Paragraph Paragraph::WithoutBullet() const {
  Paragraph out = *this;
  out.bullet = false;
  if (!bullet) return out;
  // 0: blanks before the bullet, 1: the bullet, 2: blanks and tabs after it.
  int stage = 0;
  for (Run& run : out.runs) {
    std::size_t cut = 0;
    while (cut < run.text.size() && stage < 3) {
      const char c = run.text[cut];
      if (stage == 0 && c == ' ') {
        ++cut;
      } else if (stage <= 1 && run.text.compare(cut, kBulletUtf8.size(), kBulletUtf8) == 0) {
        cut += kBulletUtf8.size();
        stage = 2;
      } else if (stage == 2 && (c == ' ' || c == '\t')) {
        ++cut;
      } else {
        stage = 3;
      }
    }
    run.text.erase(0, cut);
    // Text has been reached, so later runs keep their leading blanks.
    if (stage == 3) break;
  }
  std::erase_if(out.runs, [](const Run& run) { return run.text.empty(); });
  return out;
}

std::string Document::PlainText() const {
  std::string text;
  for (const Paragraph& paragraph : paragraphs) {
    text += paragraph.Text();
    text += '\n';
  }
  return text;
}

Document ParseRtf(std::string_view rtf) { return Reader(rtf).Read(); }

int StreamChunks(std::string_view text, int requestSize,
                 const std::function<void(std::string_view chunk)>& sink) {
  // A size of 0 would end at once with nothing delivered, and a negative one would turn into a
  // huge unsigned count.
  const int request = std::max(requestSize, 1);
  int calls = 0;
  for (;;) {
    // Cuts by bytes, so a UTF-8 character may be split between two chunks. "abcde" with size 2
    // arrives as "ab", "cd", "e" and an empty chunk: four calls.
    const std::size_t n = std::min(static_cast<std::size_t>(request), text.size());
    const std::string_view chunk = text.substr(0, n);
    text.remove_prefix(n);
    if (sink) sink(chunk);
    TraceDebug("Callback: BufferSize:%d BytesWritten:%d\n", request, static_cast<int>(n));
    ++calls;
    if (n == 0) return calls;
  }
}

char32_t Cp1252ToUnicode(unsigned char byte) {
  // 0x95 reads index 21, U+2022; bytes outside this range equal their code point.
  if (byte >= 0x80 && byte <= 0x9F) return kCp1252High[byte - 0x80];
  return byte;
}

}  // namespace qm::rtf
