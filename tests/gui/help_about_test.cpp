// The Help viewer, the About box, the website command and the subnet cheat
// sheet, on the offscreen platform.
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextList>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <functional>
#include <string>
#include <vector>

#include "gui/about_dialog.h"
#include "gui/help_dialog.h"
#include "base/trace.h"
#include "gui/data/cheat_sheet.h"
#include "gui/cheat_sheet_dialog.h"
#include "gui/data/about_info.h"
#include "gui/dialog_units.h"
#include "gui/screen_fit.h"

namespace {

// Calls handle with each modal dialog that comes up while run() runs (once
// per dialog), so modal code can be driven from the test. False when run()
// was still in a modal loop after a generous while: every modal window is
// then closed, so that the test fails instead of hanging.
[[nodiscard]] bool WithModals(const std::function<void()>& run,
                              const std::function<void(QWidget*)>& handle) {
  // The dialog handled last. The poll keeps firing while that dialog stays open, so without this
  // the handler would run again every few milliseconds. It is set before handle() is called, so a
  // handler that spins the event loop itself does not re-enter for the same dialog.
  QWidget* last = nullptr;
  QTimer poll;
  // The timer fires inside the nested event loop of the modal dialog, which is what lets the test
  // act while run() is still blocked in exec().
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal == last || !modal->isVisible()) return;
    last = modal;
    handle(modal);
  });
  bool gaveUp = false;
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, [&] {
    gaveUp = true;
    // Polling stops first, so a dialog that comes to the front as the others close is no longer
    // passed to the handler.
    poll.stop();
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (!window->isVisible() || !window->isModal()) continue;
      // reject() ends a dialog's exec() with a result; a modal window that is no QDialog can only
      // be closed.
      if (auto* dialog = qobject_cast<QDialog*>(window)) {
        dialog->reject();
      } else {
        window->close();
      }
    }
  });
  poll.start();
  deadline.start(30000);
  run();
  poll.stop();
  deadline.stop();
  // True says only that the deadline did not strike. When run() shows no modal window the handler
  // is never called and the result is still true, so callers check what their handler recorded.
  return !gaveUp;
}

// Finds the first block whose whole text equals the given text; a heading inside a longer
// paragraph does not match. Without a match the returned block is invalid, so callers test
// isValid() before they read its format.
QTextBlock FindBlock(QTextDocument* doc, const QString& text) {
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
    if (b.text() == text) return b;
  }
  return {};
}

// Only the first run of equal formatting is looked at; a change of font later in the block goes
// unnoticed.
QTextCharFormat FirstFormat(const QTextBlock& block) {
  return block.begin().fragment().charFormat();
}

}  // namespace

// Stands in for the browser. QDesktopServices calls the handler by slot name with the URL, so
// open() has to stay a slot that takes a QUrl.
class UrlCatcher : public QObject {
  Q_OBJECT
 public slots:
  void open(const QUrl& url) { urls.push_back(url); }

 public:
  std::vector<QUrl> urls;
};

// QtTest runs each private slot as a test, once per row where a slot of the same name ending in
// _data supplies rows. The dialogs' child widgets are found by object name, so renaming one in the
// dialog breaks the lookups here.
class HelpAboutTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs after each test function and each data row, also when a check has failed and left the
  // function early. Both settings outlive a test: a leftover path would give later viewers the
  // wrong guide, and a leftover sink would write to a vector that is gone.
  void cleanup() {
    qm::SetHelpDocumentPathForTesting({});
    qm::SetTraceSinkForTesting({});
  }

  // Every dialog on the screen's available area, whatever the scale:
  // gui_help_about_test_at_2 runs this again on a 1920 x 1080 screen at 2
  // (960 x 540 logical pixels), where the help viewer is taller than the
  // screen at its template size.
  void dialogsFitTheScreen() {
    const QSize room = qm::RoomOnScreen(nullptr);
    QVERIFY(room.isValid());
    // The comparison is with the text "2", so a run started with "2.0" would be taken for one at
    // scale 1.
    const bool atTwo = qEnvironmentVariable("QT_SCALE_FACTOR") == QStringLiteral("2");
    // A missing child counts as not within. geometry() is relative to the child's parent, so the
    // test is meaningful for direct children of the dialog.
    auto within = [](const QWidget* dialog, const char* child) {
      const auto* widget = dialog->findChild<QWidget*>(QString::fromLatin1(child));
      return widget != nullptr && dialog->rect().contains(widget->geometry());
    };

    qm::HelpDialog help(nullptr);
    QVERIFY(help.width() <= room.width() && help.height() <= room.height());
    QVERIFY(within(&help, "IDC_HELP_EXIT"));
    QVERIFY(within(&help, "IDC_HELP_TEXT"));
    // Turns template units into pixels using the dialog's own font, so the expected size follows
    // the font in use.
    const qm::DialogUnits du(help.font());
    // The template's size where it fits, which it does at 1 on this screen.
    if (!atTwo) QCOMPARE(help.size(), du.Size(379, 344));
    if (atTwo) QVERIFY(help.height() < du.Y(344));

    qm::AboutDialog about(nullptr);
    QVERIFY(about.width() <= room.width() && about.height() <= room.height());

    QSize sheetSize;
    QVERIFY(WithModals([] { qm::OnSubnetCheatSheet(nullptr); },
                       [&](QWidget* sheet) {
                         sheetSize = sheet->size();
                         static_cast<QDialog*>(sheet)->accept();
                       }));
    QVERIFY(sheetSize.width() <= room.width() && sheetSize.height() <= room.height());

    // A box with a short text is as wide as its caption needs in a bold
    // title bar with its buttons, so "Network Parameters" is not cut.
    const QString caption = QStringLiteral("Network Parameters Not Changed");
    QMessageBox box(QMessageBox::Warning, caption, QStringLiteral("No."), QMessageBox::Ok);
    qm::FitCaption(box);
    box.show();
    QFont bold = QApplication::font("QMdiSubWindowTitleBar");
    bold.setBold(true);
    // Strictly wider, because the title bar's buttons need room beside the caption.
    QVERIFY(box.width() > QFontMetrics(bold).horizontalAdvance(caption));
    QVERIFY(box.width() <= room.width());
  }

  void helpViewerShowsTheGuide() {
    // The dialog is neither shown nor executed here, so everything checked below has to be in
    // place when the constructor returns.
    qm::HelpDialog dlg(nullptr);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Quillmere - Help"));
    auto* view = dlg.findChild<QTextBrowser*>(QStringLiteral("IDC_HELP_TEXT"));
    auto* exit = dlg.findChild<QPushButton*>(QStringLiteral("IDC_HELP_EXIT"));
    QVERIFY(view != nullptr);
    QVERIFY(exit != nullptr);
    QCOMPARE(exit->text(), QStringLiteral("Exit"));
    // The dialog's own focusWidget() names the child that takes the focus once the window is
    // active, so this works on a hidden dialog.
    QCOMPARE(dlg.focusWidget(), exit);
    QVERIFY(view->isReadOnly());
    QCOMPARE(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    QTextDocument* doc = view->document();
    const QTextBlock title = doc->firstBlock();
    QCOMPARE(title.text(), QStringLiteral("Quillmere"));
    QVERIFY(title.blockFormat().alignment() & Qt::AlignHCenter);
    QCOMPARE(FirstFormat(title).fontWeight(), int(QFont::Bold));
    QCOMPARE(FirstFormat(title).fontPointSize(), 16.0);

    for (const char* heading :
         {"FIND NETWORK ADAPTERS", "FIND READER DEVICES", "SETTING NETWORK CONFIGURATION"}) {
      const QTextBlock block = FindBlock(doc, QString::fromUtf8(heading));
      QVERIFY2(block.isValid(), heading);
      QCOMPARE(FirstFormat(block).fontWeight(), int(QFont::Bold));
      QCOMPARE(FirstFormat(block).fontPointSize(), 14.0);
    }
    // For these lesser headings only the bold face is required; their size is left open.
    for (const char* heading : {"DHCP/BootP/AutoIP", "Static IP Address",
                                "Setting the Network Parameters", "Tips and Tricks"}) {
      const QTextBlock block = FindBlock(doc, QString::fromUtf8(heading));
      QVERIFY2(block.isValid(), heading);
      QCOMPARE(FirstFormat(block).fontWeight(), int(QFont::Bold));
    }

    bool justified = false;
    bool italicName = false;
    // Counts the blocks that belong to a list, not the lists: one list of three items gives 3.
    int bullets = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
      if (b.blockFormat().alignment() & Qt::AlignJustify) justified = true;
      if (b.textList() != nullptr) {
        ++bullets;
        // Bullets have to come from real list formatting. A bullet character (U+2022) at the start
        // of the text would show a second one beside the list's own.
        QVERIFY2(!b.text().startsWith(QChar(0x2022)), qPrintable(b.text()));
      }
      // A fragment is a run of text with one character format. The name matches only when it makes
      // up a whole italic run, so italics spreading into neighbouring words would fail the test.
      for (auto it = b.begin(); !it.atEnd(); ++it) {
        if (it.fragment().text() == QStringLiteral("Find Network Adapters") &&
            it.fragment().charFormat().fontItalic()) {
          italicName = true;
        }
      }
    }
    QVERIFY(justified);
    QVERIFY(italicName);
    QVERIFY(bullets >= 3);
    QVERIFY(view->toPlainText().contains(QStringLiteral("Copyright \u00A9")));
  }

  void helpViewerTextCannotBeChangedAndEachOpeningStartsAtTheTop() {
    // Kept outside the inner scope so that the second viewer can be compared with the first after
    // that one is destroyed.
    QString original;
    {
      qm::HelpDialog dlg(nullptr);
      auto* view = dlg.findChild<QTextBrowser*>(QStringLiteral("IDC_HELP_TEXT"));
      dlg.show();
      QVERIFY(QTest::qWaitForWindowExposed(&dlg));
      original = view->toPlainText();
      view->setFocus();
      QTest::keyClicks(view, QStringLiteral("typed"));
      QTest::keyClick(view, Qt::Key_Delete);
      QTest::keyClick(view, Qt::Key_Backspace);
      // Gives the paste something to insert; with an empty clipboard the unchanged text would
      // prove nothing.
      QApplication::clipboard()->setText(QStringLiteral("pasted"));
      QTest::keySequence(view, QKeySequence::Paste);
      QCOMPARE(view->toPlainText(), original);
      QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
      view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
      // Makes sure the guide is longer than the view. If it could not scroll, finding the second
      // viewer at 0 would prove nothing.
      QVERIFY(view->verticalScrollBar()->value() > 0);
      dlg.close();
    }
    qm::HelpDialog again(nullptr);
    auto* view = again.findChild<QTextBrowser*>(QStringLiteral("IDC_HELP_TEXT"));
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(view->verticalScrollBar()->value(), 0);
    QCOMPARE(view->toPlainText(), original);
  }

  void helpViewerStreamsTheGuideIn4096BytePieces() {
    std::vector<std::string> trace;
    // The constructor loads the guide, so the sink is needed only around it. It holds a reference
    // to the local vector and is removed as soon as the dialog exists.
    qm::SetTraceSinkForTesting([&](std::string_view line) { trace.emplace_back(line); });
    qm::HelpDialog dlg(nullptr);
    qm::SetTraceSinkForTesting({});
    QFile guide(QStringLiteral(":/help/userguide.rtf"));
    QVERIFY(guide.exists());
    long long total = 0;
    std::vector<int> written;
    for (const std::string& line : trace) {
      const auto at = line.find("Callback: BufferSize:4096 BytesWritten:");
      if (at == std::string::npos) continue;
      // 39 is the length of the searched text, so the number starts right behind it: a line ending
      // in "BytesWritten:812" gives 812. Change the text and the offset together.
      written.push_back(std::stoi(line.substr(at + 39)));
      total += written.back();
    }
    // At least one piece with data and the closing piece of 0 bytes. A guide of 10000 bytes could
    // arrive as 4096, 4096, 1808 and 0, which add up to the file's size.
    QVERIFY(written.size() >= 2);
    QCOMPARE(written.back(), 0);
    for (int n : written) QVERIFY(n <= 4096);
    QCOMPARE(total, guide.size());
  }

  void exitEscapeAndCloseBoxEndTheViewerWithZero_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("exit") << "exit";
    QTest::newRow("escape") << "escape";
    QTest::newRow("close box") << "close";
  }
  void exitEscapeAndCloseBoxEndTheViewerWithZero() {
    QFETCH(QString, how);
    qm::HelpDialog dlg(nullptr);
    // A value the viewer is not expected to return, so the 0 below must come from exec().
    int result = -1;
    QVERIFY2(WithModals([&] { result = dlg.exec(); },
                        [&](QWidget* modal) {
                          if (how == "exit") {
                            QTest::mouseClick(modal->findChild<QPushButton*>("IDC_HELP_EXIT"),
                                              Qt::LeftButton);
                          } else if (how == "escape") {
                            QTest::keyClick(modal, Qt::Key_Escape);
                          } else {
                            modal->close();
                          }
                        }),
             "a modal window stayed open");
    QCOMPARE(result, 0);
  }

  void unreadableGuideIsReportedOnceAndTheViewerOpensEmpty_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");
    // Static, because the folder is deleted with its object and has to exist still when the rows
    // run, after this function has returned.
    static QTemporaryDir folder;  // exists, but cannot be read as a document
    QTest::newRow("missing") << ":/help/missing.rtf"
                             << "Could not find resource";
    QTest::newRow("unreadable") << folder.path() << "Could not load resource";
  }
  void unreadableGuideIsReportedOnceAndTheViewerOpensEmpty() {
    QFETCH(QString, path);
    QFETCH(QString, message);
    // Has to come before the dialog is built, since the constructor reads the guide.
    qm::SetHelpDocumentPathForTesting(path);
    std::vector<QString> texts;
    std::vector<QString> captions;
    // Held by pointer because the dialog is built inside the lambda, where its constructor blocks
    // on the error box, but is used after the lambda has ended.
    std::unique_ptr<qm::HelpDialog> dlg;
    QVERIFY2(WithModals([&] { dlg = std::make_unique<qm::HelpDialog>(nullptr); },
                        [&](QWidget* modal) {
                          auto* box = qobject_cast<QMessageBox*>(modal);
                          // A failing check in here leaves only the lambda, not the test. The box
                          // then stays open until the deadline in WithModals closes it.
                          QVERIFY(box != nullptr);
                          texts.push_back(box->text());
                          captions.push_back(box->windowTitle());
                          QCOMPARE(box->icon(), QMessageBox::NoIcon);
                          box->accept();
                        }),
             "a modal window stayed open");
    QCOMPARE(texts.size(), std::size_t{1});
    QCOMPARE(texts[0], message);
    QCOMPARE(captions[0], QStringLiteral("Error"));
    auto* view = dlg->findChild<QTextBrowser*>(QStringLiteral("IDC_HELP_TEXT"));
    QVERIFY(view->toPlainText().isEmpty());
    // After the error the viewer must still work as a dialog: it opens empty and its button ends
    // it as usual.
    int result = -1;
    QVERIFY2(WithModals([&] { result = dlg->exec(); },
                        [&](QWidget* modal) {
                          QTest::mouseClick(modal->findChild<QPushButton*>("IDC_HELP_EXIT"),
                                            Qt::LeftButton);
                        }),
             "a modal window stayed open");
    QCOMPARE(result, 0);
  }

  void aboutBoxShowsTheVersionLine() {
    qm::AboutDialog dlg(nullptr);
    // The caption ends in a space, and the comparison is exact.
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Quillmere - About "));
    auto* version = dlg.findChild<QLabel*>(QStringLiteral("IDC_VERSION_TEXT"));
    QVERIFY(version != nullptr);
    QCOMPARE(version->text(), QString::fromStdString(qm::AboutVersionLine()));
    // The label either has room for its whole text or reaches to within 20 pixels of the dialog's
    // right edge.
    QVERIFY(version->width() >= version->sizeHint().width() ||
            version->geometry().right() >= dlg.width() - 20);
    auto* ok = dlg.findChild<QPushButton*>(QStringLiteral("IDOK"));
    QVERIFY(ok != nullptr);
    QVERIFY(ok->isDefault());
    QCOMPARE(dlg.focusWidget(), ok);
    bool named = false;
    for (QLabel* label : dlg.findChildren<QLabel*>()) {
      if (label->text() == QStringLiteral("Quillmere")) named = true;
    }
    QVERIFY(named);

    int result = -1;
    QVERIFY2(WithModals([&] { result = dlg.exec(); },
                        [&](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); }),
             "a modal window stayed open");
    QCOMPARE(result, int(QDialog::Rejected));
    // The same dialog is executed a second time. Each WithModals call remembers its own last
    // dialog, so this one is handled again although its address is the same.
    QVERIFY2(WithModals([&] { result = dlg.exec(); },
                        [&](QWidget* modal) {
                          QTest::mouseClick(modal->findChild<QPushButton*>("IDOK"), Qt::LeftButton);
                        }),
             "a modal window stayed open");
    QCOMPARE(result, int(QDialog::Accepted));
  }

  void websiteCommandOpensTheAddress() {
    UrlCatcher catcher;
    const QUrl address(QString::fromStdString(qm::WebsiteAddress()));
    // Takes over the address's scheme for the whole process, so no real browser starts.
    QDesktopServices::setUrlHandler(address.scheme(), &catcher, "open");
    qm::OpenWebsite();
    // Undone before the checks, because a failing one returns at once and would leave the handler
    // pointing at a destroyed catcher.
    QDesktopServices::unsetUrlHandler(address.scheme());
    QCOMPARE(catcher.urls.size(), std::size_t{1});
    QCOMPARE(catcher.urls[0], address);
  }

  // The sheet's template font, whatever the application's font is.
  void cheatSheetUsesEightPointText() {
    const QFont before = QApplication::font();
    QFont large = before;
    large.setPointSize(13);
    // An application font that is clearly not 8 points, so a sheet that merely inherited it would
    // be noticed.
    QApplication::setFont(large);
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QList<int> sizes;
    QVERIFY2(WithModals([&] { qm::OnSubnetCheatSheet(&window); },
                        [&](QWidget* sheet) {
                          sizes << sheet->font().pointSize();
                          for (QLabel* label : sheet->findChildren<QLabel*>()) {
                            sizes << label->font().pointSize();
                          }
                          sheet->close();
                        }),
             "a modal window stayed open");
    // Restored before the checks: a failing one returns at once, and the large font would carry
    // over into the tests that follow.
    QApplication::setFont(before);
    // The sheet itself and its 78 labels.
    QCOMPARE(sizes.size(), 79);
    for (int size : sizes) QCOMPARE(size, 8);
  }

  void cheatSheetOpensCentredAndCloses_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QRect>("owner");
    QTest::newRow("escape") << "escape" << QRect(100, 80, 700, 600);
    QTest::newRow("enter") << "enter" << QRect(100, 80, 700, 600);
    QTest::newRow("return") << "return" << QRect(100, 80, 700, 600);
    QTest::newRow("close box") << "close" << QRect(100, 80, 700, 600);
    QTest::newRow("owner partly off the screen") << "escape" << QRect(-500, -400, 300, 200);
  }
  void cheatSheetOpensCentredAndCloses() {
    QFETCH(QString, how);
    QFETCH(QRect, owner);
    QWidget window;
    window.setGeometry(owner);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QString title;
    QRect sheetFrame;
    QStringList texts;
    bool stillOpenAfterClick = false;
    bool closedByKey = false;
    // The sheet is gone once the command returns, so the handler copies what is needed and the
    // checks follow afterwards.
    QVERIFY2(WithModals([&] { qm::OnSubnetCheatSheet(&window); },
                        [&](QWidget* sheet) {
                          title = sheet->windowTitle();
                          sheetFrame = sheet->frameGeometry();
                          for (QLabel* label : sheet->findChildren<QLabel*>())
                            texts << label->text();
                          // A click on one of the cells must not close the sheet; only the keys
                          // and the close box do.
                          QTest::mouseClick(sheet->findChildren<QLabel*>().value(4),
                                            Qt::LeftButton);
                          stillOpenAfterClick = sheet->isVisible();
                          if (how == "escape") {
                            QTest::keyClick(sheet, Qt::Key_Escape);
                          } else if (how == "enter") {
                            QTest::keyClick(sheet, Qt::Key_Enter);
                          } else if (how == "return") {
                            QTest::keyClick(sheet, Qt::Key_Return);
                          } else {
                            sheet->close();
                          }
                          // Closing hides the sheet at once, so its visibility tells straight
                          // after the key whether the key worked.
                          closedByKey = !sheet->isVisible();
                          if (!closedByKey) sheet->close();  // do not hang the test
                        }),
             "a modal window stayed open");
    QVERIFY(closedByKey);
    QVERIFY(stillOpenAfterClick);
    QCOMPARE(title, QStringLiteral("Subnet Cheat Sheet"));
    QCOMPARE(texts.size(), 78);
    // Labels are listed in the order they were added to the sheet, so the first and last text also
    // pin down that order.
    QCOMPARE(texts.first(), QStringLiteral("# Subnet Bits"));
    QCOMPARE(texts.last(), QStringLiteral("16,777,216"));
    // Centred over the owner: as much of the owner shows (or the sheet
    // overhangs) on one side as on the other. An odd pixel left over goes to
    // the right or bottom when the sheet is the smaller, to the left or top
    // when it is the larger: the halving truncates toward zero.
    const QRect frame = window.frameGeometry();
    // Far gap minus near gap, 0 when centred exactly. An owner 700 wide at 0 with a sheet of 301
    // leaves 399, halved to 199: the near gap is 199, the far gap 700 - 500 = 200, the difference
    // 1.
    auto sidesDiffer = [](int ownerStart, int ownerSize, int sheetStart, int sheetSize) {
      const int nearSide = sheetStart - ownerStart;
      const int farSide = (ownerStart + ownerSize) - (sheetStart + sheetSize);
      return farSide - nearSide;
    };
    // The difference that halving leaves: 700 and 301 give 1. With 300 and 701 the sheet starts at
    // -200, the gaps are -200 and -201, and the difference is -1. The remainder of a negative odd
    // number is -1 in C++, hence the comparison with 0.
    auto leftOver = [](int ownerSize, int sheetSize) {
      const int extra = ownerSize - sheetSize;
      return extra % 2 == 0 ? 0 : (extra > 0 ? 1 : -1);
    };
    QCOMPARE(sidesDiffer(frame.left(), frame.width(), sheetFrame.left(), sheetFrame.width()),
             leftOver(frame.width(), sheetFrame.width()));
    QCOMPARE(sidesDiffer(frame.top(), frame.height(), sheetFrame.top(), sheetFrame.height()),
             leftOver(frame.height(), sheetFrame.height()));
    // It is not pulled onto the screen.
    if (owner.left() < 0) {
      // The owner's centre lies at negative coordinates, so a centred sheet starts below 0
      // whatever its size; one moved onto the screen would not.
      QVERIFY(sheetFrame.left() < 0);
      QVERIFY(sheetFrame.top() < 0);
    }
  }
};

// Supplies main() with a QApplication, which the widgets need, and runs the test class.
QTEST_MAIN(HelpAboutTest)
#include "help_about_test.moc"
