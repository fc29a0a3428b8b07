// What the main window's own files share; nothing else includes this.
#pragma once

#include <QCoreApplication>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace qm {
class ScalableImage;
}

namespace qm::window {

// An engine text for a message box: its lines end with CR LF, as the box's
// texts (and their translations' keys) do.
inline std::string BoxText(std::string_view text) {
  std::string box;
  box.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) box.push_back('\r');
    box.push_back(text[i]);
  }
  return box;
}

// A text of the window in the user's language; English without a catalogue.
inline QString Tr(const char* text) { return QCoreApplication::translate("MainWindow", text); }

// Where the reader filter goes: beside "Find Reader Devices", above the
// right edge of the reader list (dialog units).
inline constexpr int kFilterX = 450, kFilterY = 7, kFilterCx = 70, kFilterCy = 14;
// At the smallest height the parameter area still shows this much below
// "Set Network Configuration" (dialog units); only the hints under it need
// scrolling.
inline constexpr int kBelowSetCy = 4;

// The logo drawn for logical size shown at ratio, with its line below the
// product name in the user's language.
QPixmap LogoPixmap(const ScalableImage& logo, QSize shown, qreal ratio);

// The user's setting of the search ranges, as the user typed them.
inline constexpr const char* kRangesSetting = "search/ranges";
// A range error of the command line's wording ("--range X ...") as the
// window's: the range is typed into a field, not given as an option.
std::string WindowRangeError(std::string error);
// The ranges of a text that separates them with blanks or commas.
std::vector<std::string> RangeTexts(const std::string& text);

}  // namespace qm::window
