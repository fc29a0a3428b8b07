/*
 * Builds a fixed-size dialog with an Exit button and a text view, then loads an RTF document into
 * the view, all within the constructor. The layout comes first and shrinks on a small screen, so a
 * load that fails afterwards still leaves a complete, empty dialog. The file's bytes up to the
 * first zero go through StreamChunks and ParseRtf to FillDocument, which turns paragraphs and runs
 * into Qt blocks, lists and formatted text.
 */
#include "gui/help_dialog.h"

#include <QCoreApplication>
#include <QFile>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <string_view>

#include "gui/data/rtf_reader.h"
#include "gui/dialog_units.h"
#include "gui/screen_fit.h"

// The guide lives in a static library; naming its resource keeps the linker
// from dropping it.
static void InitHelpResource() { Q_INIT_RESOURCE(help); }

namespace qm {

namespace {

const QString kBuiltInGuide = QStringLiteral(":/help/userguide.rtf");
// Read by the HelpDialog constructor, so a change affects only dialogs created after it.
QString g_documentPath = kBuiltInGuide;

// The size of each read of the stream, as a rich-text control asks for it.
constexpr int kStreamRequest = 4096;
constexpr int kListIndentTwips = 360;

Qt::Alignment ToQt(rtf::Align align) {
  switch (align) {
    case rtf::Align::Center:
      return Qt::AlignHCenter;
    case rtf::Align::Right:
      return Qt::AlignRight;
    case rtf::Align::Justify:
      return Qt::AlignJustify;
    case rtf::Align::Left:
      break;
  }
  return Qt::AlignLeft;
}

QFont::StyleHint ToQt(rtf::FontKind kind) {
  switch (kind) {
    case rtf::FontKind::Roman:
      return QFont::Serif;
    case rtf::FontKind::Swiss:
      return QFont::SansSerif;
    case rtf::FontKind::Modern:
      return QFont::Monospace;
    case rtf::FontKind::Script:
      return QFont::Cursive;
    case rtf::FontKind::Decor:
      return QFont::Decorative;
    case rtf::FontKind::Tech:
    case rtf::FontKind::Unknown:
      break;
  }
  return QFont::AnyStyle;
}

QTextCharFormat CharFormat(const rtf::Run& run) {
  QTextCharFormat format;
  format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
  format.setFontItalic(run.italic);
  format.setFontUnderline(run.underline);
  // RTF gives sizes in half points: 25 is 12.5 points, hence the division by 2.0.
  format.setFontPointSize(run.halfPoints / 2.0);
  if (!run.font.empty()) format.setFontFamilies(QStringList{QString::fromStdString(run.font)});
  // Where the named font is missing the kind picks a like one.
  format.setFontStyleHint(ToQt(run.fontKind));
  return format;
}

QString ToQt(const std::string& text) {
  QString out = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  // insertText() would start a new block at a line feed; a line separator breaks the line within
  // the same paragraph.
  out.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
  return out;
}

void FillDocument(QTextDocument* document, const rtf::Document& source, double pxPerTwip) {
  document->clear();
  document->setIndentWidth(kListIndentTwips * pxPerTwip);
  QTextCursor cursor(document);
  QTextList* list = nullptr;
  bool first = true;
  for (const rtf::Paragraph& original : source.paragraphs) {
    // The copy supplies the text and the layout; the bullet flag and the list indent are still
    // read from the original.
    const rtf::Paragraph paragraph = original.WithoutBullet();
    QTextBlockFormat block;
    block.setAlignment(ToQt(paragraph.align));
    // A bulleted paragraph gets its indent from the list format below; margins set here would add
    // to it.
    if (!original.bullet) {
      block.setLeftMargin(paragraph.leftIndent * pxPerTwip);
      block.setTextIndent(paragraph.firstIndent * pxPerTwip);
    }
    const QTextCharFormat blockChar =
        paragraph.runs.empty() ? QTextCharFormat() : CharFormat(paragraph.runs.front());
    // A cleared document still holds one empty block. The first paragraph takes it over, as
    // inserting another would leave a blank line at the top.
    if (first) {
      cursor.setBlockFormat(block);
      cursor.setBlockCharFormat(blockChar);
      first = false;
    } else {
      cursor.insertBlock(block, blockChar);
    }
    if (original.bullet) {
      // A bullet becomes a list item, its marker drawn in the indent as the
      // document's hanging indent would.
      if (list != nullptr) {
        list->add(cursor.block());
      } else {
        QTextListFormat format;
        format.setStyle(QTextListFormat::ListDisc);
        // Turns twips into a list level of at least 1: 720 / 360 gives level 2, and an indent of 0
        // gives level 1. The first bullet of a run decides for the whole list, since later ones
        // are added to it whatever their indent.
        format.setIndent(std::max(
            1, static_cast<int>(
                   std::lround(static_cast<double>(original.leftIndent) / kListIndentTwips))));
        list = cursor.createList(format);
      }
    } else {
      // Any plain paragraph ends the list, so the next bullet starts a new one with its own level.
      list = nullptr;
    }
    for (const rtf::Run& run : paragraph.runs) cursor.insertText(ToQt(run.text), CharFormat(run));
  }
}

}  // namespace

void SetHelpDocumentPathForTesting(const QString& path) {
  g_documentPath = path.isEmpty() ? kBuiltInGuide : path;
}

HelpDialog::HelpDialog(QWidget* owner) : QDialog(owner) {
  // A static local runs its initializer once per process, at the first dialog and before the guide
  // is opened below.
  static const bool resourceReady = (InitHelpResource(), true);
  (void)resourceReady;

  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setWindowTitle(QCoreApplication::translate("HelpDialog", "Quillmere - Help"));
  setWindowIcon(QIcon(QStringLiteral(":/icons/quillmere.png")));
  setObjectName(QStringLiteral("IDD_HELP"));
  const DialogUnits du(font());

  // Created first so it is first in the tab order and takes the focus.
  auto* exitButton = new QPushButton(QCoreApplication::translate("HelpDialog", "Exit"), this);
  exitButton->setObjectName(QStringLiteral("IDC_HELP_EXIT"));
  exitButton->setGeometry(du.Rect(162, 314, 50, 14));
  // Zero is QDialog::Rejected, the same result as closing with Esc.
  connect(exitButton, &QPushButton::clicked, this, [this] { done(0); });

  auto* view = new QTextBrowser(this);
  view->setObjectName(QStringLiteral("IDC_HELP_TEXT"));
  view->setGeometry(du.Rect(8, 8, 356, 296));
  view->setReadOnly(true);
  view->setOpenLinks(false);
  view->setUndoRedoEnabled(false);
  view->setTabChangesFocus(true);
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The guide is for reading: no selection highlight is shown.
  QPalette palette = view->palette();
  palette.setBrush(QPalette::Highlight, Qt::transparent);
  palette.setBrush(QPalette::HighlightedText, palette.brush(QPalette::Text));
  view->setPalette(palette);

  // On a screen too small for it at this scale, the guide's view gives up
  // width and height and Exit moves up with it, so that all of it is on the
  // screen; the view scrolls.
  const QSize wanted = du.Size(379, 344);
  QSize size = wanted;
  const QSize room = RoomOnScreen(owner);
  // An invalid room leaves the wanted size. The lower bound of 120 by 80 units wins even over a
  // smaller screen, and keeps the view's size positive: 356 - (379 - 120) = 97 units wide and 296
  // - (344 - 80) = 32 high.
  if (room.isValid()) size = wanted.boundedTo(room).expandedTo(du.Size(120, 80));
  if (size != wanted) {
    const QSize less = wanted - size;
    view->resize(view->size() - less);
    // Exit moves up by as much as the view loses in height, so the gap between them stays the
    // same.
    exitButton->move((size.width() - exitButton->width()) / 2, exitButton->y() - less.height());
  }
  setFixedSize(size);
  setTabOrder(exitButton, view);
  exitButton->setFocus();

  // Runs inside the constructor, so the caller gets the dialog only after the box is closed. The
  // messages are merely marked for translation where they are passed in; the lookup happens here.
  auto fail = [this, owner](const char* message) {
    QMessageBox box(QMessageBox::NoIcon, QCoreApplication::translate("HelpDialog", "Error"),
                    QCoreApplication::translate("HelpDialog", message), QMessageBox::Ok,
                    owner != nullptr ? owner : this);
    FitCaption(box);
    box.exec();
  };

  QFile file(g_documentPath);
  if (!file.exists()) {
    fail(QT_TRANSLATE_NOOP("HelpDialog", "Could not find resource"));
    return;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    fail(QT_TRANSLATE_NOOP("HelpDialog", "Could not load resource"));
    return;
  }
  // The string view taken below points into this array, which must stay alive and unchanged until
  // the text has been streamed.
  QByteArray bytes;
  try {
    bytes = file.readAll();
  } catch (const std::bad_alloc&) {
    fail(QT_TRANSLATE_NOOP("HelpDialog", "Could not allocate memeory for resource"));
    return;
  }
  // readAll() returns what it got without reporting a failure, so a partial read shows only in the
  // file's error state.
  if (file.error() != QFileDevice::NoError) {
    fail(QT_TRANSLATE_NOOP("HelpDialog", "Could not load resource"));
    return;
  }
  // The document ends at its first zero byte, whatever follows.
  std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  // Without a zero byte find() returns npos, and substr() then keeps the whole text.
  text = text.substr(0, text.find('\0'));
  std::string streamed;
  rtf::StreamChunks(text, kStreamRequest,
                    [&streamed](std::string_view chunk) { streamed.append(chunk); });
  // A twip is 1/1440 inch: at 96 dpi that is 0.067 pixels, which makes the list step of 360 twips
  // 24 pixels wide.
  FillDocument(view->document(), rtf::ParseRtf(streamed), view->logicalDpiX() / 1440.0);
  view->moveCursor(QTextCursor::Start);
  view->verticalScrollBar()->setValue(0);
}

}  // namespace qm
