/*
 * Feeds small RTF texts, random bytes and the real user guide to ParseRtf and checks the Document
 * that comes back: paragraphs with alignment, indents and bullets, each holding runs of equally
 * formatted text. Plain text expectations sit in one parameter table, while formatting has tests
 * of its own. StreamChunks is tested apart from the parser, through the chunks it hands to a
 * callback and the trace lines it writes. The guide tests read the file from the source tree and
 * parse it anew for each test.
 */
#include "gui/data/rtf_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "base/trace.h"

namespace qm::rtf {
namespace {

// The lead byte gives the length of a sequence and the bytes after it must have the form 10xxxxxx.
// For C3 A9, 0xC3 >> 5 is 6, so the length is 2, and 0xA9 & 0xC0 is 0x80, so the pair passes. A
// lone 0x95 matches no lead pattern, gets length 0 and fails.
bool IsValidUtf8(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t len = c < 0x80           ? 1
                      : (c >> 5) == 0x6  ? 2
                      : (c >> 4) == 0xE  ? 3
                      : (c >> 3) == 0x1E ? 4
                                         : 0;
    // A sequence cut off by the end of the string fails here, which also keeps s[i + j] below
    // within range.
    if (len == 0 || i + len > s.size()) return false;
    for (std::size_t j = 1; j < len; ++j) {
      if ((static_cast<unsigned char>(s[i + j]) & 0xC0) != 0x80) return false;
    }
    i += len;
  }
  return true;
}

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores.
struct TextCase {
  const char* name;
  std::string rtf;
  std::string text;  // Document::PlainText()
};

class RtfText : public testing::TestWithParam<TextCase> {};

TEST_P(RtfText, GivesTheExpectedText) {
  const Document doc = ParseRtf(GetParam().rtf);
  EXPECT_EQ(doc.PlainText(), GetParam().text);
  EXPECT_TRUE(IsValidUtf8(doc.PlainText()));
}

// Ten thousand nested groups around one letter, without an \rtf1 header. A parser that called
// itself for each brace would need as many stack frames.
const std::string kDeep = std::string(10000, '{') + "x" + std::string(10000, '}');

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfText,
    testing::Values(
        TextCase{"Plain", R"({\rtf1\ansi plain text})", "plain text\n"},
        TextCase{"Paragraphs", R"({\rtf1 one\par two\par})", "one\ntwo\n"},
        TextCase{"LastParagraphWithoutPar", R"({\rtf1 one\par two})", "one\ntwo\n"},
        TextCase{"WordDelimiterIsEaten", R"({\rtf1\b0  two blanks})", " two blanks\n"},
        TextCase{"LineEndsOfTheFileAreNoText", "{\\rtf1 a\r\nb\nc}", "abc\n"},
        TextCase{"Escapes", R"({\rtf1 \{ \} \\ x})", "{ } \\ x\n"},
        TextCase{"Cp1252Letter", R"({\rtf1 caf\'e9})", "caf\xC3\xA9\n"},
        TextCase{"Cp1252Quotes", R"({\rtf1 \'93q\'94 \'80 \'95})",
                 "\xE2\x80\x9Cq\xE2\x80\x9D \xE2\x82\xAC \xE2\x80\xA2\n"},
        TextCase{"Cp1252Undefined", R"({\rtf1 \'81})", "\xEF\xBF\xBD\n"},
        TextCase{"BadHexIsDropped", R"({\rtf1 a\'zzb\'4})", "azzb4\n"},
        TextCase{"RawHighByteIsCp1252", "{\\rtf1 caf\xE9}", "caf\xC3\xA9\n"},
        TextCase{"UnicodeSkipsFallback", R"({\rtf1 \u8226?x})", "\xE2\x80\xA2x\n"},
        TextCase{"UnicodeNegative", R"({\rtf1 \u-3913?})", "\xEF\x82\xB7\n"},
        TextCase{"UnicodeSurrogatePair", R"({\rtf1 \u-10179?\u-8704?})", "\xF0\x9F\x98\x80\n"},
        TextCase{"UnicodeLoneSurrogate", R"({\rtf1 \u-8704?a})",
                 "\xEF\xBF\xBD"
                 "a\n"},
        TextCase{"UcTwo", R"({\rtf1\uc2\u233 xyz})", "\xC3\xA9z\n"},
        TextCase{"UcZero", R"({\rtf1\uc0\u233 x})", "\xC3\xA9x\n"},
        TextCase{"UcSkipsAnEscapeAsOne", R"({\rtf1 \u233\'e9x})", "\xC3\xA9x\n"},
        TextCase{"UcSkipStopsAtBrace", R"({\rtf1\uc3{\u233}x})", "\xC3\xA9x\n"},
        TextCase{"UcIsScoped", R"({\rtf1{\uc0\u233}\u233 ?x})", "\xC3\xA9\xC3\xA9x\n"},
        TextCase{"TabAndLine", R"({\rtf1 a\tab b\line c})", "a\tb\nc\n"},
        TextCase{"NamedCharacters", R"({\rtf1\bullet\emdash\lquote\rquote\ldblquote\rdblquote})",
                 "\xE2\x80\xA2\xE2\x80\x94\xE2\x80\x98\xE2\x80\x99\xE2\x80\x9C\xE2\x80\x9D\n"},
        TextCase{"IgnoredDestinations",
                 R"({\rtf1{\fonttbl{\f0\froman Times;}}{\colortbl;\red0\green0\blue0;})"
                 R"({\stylesheet{\s0 Normal;}}{\info{\title T}{\author A}}{\*\generator G;})"
                 R"({\header H}{\pict 0123abcd}{\*\unknown u}text})",
                 "text\n"},
        TextCase{"ParInIgnoredDestination", R"({\rtf1{\*\x a\par b}c})", "c\n"},
        TextCase{"HiddenText", R"({\rtf1 a{\v hidden}b})", "ab\n"},
        TextCase{"BinaryDataIsSkipped", "{\\rtf1{\\pict\\bin4 }{}}}x}", "x\n"},
        TextCase{"ExtraClosingBraces", R"({\rtf1 a}}}b{)", "ab\n"},
        TextCase{"MissingClosingBraces", R"({\rtf1 {{{a)", "a\n"},
        TextCase{"DeepNesting", kDeep, "x\n"}, TextCase{"TrailingBackslash", "{\\rtf1 a\\", "a\n"},
        TextCase{"OverlongWordIsUnknown", "{\\rtf1 \\" + std::string(40, 'b') + " x}", "x\n"},
        TextCase{"HugeParameter", R"({\rtf1\fs99999999999999999999 a\li-99999999999 b})", "ab\n"},
        TextCase{"NotRtfAtAll", "just words", "just words\n"}, TextCase{"Empty", "", ""},
        TextCase{"ZeroBytesAreNoText", std::string("{\\rtf1 a\0b}", 11), "ab\n"}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// Each change of format starts a new run, so eight letters give eight runs. The closing brace
// drops the italic and underline set inside the group, which is why f has neither although no
// control word turns them off.
TEST(RtfFormat, BoldItalicUnderlineToggleAndGroupsRestore) {
  const Document doc = ParseRtf(R"({\rtf1 a\b b\b0 c{\i d\ul e}f\ul g\ulnone h})");
  ASSERT_EQ(doc.paragraphs.size(), 1u);
  struct Want {
    const char* text;
    bool bold, italic, underline;
  };
  const std::vector<Want> want = {{"a", false, false, false}, {"b", true, false, false},
                                  {"c", false, false, false}, {"d", false, true, false},
                                  {"e", false, true, true},   {"f", false, false, false},
                                  {"g", false, false, true},  {"h", false, false, false}};
  const auto& runs = doc.paragraphs[0].runs;
  // The loop below indexes runs by the positions in want, so a different count has to end the test
  // here.
  ASSERT_EQ(runs.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(want[i].text);
    EXPECT_EQ(runs[i].text, want[i].text);
    EXPECT_EQ(runs[i].bold, want[i].bold);
    EXPECT_EQ(runs[i].italic, want[i].italic);
    EXPECT_EQ(runs[i].underline, want[i].underline);
  }
}

// The sizes are in half-points: 24, the size of a run before any \fs, is 12 points. The \panose
// group nested in the font entry must not leak into the name Arial.
TEST(RtfFormat, SizesFontsAndPlain) {
  const Document doc = ParseRtf(
      R"({\rtf1\deff0{\fonttbl{\f0\froman\fcharset0 Times New Roman;}{\f1\fswiss{\*\panose 0}Arial;}})"
      R"(a\fs32\b b\f1\fs16 c\plain d\fs0 e})");
  ASSERT_EQ(doc.paragraphs.size(), 1u);
  const auto& runs = doc.paragraphs[0].runs;
  // Five letters give four runs, because \fs0 changes nothing and so e joins the run of d.
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].halfPoints, 24);
  EXPECT_EQ(runs[0].font, "Times New Roman");
  EXPECT_EQ(runs[0].fontKind, FontKind::Roman);
  EXPECT_EQ(runs[1].halfPoints, 32);
  EXPECT_TRUE(runs[1].bold);
  EXPECT_EQ(runs[2].text, "c");
  EXPECT_EQ(runs[2].halfPoints, 16);
  EXPECT_EQ(runs[2].font, "Arial");
  EXPECT_EQ(runs[2].fontKind, FontKind::Swiss);
  // \plain goes back to the default font and size; \fs0 is no size.
  EXPECT_EQ(runs[3].text, "de");
  EXPECT_FALSE(runs[3].bold);
  EXPECT_EQ(runs[3].halfPoints, 24);
  EXPECT_EQ(runs[3].font, "Times New Roman");
}

// Here only the semicolons separate the fonts. The blank before the second one is trimmed from the
// name, and \f3 selects by the declared number, not by the position in the table, where it would
// be the second entry.
TEST(RtfFormat, FontTableWithoutInnerGroups) {
  const Document doc =
      ParseRtf(R"({\rtf1{\fonttbl\f0\fnil Courier;\f3\fmodern Mono Sans ;}\f3 x})");
  ASSERT_EQ(doc.paragraphs.size(), 1u);
  EXPECT_EQ(doc.paragraphs[0].runs[0].font, "Mono Sans");
  EXPECT_EQ(doc.paragraphs[0].runs[0].fontKind, FontKind::Modern);
}

// \pard puts alignment and indents back to their defaults. Without it they carry over to the next
// paragraph, so c and d replace the alignment with a control word of their own. Indents are in
// twips, 1440 to the inch: 720 is half an inch, and a first indent of -360 pulls the first line
// back by a quarter.
TEST(RtfFormat, AlignmentAndIndentsBelongToTheirParagraph) {
  const Document doc = ParseRtf(
      R"({\rtf1\qc a\par\pard\qj b\par\qr c\par\ql d\par\pard\li720\fi-360 e\par\pard f\par})");
  ASSERT_EQ(doc.paragraphs.size(), 6u);
  EXPECT_EQ(doc.paragraphs[0].align, Align::Center);
  EXPECT_EQ(doc.paragraphs[1].align, Align::Justify);
  EXPECT_EQ(doc.paragraphs[2].align, Align::Right);
  EXPECT_EQ(doc.paragraphs[3].align, Align::Left);
  EXPECT_EQ(doc.paragraphs[4].leftIndent, 720);
  EXPECT_EQ(doc.paragraphs[4].firstIndent, -360);
  EXPECT_EQ(doc.paragraphs[5].align, Align::Left);
  EXPECT_EQ(doc.paragraphs[5].leftIndent, 0);
}

TEST(RtfFormat, BulletsFromEscapesUnicodeAndListText) {
  const Document doc = ParseRtf(R"({\rtf1{\fonttbl{\f0 Times;}{\f1 Symbol;}})"
                                R"(\'95\tab one\par)"
                                R"({\pntext\f1\'b7\tab}two\par)"
                                R"( \u8226?\tab {\b three}\par )"
                                R"(four \'95\par})");
  ASSERT_EQ(doc.paragraphs.size(), 4u);
  EXPECT_TRUE(doc.paragraphs[0].bullet);
  EXPECT_TRUE(doc.paragraphs[1].bullet);
  EXPECT_TRUE(doc.paragraphs[2].bullet);
  // A bullet character counts only at the start of a paragraph. This one stands at the end, so it
  // stays part of the text when WithoutBullet() is applied.
  EXPECT_FALSE(doc.paragraphs[3].bullet);
  EXPECT_EQ(doc.paragraphs[0].WithoutBullet().Text(), "one");
  EXPECT_EQ(doc.paragraphs[1].WithoutBullet().Text(), "two");
  const Paragraph three = doc.paragraphs[2].WithoutBullet();
  // The marker and its tab are gone without leaving an empty run, and the remaining text keeps its
  // bold.
  ASSERT_EQ(three.runs.size(), 1u);
  EXPECT_EQ(three.runs[0].text, "three");
  EXPECT_TRUE(three.runs[0].bold);
  EXPECT_EQ(doc.paragraphs[3].WithoutBullet().Text(), "four \xE2\x80\xA2");
}

TEST(RtfRobustness, RandomBytesGiveValidText) {
  // The fixed seed makes each run of the test use the same inputs, so a failure can be repeated.
  // The standard fixes the numbers this generator gives, and the plain % keeps library-specific
  // distributions out of it.
  std::mt19937 random(12345);
  const std::string alphabet = "{}\\'*abuc0123456789- \r\n\x95\xff";
  for (int round = 0; round < 300; ++round) {
    std::string input;
    const int length = static_cast<int>(random() % 400);
    for (int i = 0; i < length; ++i) {
      // Even rounds use arbitrary bytes. Odd rounds draw from braces, backslashes, digits and a
      // few letters, which form groups, escapes and control words far more often than arbitrary
      // bytes do.
      input += round % 2 == 0 ? static_cast<char>(random() & 0xFF)
                              : alphabet[random() % alphabet.size()];
    }
    const Document doc = ParseRtf(input);
    for (const Paragraph& p : doc.paragraphs) {
      for (const rtf::Run& r : p.runs) {
        ASSERT_TRUE(IsValidUtf8(r.text)) << input;
      }
    }
  }
}

// The group around x lies past kMaxGroupDepth, yet its bold must still reach x. The closing braces
// have to be matched as well, so that y is read as text of the same paragraph.
TEST(RtfRobustness, FormattingInsideTooDeepGroupsIsFlattened) {
  std::string input = "{\\rtf1 ";
  for (int i = 0; i < kMaxGroupDepth + 10; ++i) input += "{";
  input += "\\b x";
  for (int i = 0; i < kMaxGroupDepth + 10; ++i) input += "}";
  input += "y}";
  const Document doc = ParseRtf(input);
  ASSERT_EQ(doc.paragraphs.size(), 1u);
  EXPECT_EQ(doc.paragraphs[0].Text(), "xy");
  EXPECT_TRUE(doc.paragraphs[0].runs[0].bold);
}

// ---- Stream-in ----

TEST(StreamChunks, DeliversEverythingInRequestSizedCallsThenAnEmptyOne) {
  std::vector<std::string> trace;
  SetTraceSinkForTesting([&](std::string_view line) { trace.emplace_back(line); });
  struct Case {
    std::string text;
    int request;
    std::vector<std::string> chunks;
  };
  // The number of calls is the number of full or partial chunks plus one empty call. Ten bytes at
  // 4 give 4, 4, 2 and 0; eight bytes give 4, 4 and 0, with no short chunk in between. An empty
  // text gives just the empty call.
  const std::vector<Case> cases = {
      {"abcdefghij", 4, {"abcd", "efgh", "ij", ""}},
      {"abcdefgh", 4, {"abcd", "efgh", ""}},
      {"abc", 4096, {"abc", ""}},
      {"", 4096, {""}},
      {"ab", 0, {"a", "b", ""}},  // a request below 1 counts as 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + "/" + std::to_string(c.request));
    trace.clear();
    std::vector<std::string> chunks;
    const int calls = StreamChunks(c.text, c.request,
                                   [&](std::string_view chunk) { chunks.emplace_back(chunk); });
    EXPECT_EQ(chunks, c.chunks);
    EXPECT_EQ(calls, static_cast<int>(c.chunks.size()));
    ASSERT_EQ(trace.size(), c.chunks.size());
    // The trace shows the size in use, not the one passed in, so a request of 0 is logged as 1.
    const int request = std::max(c.request, 1);
    for (std::size_t i = 0; i < trace.size(); ++i) {
      // Each call writes one line, the empty one too, with BytesWritten:0. Only the end of the
      // line is compared, because it begins with the time of day, whose form the pattern below
      // checks.
      const std::string want = "Callback: BufferSize:" + std::to_string(request) +
                               " BytesWritten:" + std::to_string(c.chunks[i].size()) + "\n";
      EXPECT_TRUE(trace[i].ends_with(want)) << trace[i];
      EXPECT_TRUE(
          std::regex_search(trace[i], std::regex("^[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}: ")));
    }
  }
  // The sink refers to the local trace vector, so it must not stay installed once the test is
  // over.
  SetTraceSinkForTesting({});
}

// ---- The built-in user guide ----

std::string ReadGuide() {
  // The path starts from this source file as the compiler was given it, so the source tree must be
  // in place when the test runs. Binary mode keeps the CR LF pairs that a test below looks for. If
  // the file cannot be opened, the result is an empty string.
  const std::filesystem::path here = std::filesystem::path(__FILE__).parent_path();
  std::ifstream in(here / "../../resources/help/userguide.rtf", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class UserGuide : public testing::Test {
 protected:
  // A fatal failure in SetUp() keeps the test body from running, so a guide that was not found is
  // reported once instead of as many missing paragraphs.
  void SetUp() override {
    source_ = ReadGuide();
    ASSERT_FALSE(source_.empty());
    doc_ = ParseRtf(source_);
  }
  // Index of the first paragraph whose text is exactly text.
  std::size_t Find(const std::string& text) const {
    // When nothing matches, the test is marked as failed but goes on, and the result is one past
    // the last index. Callers must compare it with the paragraph count before they use it as an
    // index.
    for (std::size_t i = 0; i < doc_.paragraphs.size(); ++i) {
      if (doc_.paragraphs[i].Text() == text) return i;
    }
    ADD_FAILURE() << "no paragraph " << text;
    return doc_.paragraphs.size();
  }
  // A paragraph without runs counts as not bold; all_of alone would return true for it.
  static bool AllBold(const Paragraph& p) {
    return !p.runs.empty() &&
           std::all_of(p.runs.begin(), p.runs.end(), [](const rtf::Run& r) { return r.bold; });
  }

  std::string source_;
  Document doc_;
};

TEST_F(UserGuide, IsSevenBitRtfWithCrLfInCodePage1252AndTimes) {
  for (char c : source_) ASSERT_LT(static_cast<unsigned char>(c), 0x80);
  for (std::size_t i = 0; i < source_.size(); ++i) {
    if (source_[i] == '\n') {
      // i > 0 is tested first, so a line feed as the very first byte fails without a read before
      // the string.
      ASSERT_TRUE(i > 0 && source_[i - 1] == '\r') << "at " << i;
    }
  }
  EXPECT_TRUE(source_.starts_with("{\\rtf1\\ansi\\ansicpg1252"));
  EXPECT_NE(source_.find("Times New Roman"), std::string::npos);
  EXPECT_NE(source_.find("\\'95"), std::string::npos);  // bullets as escapes
  EXPECT_NE(source_.find("\\'a9"), std::string::npos);  // the copyright sign too
}

TEST_F(UserGuide, HasItsSectionsInOrderWithTheirEmphasis) {
  const std::size_t title = Find("Quillmere");
  ASSERT_LT(title, doc_.paragraphs.size());
  const Paragraph& t = doc_.paragraphs[title];
  EXPECT_EQ(t.align, Align::Center);
  EXPECT_TRUE(AllBold(t));
  // 32 half-points are 16 points; the main headings below use 28, which is 14 points.
  EXPECT_EQ(t.runs[0].halfPoints, 32);
  EXPECT_EQ(t.runs[0].font, "Times New Roman");

  const std::vector<std::string> order = {
      "FIND NETWORK ADAPTERS", "FIND READER DEVICES", "SETTING NETWORK CONFIGURATION",
      "DHCP/BootP/AutoIP",     "Static IP Address",   "Setting the Network Parameters",
      "Tips and Tricks"};
  // Starting from the title and demanding a strictly larger index each time proves the order of
  // the headings. Find() gives the first match, so a heading's exact text must not appear as an
  // earlier paragraph.
  std::size_t previous = title;
  for (const std::string& heading : order) {
    SCOPED_TRACE(heading);
    const std::size_t at = Find(heading);
    ASSERT_LT(at, doc_.paragraphs.size());
    EXPECT_GT(at, previous);
    EXPECT_TRUE(AllBold(doc_.paragraphs[at]));
    previous = at;
  }
  for (const char* heading :
       {"FIND NETWORK ADAPTERS", "FIND READER DEVICES", "SETTING NETWORK CONFIGURATION"}) {
    EXPECT_EQ(doc_.paragraphs[Find(heading)].runs[0].halfPoints, 28) << heading;
  }

  // Four justified 12-point introduction paragraphs, then three bullets.
  std::vector<const Paragraph*> intro;
  std::vector<const Paragraph*> bullets;
  // Paragraphs that are empty, or neither bulleted nor justified, are passed over, so layout lines
  // between the title and the first heading do not disturb the counts.
  for (std::size_t i = title + 1; i < Find("FIND NETWORK ADAPTERS"); ++i) {
    const Paragraph& p = doc_.paragraphs[i];
    if (p.Text().empty()) continue;
    if (p.bullet) {
      bullets.push_back(&p);
    } else if (p.align == Align::Justify) {
      intro.push_back(&p);
      EXPECT_EQ(p.runs[0].halfPoints, 24);
    }
  }
  EXPECT_EQ(intro.size(), 4u);
  ASSERT_EQ(bullets.size(), 3u);
  EXPECT_NE(bullets[0]->Text().find("Find Local Network Adapters"), std::string::npos);
  EXPECT_NE(bullets[1]->Text().find("Discover the Readers"), std::string::npos);
  EXPECT_NE(bullets[2]->Text().find("Enter Network Parameter(s)"), std::string::npos);

  // The closing line: centred, smaller, sans-serif, with a copyright sign.
  const Paragraph* closing = nullptr;
  // Each paragraph with text replaces the one before, so the last one remains and blank paragraphs
  // at the end of the file do not matter.
  for (const Paragraph& p : doc_.paragraphs) {
    if (!p.Text().empty()) closing = &p;
  }
  ASSERT_NE(closing, nullptr);
  EXPECT_EQ(closing->align, Align::Center);
  EXPECT_LT(closing->runs[0].halfPoints, 24);
  EXPECT_EQ(closing->runs[0].fontKind, FontKind::Swiss);
  EXPECT_NE(closing->Text().find("Copyright \xC2\xA9"), std::string::npos);
}

TEST_F(UserGuide, InstructionVerbsAreBoldAndQuotedNamesItalic) {
  int verbs = 0;
  std::vector<std::string> quoted;
  const std::regex verb("\\b(Press|Select)\\b");
  for (const Paragraph& p : doc_.paragraphs) {
    for (std::size_t i = 0; i < p.runs.size(); ++i) {
      const rtf::Run& r = p.runs[i];
      if (std::regex_search(r.text, verb)) {
        ++verbs;
        EXPECT_TRUE(r.bold) << r.text;
        // The whole run must be the verb. A bold run that also took in a blank or the next word
        // would fail here.
        EXPECT_TRUE(r.text == "Press" || r.text == "Select") << r.text;
      }
      // A change of format starts a new run, so the quotes around an italic name are in the
      // neighbouring runs. The two assertions on i make sure that both neighbours exist before
      // they are read.
      if (r.italic) {
        // An italic name stands within single quotes.
        ASSERT_GT(i, 0u);
        ASSERT_LT(i + 1, p.runs.size());
        EXPECT_TRUE(p.runs[i - 1].text.ends_with("'")) << r.text;
        EXPECT_TRUE(p.runs[i + 1].text.starts_with("'")) << r.text;
        quoted.push_back(r.text);
      }
    }
  }
  // Without a minimum, a guide in which the pattern matched nothing would pass the checks in the
  // loop.
  EXPECT_GE(verbs, 6);
  for (const char* name : {"Find Network Adapters", "Find Reader Devices",
                           "Set Network Configuration", "Clear Gateway", "Message Logging..."}) {
    EXPECT_NE(std::find(quoted.begin(), quoted.end(), name), quoted.end()) << name;
  }
  const std::string text = doc_.PlainText();
  EXPECT_NE(text.find("169.254.x.x"), std::string::npos);
  EXPECT_NE(text.find("Help menu"), std::string::npos);
}

TEST_F(UserGuide, ArrivesWholeThroughSmallRequests) {
  // This sink drops the trace lines, which would otherwise come once for each chunk of the guide.
  SetTraceSinkForTesting([](std::string_view) {});
  std::string streamed;
  std::vector<std::size_t> sizes;
  const int calls = StreamChunks(source_, 1000, [&](std::string_view chunk) {
    streamed.append(chunk);
    sizes.push_back(chunk.size());
  });
  SetTraceSinkForTesting({});
  EXPECT_EQ(streamed, source_);
  // Full 1,000-byte calls, then the rest (1 to 1,000 bytes), then an empty
  // call that ends the stream.
  EXPECT_EQ(calls, static_cast<int>(sizes.size()));
  ASSERT_GE(sizes.size(), 3u);  // the guide is longer than one request
  EXPECT_EQ(sizes.back(), 0u);
  // The entry before the final empty call. A text of 2,500 bytes would give 1000, 1000, 500 and 0,
  // so 500; one of 2,000 bytes would give 1000, 1000 and 0, so a full 1000.
  const std::size_t rest = sizes[sizes.size() - 2];
  EXPECT_GE(rest, 1u);
  EXPECT_LE(rest, 1000u);
  // Leaves out the last two entries, the rest and the empty call.
  for (std::size_t i = 0; i + 2 < sizes.size(); ++i) EXPECT_EQ(sizes[i], 1000u) << i;
}

}  // namespace
}  // namespace qm::rtf
