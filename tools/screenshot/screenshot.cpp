// Takes the README's picture of the main window: lists the adapters, finds
// three simulated readers, selects one and saves the window as a PNG. Run it
// inside a private network namespace, on a display (Xvfb will do):
//
//   xvfb-run -a scripts/in-netns.sh build/tools/screenshot/screenshot docs/screenshot.png [DIR]
//
// With DIR it also saves the subnet cheat sheet, the help viewer and the About
// box there. With --shared OUT.png it takes the window with two readers that
// answer from one address, the second of them selected. With --late OUT.png
// it takes the window with six readers of which three answer 800 ms late and
// the last never sends its configuration, one of the late ones selected. With
// --question OUT.png it types 255.255.255.255 for the first reader, clicks Set
// Network Configuration, saves the question that asks first, answers it with
// Escape and checks that nothing was sent.
//
// With --sizes DIR it takes the window twice more: at its default size after
// finding 200 readers (DIR/screenshot-200.png), and maximised at 1.5 scale
// (DIR/screenshot-maximised-1.5.png, taken by a second run of the tool with
// --maximised OUT.png, which sets QT_SCALE_FACTOR=1.5 itself). Give Xvfb a
// 1280 x 800 screen for it:
//
//   shot=build/tools/screenshot/screenshot
//   xvfb-run -a -s "-screen 0 1280x800x24" scripts/in-netns.sh $shot --sizes docs
//
// LANG=de_DE.UTF-8 or LANG=zh_CN.UTF-8 takes the window in that language
// (docs/screenshot-de.png, docs/screenshot-zh_CN.png).
//
// Bare Xvfb has no window manager to maximise the window; then the window is
// given the screen's whole free area instead, as maximising would.
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <functional>

#include "gui/about_dialog.h"
#include "gui/cheat_sheet_dialog.h"
#include "gui/data/resource_ids.h"
#include "gui/help_dialog.h"
#include "gui/list_controls.h"
#include "gui/main_window.h"
#include "gui/qt_front_end.h"
#include "gui/translation.h"
#include "simulator.h"

namespace {

int Fail(const char* what) {
  std::fprintf(stderr, "screenshot: %s\n", what);
  return 1;
}

// Selects a row and clicks it as the user would.
void ClickRow(qm::ReportListView* list, int row) {
  const QRect rect = list->visualRect(list->model()->index(row, 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

enum class Mode { Default, Sizes, Maximised, Shared, Late, Question };

// The maximised picture in a process of its own: the scale is fixed before
// QApplication starts.
bool TakeMaximised(const QString& out) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1.5"));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::ForwardedChannels);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--maximised"), out});
  return child.waitForFinished(120000) && child.exitStatus() == QProcess::NormalExit &&
         child.exitCode() == 0;
}

}  // namespace

int main(int argc, char** argv) {
  Mode mode = Mode::Default;
  if (argc == 3 && std::strcmp(argv[1], "--sizes") == 0) mode = Mode::Sizes;
  if (argc == 3 && std::strcmp(argv[1], "--shared") == 0) mode = Mode::Shared;
  if (argc == 3 && std::strcmp(argv[1], "--late") == 0) mode = Mode::Late;
  if (argc == 3 && std::strcmp(argv[1], "--question") == 0) mode = Mode::Question;
  if (argc == 3 && std::strcmp(argv[1], "--maximised") == 0) {
    mode = Mode::Maximised;
    qputenv("QT_SCALE_FACTOR", "1.5");
  }
  QApplication app(argc, argv);
  // In the desktop's language, as the window is (LANG=de_DE.UTF-8 for the
  // German picture).
  qm::InstallTranslators(app);
  if (argc != 2 && argc != 3) {
    return Fail(
        "usage: screenshot OUT.png [DIALOGS_DIR] | --sizes DIR | --maximised OUT.png | "
        "--shared OUT.png | --late OUT.png | --question OUT.png");
  }
  const QString out = QString::fromLocal8Bit(mode == Mode::Default ? argv[1] : argv[2]);
  QString dialogsDir;
  if (mode == Mode::Default && argc == 3) dialogsDir = QString::fromLocal8Bit(argv[2]);
  if (mode == Mode::Sizes) {
    // Before this run's own readers start: both would answer on the same port.
    if (!TakeMaximised(out + QStringLiteral("/screenshot-maximised-1.5.png"))) {
      return Fail("the maximised picture failed");
    }
  }
  const int readerCount = mode == Mode::Default || mode == Mode::Question ? 3
                          : mode == Mode::Shared                          ? 4
                          : mode == Mode::Late                            ? 6
                                                                          : 200;

  qm::sim::Options options;
  options.readers = qm::sim::MakeReaders(readerCount, "127.0.0.2");
  // The first reader has a fixed configuration, so the picture shows one.
  auto& fixed = options.readers[0].record;
  fixed[0] = 127, fixed[1] = 0, fixed[2] = 0, fixed[3] = 2;
  fixed[6] = 8;
  fixed[12] = 127, fixed[13] = 0, fixed[14] = 0, fixed[15] = 1;
  options.readers[1].extendedVersion = "V1.0.3";
  // Two readers at one address, as after a mistyped address.
  if (mode == Mode::Shared) options.readers[3].address = options.readers[1].address;
  // Readers busy with their own work answer late; one never sends its
  // configuration at all.
  if (mode == Mode::Late) {
    for (int i = 3; i < readerCount; ++i) options.readers[i].replyDelayMs = 800;
    options.readers[readerCount - 1].answersConfiguration = false;
  }
  qm::sim::Simulator simulator(options);
  if (simulator.Start() != 0) return Fail("cannot start the simulated readers");

  qm::MainWindow dialog;
  // The default size whatever the screen; the window would open smaller on
  // one too small for it.
  if (mode != Mode::Maximised) dialog.resize(dialog.sizeHint());
  dialog.show();
  if (!QTest::qWaitForWindowExposed(&dialog)) return Fail("the window does not show");

  auto* adapters = qobject_cast<qm::ReportListView*>(dialog.control(qm::IDC_ADAPTER_LIST));
  auto* devices = qobject_cast<qm::ReportListView*>(dialog.control(qm::IDC_DEVICE_LIST));
  // The operation has ended and the window shows everything it told.
  auto idle = [&] {
    if (dialog.RunningOperation()) return false;
    dialog.frontEnd().Flush();
    return true;
  };

  qobject_cast<QPushButton*>(dialog.control(qm::IDC_FIND_ADAPTERS))->click();
  if (!QTest::qWaitFor([&] { return idle() && adapters->model()->rowCount() > 0; }, 10000)) {
    return Fail("no adapter listed");
  }
  int loopback = -1;
  for (int row = 0; row < adapters->model()->rowCount(); ++row) {
    // The list shows the address with its prefix ("127.0.0.1/8").
    const QString address = adapters->Table()->Text(row, 1);
    if (address == QStringLiteral("127.0.0.1") ||
        address.startsWith(QStringLiteral("127.0.0.1/"))) {
      loopback = row;
    }
  }
  if (loopback < 0) return Fail("no adapter at 127.0.0.1");
  ClickRow(adapters, loopback);

  qobject_cast<QPushButton*>(dialog.control(qm::IDC_FIND_DEVICES))->click();
  QTest::qWait(200);
  if (!QTest::qWaitFor([&] { return idle() && devices->model()->rowCount() == readerCount; },
                       60000)) {
    return Fail("the readers were not found");
  }
  ClickRow(devices, mode == Mode::Shared ? 3 : mode == Mode::Late ? 4 : 0);
  qobject_cast<QLineEdit*>(dialog.control(qm::IDC_NEW_IP))->setText(QStringLiteral("127.0.0.12"));
  if (mode != Mode::Shared && mode != Mode::Late) {
    qobject_cast<QLineEdit*>(dialog.control(qm::IDC_NEW_SUBNET_BITS))->setText(QStringLiteral("8"));
  }
  QTest::qWait(300);

  if (mode == Mode::Question) {
    qobject_cast<QLineEdit*>(dialog.control(qm::IDC_NEW_IP))
        ->setText(QStringLiteral("255.255.255.255"));
    qobject_cast<QLineEdit*>(dialog.control(qm::IDC_NEW_SUBNET_BITS))->clear();
    bool saved = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || saved) return;
      saved = box->grab().save(out, "PNG");
      QTest::keyClick(box, Qt::Key_Escape);
    });
    answer.start(500);
    qobject_cast<QPushButton*>(dialog.control(qm::IDC_SET_CONFIG))->click();
    if (!QTest::qWaitFor([&] { return saved && idle(); }, 60000)) {
      return Fail("the question was not asked or not saved");
    }
    for (const auto& d : simulator.ReceivedDatagrams()) {
      if (d.bytes.size() > 3 && (d.bytes[3] == 0xFC || d.bytes[3] == 0xFD)) {
        return Fail("a set request went out after No");
      }
    }
    dialog.accept();
    return 0;
  }

  if (mode == Mode::Maximised) {
    const QRect available = dialog.screen()->availableGeometry();
    auto fills = [&] {
      const QRect frame = dialog.frameGeometry();
      return frame.width() >= available.width() - 4 && frame.height() >= available.height() - 4;
    };
    dialog.showMaximized();
    if (!QTest::qWaitFor(fills, 3000)) {
      // No window manager: the screen's free area, as maximising gives it.
      std::fprintf(stderr,
                   "screenshot: the window was not maximised (no window manager?); "
                   "it takes the screen's free area, %dx%d, instead\n",
                   available.width(), available.height());
      dialog.showNormal();
      dialog.setGeometry(available);
      if (!QTest::qWaitFor(fills, 3000)) return Fail("the window does not fill the screen");
    }
    QTest::qWait(300);
  }

  if (!dialog.grab().save(mode == Mode::Sizes ? out + QStringLiteral("/screenshot-200.png") : out,
                          "PNG")) {
    return Fail("cannot save");
  }

  // With a folder as second argument, also the dialogs opened from the window.
  if (!dialogsDir.isEmpty()) {
    const QString dir = dialogsDir;
    const struct {
      const char* file;
      std::function<void()> open;
    } dialogs[] = {
        {"cheat-sheet.png", [&] { qm::OnSubnetCheatSheet(&dialog); }},
        {"help.png", [&] { qm::HelpDialog(&dialog).exec(); }},
        {"about.png", [&] { qm::AboutDialog(&dialog).exec(); }},
    };
    for (const auto& d : dialogs) {
      QTimer::singleShot(700, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
          modal->grab().save(dir + QLatin1Char('/') + QLatin1String(d.file), "PNG");
          modal->close();
        }
      });
      d.open();
    }
  }
  dialog.accept();
  return 0;
}
