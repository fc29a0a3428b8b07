// The main window in each language it ships, on the offscreen platform: the
// catalogue loads, every text of a button, check box, label and group frame
// shows whole in its control, no two controls overlap (in English none
// do, and a translation overlaps none that English keeps apart), and the
// English layout is the template's.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "gui/data/resource_ids.h"
#include "gui/main_window.h"
#include "gui/translation.h"

using namespace qm;

namespace {

std::optional<std::vector<AdapterInfo>> NoAdapters() { return std::vector<AdapterInfo>{}; }

QString Shown(QString text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&') text.remove(i, 1);
  }
  return text;
}

// What of a control's text does not show, in pixels (0 when it all shows),
// and the text.
std::pair<int, QString> CutOff(QWidget* w) {
  const QFontMetrics fm = w->fontMetrics();
  if (auto* b = qobject_cast<QPushButton*>(w)) {
    QStyleOptionButton o;
    o.initFrom(b);
    o.text = b->text();
    const int room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &o, b).width();
    return {std::max(0, fm.horizontalAdvance(Shown(b->text())) - room), b->text()};
  }
  if (auto* c = qobject_cast<QCheckBox*>(w)) {
    QStyleOptionButton o;
    o.initFrom(c);
    o.text = c->text();
    const int room = c->style()->subElementRect(QStyle::SE_CheckBoxContents, &o, c).width();
    return {std::max(0, fm.horizontalAdvance(Shown(c->text())) - room), c->text()};
  }
  if (auto* g = qobject_cast<QGroupBox*>(w)) {
    return {std::max(0, fm.horizontalAdvance(g->title()) + 2 * fm.averageCharWidth() - g->width()),
            g->title()};
  }
  if (auto* l = qobject_cast<QLabel*>(w)) {
    const QRect room = l->contentsRect();
    int cut = 0;
    for (const QString& word : l->text().split(u' ', Qt::SkipEmptyParts)) {
      cut = std::max(cut, fm.horizontalAdvance(word) - room.width());
    }
    if (l->wordWrap()) {
      cut = std::max(cut, l->heightForWidth(room.width()) - room.height());
    } else {
      cut = std::max(cut, fm.horizontalAdvance(l->text()) - room.width());
    }
    return {cut, l->text()};
  }
  return {0, {}};
}

// The window's text controls and where each is in the client area.
struct Placed {
  QWidget* widget;
  QRect rect;
};

std::vector<Placed> TextControls(const MainWindow& window) {
  std::vector<Placed> placed;
  for (QWidget* w : window.clientArea()->findChildren<QWidget*>()) {
    if (w->isHidden() || w == window.searchHint()) continue;
    const bool text = qobject_cast<QPushButton*>(w) || qobject_cast<QCheckBox*>(w) ||
                      qobject_cast<QGroupBox*>(w) ||
                      (qobject_cast<QLabel*>(w) && !qobject_cast<QLabel*>(w)->text().isEmpty());
    if (!text || w->objectName().startsWith(QStringLiteral("qt_"))) continue;
    placed.push_back({w, QRect(w->mapTo(window.clientArea(), QPoint(0, 0)), w->size())});
  }
  return placed;
}

// Control pairs whose places intersect, by their texts; a group frame
// surrounds its controls and is left out.
std::set<std::pair<QString, QString>> Overlaps(const std::vector<Placed>& placed,
                                               const std::map<QWidget*, QString>& names) {
  std::set<std::pair<QString, QString>> overlaps;
  for (std::size_t i = 0; i < placed.size(); ++i) {
    for (std::size_t k = i + 1; k < placed.size(); ++k) {
      if (qobject_cast<QGroupBox*>(placed[i].widget) ||
          qobject_cast<QGroupBox*>(placed[k].widget)) {
        continue;
      }
      if (placed[i].rect.intersects(placed[k].rect)) {
        overlaps.insert(std::minmax(names.at(placed[i].widget), names.at(placed[k].widget)));
      }
    }
  }
  return overlaps;
}

// Each control by its place in the template, the same in every language.
std::map<QWidget*, QString> Names(const std::vector<Placed>& placed) {
  std::map<QWidget*, QString> names;
  int n = 0;
  for (const Placed& p : placed) {
    names[p.widget] = p.widget->objectName().isEmpty()
                          ? QStringLiteral("%1#%2")
                                .arg(QString::fromLatin1(p.widget->metaObject()->className()))
                                .arg(n)
                          : p.widget->objectName();
    ++n;
  }
  return names;
}

}  // namespace

class TranslatedLayoutTest : public QObject {
  Q_OBJECT

 private:
  std::set<std::pair<QString, QString>> englishOverlaps_;
  std::vector<QRect> englishRects_;
  std::vector<QString> englishTexts_;

 private slots:
  void initTestCase() {
    // English first: its layout is what the others are held to.
    InstallTranslators(*qApp, QLocale(QLocale::English));
    MainWindow window(NoAdapters);
    window.show();
    const std::vector<Placed> placed = TextControls(window);
    englishOverlaps_ = Overlaps(placed, Names(placed));
    // The English window keeps its controls apart, as its template does.
    for (const auto& pair : englishOverlaps_) {
      QFAIL(qPrintable(QStringLiteral("%1 overlaps %2").arg(pair.first, pair.second)));
    }
    for (const Placed& p : placed) {
      englishRects_.push_back(p.rect);
      englishTexts_.push_back(CutOff(p.widget).second);
    }
  }

  void everyTextShowsWhole_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("en") << QStringLiteral("en");
    for (const QString& language : ShippedLanguages()) {
      QTest::newRow(language.toLatin1().constData()) << language;
    }
  }

  void everyTextShowsWhole() {
    QFETCH(QString, language);
    const bool english = language == QStringLiteral("en");
    QCOMPARE(InstallTranslators(*qApp, QLocale(language)), !english);
    MainWindow window(NoAdapters);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const std::vector<Placed> placed = TextControls(window);
    QCOMPARE(placed.size(), englishRects_.size());
    std::size_t translated = 0;
    for (std::size_t i = 0; i < placed.size(); ++i) {
      const auto [cut, text] = CutOff(placed[i].widget);
      if (cut > 0)
        QFAIL(qPrintable(QStringLiteral("%1 pixels of \"%2\" are cut").arg(cut).arg(text)));
      // Inside the client area and inside the parameter groups' scrolling
      // content, whatever grew.
      QVERIFY2(window.clientArea()->rect().contains(placed[i].rect), qPrintable(text));
      QWidget* parent = placed[i].widget->parentWidget();
      QVERIFY2(parent->rect().contains(placed[i].widget->geometry()), qPrintable(text));
      if (text != englishTexts_[i]) ++translated;
      // English keeps the template's places.
      if (english) QCOMPARE(placed[i].rect, englishRects_[i]);
    }
    // The catalogue is there and was used: most texts differ from English.
    if (!english) QVERIFY2(translated * 2 > placed.size(), qPrintable(language));

    for (const auto& pair : Overlaps(placed, Names(placed))) {
      QVERIFY2(englishOverlaps_.count(pair),
               qPrintable(QStringLiteral("%1 overlaps %2").arg(pair.first, pair.second)));
    }
    // The reader filter's placeholder shows whole between its search sign
    // and the field's right edge (a translation must be short enough), and
    // the field stays clear of the button.
    auto* filter = qobject_cast<QLineEdit*>(window.control(IDC_READER_FILTER));
    auto* sign = filter->findChild<QWidget*>(QStringLiteral("searchSign"));
    QVERIFY(sign != nullptr);
    const int room = filter->width() - sign->geometry().right() - 1 -
                     filter->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, filter);
    QVERIFY2(filter->fontMetrics().horizontalAdvance(filter->placeholderText()) <= room,
             qPrintable(filter->placeholderText()));
    QVERIFY(!filter->geometry().intersects(window.control(IDC_FIND_DEVICES)->geometry()));
    // The menus and the window's own texts are translated too.
    const QString file = window.menuBar()->actions().front()->text();
    QCOMPARE(file == QStringLiteral("&File"), english);
  }

  void activityLinesAndBoxesInTheLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("local");
    const QString finishedOne = QStringLiteral("...Finished. Found 1 device\n");
    const QString finishedTwo = QStringLiteral("...Finished. Found 2 devices\n");
    const QString from = QStringLiteral("Received Firmware Response from 10.0.0.7");
    const QString unknown = QStringLiteral("A text the window does not know: 10.0.0.7");
    const QString caption = QStringLiteral("No Network Selected");
    QTest::newRow("en one") << "en" << finishedOne << finishedOne;
    QTest::newRow("en two") << "en" << finishedTwo << finishedTwo;
    QTest::newRow("en part") << "en" << from << from;
    QTest::newRow("de one") << "de" << finishedOne
                            << QStringLiteral("...Fertig. 1 Gerät gefunden\n");
    QTest::newRow("de two") << "de" << finishedTwo
                            << QStringLiteral("...Fertig. 2 Geräte gefunden\n");
    QTest::newRow("de part") << "de" << from
                             << QStringLiteral("Firmware-Antwort von 10.0.0.7 empfangen");
    QTest::newRow("de unknown") << "de" << unknown << unknown;
    QTest::newRow("de caption") << "de" << caption << QStringLiteral("Kein Netzwerk ausgewählt");
    QTest::newRow("zh two") << "zh_CN" << finishedTwo << QStringLiteral("...完成。找到 2 台设备\n");
    QTest::newRow("zh part") << "zh_CN" << from << QStringLiteral("收到来自 10.0.0.7 的固件响应");
    QTest::newRow("zh %1 in a part")
        << "zh_CN" << QStringLiteral("Reader %1 also answers from 10.0.0.7")
        << QStringLiteral("读写器 %1 也从 10.0.0.7 应答");
    // A question of several lines, each a sentence; a line not known stays.
    QTest::newRow("de lines")
        << "de"
        << QStringLiteral(
               "There is a problem with the new configuration of reader 02-51 (10.0.0.2):\n"
               "\n255.255.255.255 is the broadcast address of every network, which no "
               "host can have.\nA line the window does not know.\n\n"
               "Set reader 02-51 (10.0.0.2) to 255.255.255.255 anyway?")
        << QStringLiteral(
               "Die neue Konfiguration von Lesegerät 02-51 (10.0.0.2) hat ein Problem:\n"
               "\n255.255.255.255 ist die Broadcast-Adresse aller Netze, die kein Host "
               "haben kann.\nA line the window does not know.\n\n"
               "Lesegerät 02-51 (10.0.0.2) trotzdem auf 255.255.255.255 setzen?");
    // The firewall hint below the activity list, a sentence per line.
    QTest::newRow("de firewall")
        << "de"
        << QStringLiteral("readers answer to UDP port 4000 on this PC, where a firewall may hold "
                          "their replies back")
        << QStringLiteral("Lesegeräte antworten an UDP-Port 4000 dieses PCs, wo eine Firewall "
                          "ihre Antworten zurückhalten kann.");
    // A reason the engine fills into a sentence is translated with it.
    QTest::newRow("zh reason")
        << "zh_CN"
        << QStringLiteral(
               "Reader 02-51 (10.0.0.2) did not take the change: it did not send its "
               "configuration after the change.")
        << QStringLiteral("读写器 02-51 (10.0.0.2) 未接受更改：更改后它未发送配置。");
  }

  // What a change reports, with the reasons and configurations in it.
  void changeReportsInTheLanguage_data() {
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("german");
    QTest::newRow("taken, modes") << QStringLiteral(
                                         "Reader 02-51 took the new configuration: address 0.0.4.0 "
                                         "(DHCP), subnet bits 0, gateway "
                                         "0.0.0.0")
                                  << QStringLiteral(
                                         "Lesegerät 02-51 hat die neue Konfiguration übernommen: "
                                         "Adresse 0.0.4.0 (DHCP), Subnetzbits 0, Gateway 0.0.0.0");
    QTest::newRow("taken, moved")
        << QStringLiteral(
               "Reader 02-51 took the new configuration: address 10.0.0.9, subnet bits 24, gateway "
               "10.0.0.1; it answers from 10.0.0.9")
        << QStringLiteral(
               "Lesegerät 02-51 hat die neue Konfiguration übernommen: "
               "Adresse 10.0.0.9, Subnetzbits 24, Gateway 10.0.0.1; es "
               "antwortet von 10.0.0.9");
    QTest::newRow("not taken")
        << QStringLiteral(
               "Reader 02-51 (10.0.0.2) did not take the change: it reports address 10.0.0.2 (no "
               "automatic mode), subnet bits 8, gateway 0.0.0.0.")
        << QStringLiteral(
               "Lesegerät 02-51 (10.0.0.2) hat die Änderung nicht "
               "übernommen: Es meldet Adresse 10.0.0.2 (kein automatischer "
               "Modus), Subnetzbits 8, Gateway 0.0.0.0.");
  }

  void changeReportsInTheLanguage() {
    QFETCH(QString, english);
    QFETCH(QString, german);
    InstallTranslators(*qApp, QLocale(QStringLiteral("de")));
    QCOMPARE(LocalText(english), german);
    InstallTranslators(*qApp, QLocale(QLocale::English));
    QCOMPARE(LocalText(english), english);
  }

  void activityLinesAndBoxesInTheLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, english);
    QFETCH(QString, local);
    InstallTranslators(*qApp, QLocale(language));
    QCOMPARE(LocalText(english.toStdString()), local);
  }

  // The subnet cheat sheet's counts, grouped as the language groups digits.
  void countsInTheLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("local");
    QTest::newRow("en") << "en" << QStringLiteral("16,777,216") << QStringLiteral("16,777,216");
    QTest::newRow("de") << "de" << QStringLiteral("16,777,216") << QStringLiteral("16.777.216");
    QTest::newRow("de small") << "de" << QStringLiteral("256") << QStringLiteral("256");
    QTest::newRow("de no count") << "de" << QStringLiteral("255.255.0.0")
                                 << QStringLiteral("255.255.0.0");
    QTest::newRow("zh") << "zh_CN" << QStringLiteral("1,024") << QStringLiteral("1,024");
  }

  void countsInTheLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, english);
    QFETCH(QString, local);
    InstallTranslators(*qApp, QLocale(language));
    QCOMPARE(LocalCount(english), local);
  }

  void cleanupTestCase() { InstallTranslators(*qApp, QLocale(QLocale::English)); }
};

QTEST_MAIN(TranslatedLayoutTest)
#include "translated_layout_test.moc"
