// The window under a light and a dark desktop palette, on the offscreen
// platform: the lists' texts are drawn readable (a contrast of at least 4.5:1
// against what they are drawn on), and the reader filter reads as a search
// field, not as a button.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "gui/data/resource_ids.h"
#include "gui/list_controls.h"
#include "gui/main_window.h"
#include "gui/qt_front_end.h"

using namespace qm;

namespace {

std::optional<std::vector<AdapterInfo>> NoAdapters() { return std::vector<AdapterInfo>{}; }

// As GNOME's Adwaita-Dark gives it to Qt.
QPalette DarkPalette() {
  QPalette p;
  const QColor window(0x35, 0x35, 0x35), base(0x2d, 0x2d, 0x2d), text(0xee, 0xee, 0xec);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, QColor(0x32, 0x32, 0x32));
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::Highlight, QColor(0x35, 0x84, 0xe4));
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::PlaceholderText, QColor(0x91, 0x91, 0x91));
  p.setColor(QPalette::ToolTipBase, base);
  p.setColor(QPalette::ToolTipText, text);
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    p.setColor(QPalette::Disabled, role, QColor(0x91, 0x91, 0x91));
  }
  return p;
}

double Luminance(QRgb c) {
  auto channel = [](int v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

double Contrast(QRgb a, QRgb b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of the text drawn in area of widget: the most common colour
// there is what the text is drawn on, the colour farthest from it the ink.
double TextContrast(QWidget* widget, QRect area) {
  const QImage image = widget->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
  std::map<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
  if (counts.empty()) return 0;
  const QRgb ground =
      std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })
          ->first;
  double best = 1;
  for (const auto& [colour, n] : counts) best = std::max(best, Contrast(colour, ground));
  return best;
}

}  // namespace

class ThemeTest : public QObject {
  Q_OBJECT

 private slots:
  void listsAreReadable_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }

  void listsAreReadable() {
    QFETCH(bool, dark);
    const QPalette before = QApplication::palette();
    if (dark) QApplication::setPalette(DarkPalette());
    {
      MainWindow dlg(NoAdapters);
      dlg.show();
      QVERIFY(QTest::qWaitForWindowExposed(&dlg));
      QtFrontEnd& ui = dlg.frontEnd();
      DeviceEntry reader;
      reader.SenderIpText = "10.0.0.2";
      reader.IdText = "QM";
      reader.VersionText = "V1.0.4";
      reader.MacText = "02-51-4D-00-00-01";
      ui.ReaderFound(0, reader);
      ui.AdapterListed({"eth0", "10.0.0.1/24", false});
      ui.ActivityLine("Received Firmware Response from 10.0.0.2");
      ui.Flush();
      QCoreApplication::processEvents();
      auto* activity = qobject_cast<ActivityListBox*>(dlg.control(IDC_ACTIVITY_LIST));
      auto* readers = qobject_cast<ReportListView*>(dlg.control(IDC_DEVICE_LIST));
      auto* adapters = qobject_cast<ReportListView*>(dlg.control(IDC_ADAPTER_LIST));
      const struct {
        const char* what;
        QAbstractItemView* view;
      } lists[] = {{"activity", activity}, {"readers", readers}, {"adapters", adapters}};
      for (const auto& list : lists) {
        const QRect row = list.view->visualRect(list.view->model()->index(0, 0));
        const double contrast = TextContrast(list.view->viewport(), row);
        QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("%1: %2:1").arg(list.what).arg(contrast)));
      }
      // The filter beside Find Reader Devices carries a magnifying glass
      // that stands out from its field (3:1 for a sign), so it does not read
      // as a second button.
      auto* filter = qobject_cast<QLineEdit*>(dlg.control(IDC_READER_FILTER));
      auto* sign = filter->findChild<QWidget*>(QStringLiteral("searchSign"));
      QVERIFY(sign != nullptr && sign->isVisible());
      QVERIFY(filter->rect().contains(sign->geometry()));
      const double signContrast = TextContrast(filter, sign->geometry());
      QVERIFY2(signContrast >= 3, qPrintable(QString::number(signContrast)));
    }
    QApplication::setPalette(before);
  }
};

QTEST_MAIN(ThemeTest)
#include "theme_test.moc"
