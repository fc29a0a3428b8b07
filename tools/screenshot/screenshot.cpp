// Takes the README's picture of the main window: lists the adapters, finds
// three simulated readers, selects one and saves the window as a PNG. Run it
// inside a private network namespace, on a display (Xvfb will do):
//
//   xvfb-run -a scripts/in-netns.sh build/tools/screenshot/screenshot docs/screenshot.png [DIR]
//
// With DIR it also saves the subnet cheat sheet, the help viewer and the About
// box there.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "help/ui/about_dialog.h"
#include "help/ui/help_dialog.h"
#include "params/ui/cheat_sheet_dialog.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/qt_front_end.h"
#include "shell/app_context.h"
#include "shell/ui/main_dialog.h"
#include "simulator.h"
#include "window/resource_ids.h"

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

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2 && argc != 3) return Fail("usage: screenshot OUT.png [DIALOGS_DIR]");

  qm::sim::Options options;
  options.readers = qm::sim::MakeReaders(3, "127.0.0.2");
  // The first reader has a fixed configuration, so the picture shows one.
  auto& fixed = options.readers[0].record;
  fixed[0] = 127, fixed[1] = 0, fixed[2] = 0, fixed[3] = 2;
  fixed[6] = 8;
  fixed[12] = 127, fixed[13] = 0, fixed[14] = 0, fixed[15] = 1;
  options.readers[1].extendedVersion = "V1.0.3";
  qm::sim::Simulator simulator(options);
  if (simulator.Start() != 0) return Fail("cannot start the simulated readers");

  qm::CQuillmereDlg dialog;
  dialog.show();
  if (!QTest::qWaitForWindowExposed(&dialog)) return Fail("the window does not show");

  auto* adapters = qobject_cast<qm::ReportListView*>(dialog.control(qm::IDC_ADAPTER_LIST));
  auto* devices = qobject_cast<qm::ReportListView*>(dialog.control(qm::IDC_DEVICE_LIST));
  // The operation has ended and the window shows everything it told.
  auto idle = [&] {
    qm::AppContext& ctx = dialog.context();
    for (qm::WorkerTask* task :
         {&ctx.FindAdaptersTask, &ctx.FindDevicesTask, &ctx.SetConfigurationTask}) {
      if (task->ThreadRunning()) return false;
    }
    dialog.frontEnd().Flush();
    return true;
  };

  qobject_cast<QPushButton*>(dialog.control(qm::IDC_FIND_ADAPTERS))->click();
  if (!QTest::qWaitFor([&] { return idle() && adapters->model()->rowCount() > 0; }, 10000)) {
    return Fail("no adapter listed");
  }
  int loopback = -1;
  for (int row = 0; row < adapters->model()->rowCount(); ++row) {
    if (adapters->Table()->Text(row, 1) == QStringLiteral("127.0.0.1")) loopback = row;
  }
  if (loopback < 0) return Fail("no adapter at 127.0.0.1");
  ClickRow(adapters, loopback);

  qobject_cast<QPushButton*>(dialog.control(qm::IDC_FIND_DEVICES))->click();
  QTest::qWait(200);
  if (!QTest::qWaitFor([&] { return idle() && devices->model()->rowCount() == 3; }, 30000)) {
    return Fail("the readers were not found");
  }
  ClickRow(devices, 0);
  qobject_cast<QLineEdit*>(dialog.control(qm::IDC_NEW_IP))->setText(QStringLiteral("127.0.0.12"));
  qobject_cast<QLineEdit*>(dialog.control(qm::IDC_NEW_SUBNET_BITS))->setText(QStringLiteral("8"));
  QTest::qWait(300);

  if (!dialog.grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) return Fail("cannot save");

  // With a folder as second argument, also the dialogs opened from the window.
  if (argc == 3) {
    const QString dir = QString::fromLocal8Bit(argv[2]);
    const struct {
      const char* file;
      std::function<void()> open;
    } dialogs[] = {
        {"cheat-sheet.png", [&] { qm::OnSubnetCheatSheet(&dialog); }},
        {"help.png", [&] { qm::CHelpDlg(&dialog).exec(); }},
        {"about.png", [&] { qm::CAboutDlg(&dialog).exec(); }},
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
