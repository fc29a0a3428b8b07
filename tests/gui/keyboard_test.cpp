// The main window without a mouse, on the offscreen platform: every key goes
// to the widget that has the focus, as a keyboard's would. From the start,
// keys alone find the adapters, choose one, find the readers, choose one,
// fill the new parameters and Set; every button and menu has a mnemonic;
// every control has a name a screen reader can say; the only adapter besides
// loopback with an address is chosen by itself; a cut-off activity line shows whole as its
// tooltip. The readers are simulated on loopback (private network namespace).
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QToolTip>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/list_controls.h"
#include "gui/qt_front_end.h"
#include "engine/reader_service.h"
#include "gui/main_window.h"
#include "simulator.h"
#include "gui/data/resource_ids.h"

using namespace qm;

Q_DECLARE_METATYPE(std::vector<AdapterInfo>)

namespace {

AdapterQuery FakeAdapters(std::vector<AdapterInfo> adapters) {
  return [adapters] { return std::optional<std::vector<AdapterInfo>>(adapters); };
}

// The letter after the single '&' of a text, upper case; 0 when it has none
// or several.
QChar Mnemonic(const QString& text) {
  const QString stripped = QString(text).replace(QStringLiteral("&&"), QString());
  const qsizetype at = stripped.indexOf(QLatin1Char('&'));
  if (at < 0 || at + 1 >= stripped.size() || stripped.indexOf(QLatin1Char('&'), at + 1) >= 0) {
    return {};
  }
  return stripped[at + 1].toUpper();
}

}  // namespace

class KeyboardTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<MainWindow> dlg_;
  std::vector<std::string> boxes_;

  void Open(AdapterQuery adapters) {
    dlg_ = std::make_unique<MainWindow>(std::move(adapters));
    dlg_->frontEnd().SetMessageBoxHandlerForTesting(
        [this](std::string text, std::string, MessageIcon) { boxes_.push_back(std::move(text)); });
    dlg_->service().SetTiming(ExchangeTiming{});
    dlg_->show();
    QVERIFY(QTest::qWaitForWindowActive(dlg_.get()));
  }

  QWidget* Focus() const { return QApplication::focusWidget(); }

  // A key as the keyboard sends it: to whatever has the focus.
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = Focus();
    QVERIFY2(focus, "nothing has the focus");
    QTest::keyClick(focus, key, modifiers);
  }

  void Type(const QString& text) {
    QWidget* focus = Focus();
    QVERIFY2(focus, "nothing has the focus");
    QTest::keyClicks(focus, text);
  }

  // Tab until the control has the focus, counting the presses.
  int TabTo(int id) {
    for (int presses = 1; presses <= 20; ++presses) {
      Key(Qt::Key_Tab);
      if (Focus() == dlg_->control(id)) return presses;
    }
    return -1;
  }

  bool Idle() {
    if (dlg_->RunningOperation()) return false;
    dlg_->frontEnd().Flush();
    return true;
  }

  ReportListView* List(int id) { return qobject_cast<ReportListView*>(dlg_->control(id)); }
  int Rows(int id) { return List(id)->model()->rowCount(); }
  QString Text(int id) { return qobject_cast<QLineEdit*>(dlg_->control(id))->text(); }
  int RowOf(int id, const QString& firstColumn) {
    for (int row = 0; row < List(id)->Table()->rowCount(); ++row) {
      if (List(id)->Table()->Text(row, 0) == firstColumn) return row;
    }
    return -1;
  }

 private slots:
  void init() { boxes_.clear(); }
  void cleanup() { dlg_.reset(); }

  void keysAloneFindChooseAndSet() {
    sim::Options options;
    options.readers = sim::MakeReaders(3, "127.0.0.2");
    sim::Simulator simulator(options);
    QCOMPARE(simulator.Start(), 0);
    // Two adapters with an address: the user has to choose.
    Open(FakeAdapters(
        {{"eth0 (Ethernet)", "127.0.0.1", true}, {"lo (loopback)", "127.0.0.1", false}}));
    QCOMPARE(Focus(), dlg_->control(IDC_FIND_ADAPTERS));

    // Space presses the focused button.
    Key(Qt::Key_Space);
    QTRY_VERIFY_WITH_TIMEOUT(Idle() && Rows(IDC_ADAPTER_LIST) == 2, 20000);
    QCOMPARE(Focus(), dlg_->control(IDC_FIND_ADAPTERS));
    QCOMPARE(dlg_->SelectedAdapterIndex(), -1);
    QCOMPARE(TabTo(IDC_ADAPTER_LIST), 1);
    Key(Qt::Key_Home);
    Key(Qt::Key_Down);
    QCOMPARE(dlg_->SelectedAdapterIndex(), 1);

    // Alt and the button's letter, from the adapter list.
    dlg_->service().SetTiming(ExchangeTiming{.expectedReaders = 3});
    Key(Qt::Key_R, Qt::AltModifier);
    QTRY_VERIFY_WITH_TIMEOUT(Idle() && Rows(IDC_DEVICE_LIST) == 3, 30000);
    QCOMPARE(Focus(), dlg_->control(IDC_FIND_DEVICES));
    // The filter, then the readers.
    QCOMPARE(TabTo(IDC_DEVICE_LIST), 2);
    Key(Qt::Key_Home);
    Key(Qt::Key_Down);
    QCOMPARE(List(IDC_DEVICE_LIST)->FirstSelectedRow(), 1);
    QCOMPARE(Text(IDC_CUR_IP), QStringLiteral("127.0.0.3"));
    QCOMPARE(Text(IDC_CUR_MAC), QStringLiteral("02-51-4D-00-00-02"));

    // The new parameters come right after the reader list.
    QCOMPARE(TabTo(IDC_NEW_IP), 1);
    Type(QStringLiteral("127.0.0.20"));
    QCOMPARE(TabTo(IDC_NEW_SUBNET_BITS), 2);
    Type(QStringLiteral("8"));
    // Set, reached by Tab through the modes and pressed with Enter.
    QCOMPARE(TabTo(IDC_SET_CONFIG), 6);
    Key(Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(Idle() && Rows(IDC_DEVICE_LIST) == 3 &&
                                 RowOf(IDC_DEVICE_LIST, QStringLiteral("127.0.0.20")) >= 0,
                             30000);
    QVERIFY2(boxes_.empty(), boxes_.empty() ? "" : boxes_.front().c_str());
    // The changed reader is chosen again and shows what it holds now.
    QCOMPARE(Text(IDC_CUR_IP), QStringLiteral("127.0.0.20"));
    QCOMPARE(Text(IDC_CUR_SUBNET_BITS), QStringLiteral("8"));
    QCOMPARE(Focus(), dlg_->control(IDC_SET_CONFIG));

    // Once more, Set pressed by its letter from the edit.
    QVERIFY(TabTo(IDC_NEW_IP) > 0);
    Type(QStringLiteral("127.0.0.21"));
    Key(Qt::Key_N, Qt::AltModifier);
    QTRY_VERIFY_WITH_TIMEOUT(Idle() && RowOf(IDC_DEVICE_LIST, QStringLiteral("127.0.0.21")) >= 0,
                             30000);
    QVERIFY2(boxes_.empty(), boxes_.empty() ? "" : boxes_.front().c_str());
    QCOMPARE(Text(IDC_CUR_IP), QStringLiteral("127.0.0.21"));
  }

  void everyButtonAndMenuHasItsMnemonic() {
    Open(FakeAdapters({}));
    // The buttons and the menu bar's menus share the window's letters.
    QSet<QChar> windowLetters;
    auto take = [&windowLetters](const QString& text) {
      const QChar letter = Mnemonic(text);
      QVERIFY2(!letter.isNull(), qPrintable(text + QStringLiteral(": no single mnemonic")));
      QVERIFY2(!windowLetters.contains(letter), qPrintable(text + QStringLiteral(": taken")));
      windowLetters.insert(letter);
    };
    int buttons = 0;
    for (QAbstractButton* button : dlg_->findChildren<QAbstractButton*>()) {
      // The current parameters' modes only show what the reader holds.
      if (!(button->focusPolicy() & Qt::TabFocus) || !button->isVisibleTo(dlg_.get())) continue;
      take(button->text());
      ++buttons;
    }
    QCOMPARE(buttons, 8);
    for (QAction* menuAction : dlg_->menuBar()->actions()) {
      take(menuAction->text());
      QSet<QChar> itemLetters;
      for (QAction* item : menuAction->menu()->actions()) {
        if (item->isSeparator()) continue;
        const QChar letter = Mnemonic(item->text());
        QVERIFY2(!letter.isNull(), qPrintable(item->text()));
        QVERIFY2(!itemLetters.contains(letter), qPrintable(item->text()));
        itemLetters.insert(letter);
      }
    }

    // Alt and a letter press the button; here the adapter query finds none.
    Key(Qt::Key_A, Qt::AltModifier);
    QTRY_VERIFY_WITH_TIMEOUT(Idle() && !boxes_.empty(), 20000);
    QCOMPARE(boxes_.front(), std::string("Could not get adapters information"));
  }

  void everyControlHasANameAPersonUnderstands() {
    Open(FakeAdapters({}));
    int named = 0;
    for (QWidget* widget : dlg_->findChildren<QWidget*>()) {
      const bool control =
          widget->focusPolicy() != Qt::NoFocus || widget == dlg_->control(IDC_LOGO);
      if (!control || widget->window() != dlg_.get() || !widget->isVisibleTo(dlg_.get())) continue;
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
      QVERIFY(accessible);
      const QString name = accessible->text(QAccessible::Name);
      const QString what = widget->objectName() + QStringLiteral(" is called '") + name + "'";
      QVERIFY2(!name.isEmpty(), qPrintable(what));
      // Words, not an identifier or a mnemonic's ampersand.
      QVERIFY2(!name.contains(QStringLiteral("IDC_")) && !name.contains(QLatin1Char('&')) &&
                   name != widget->objectName(),
               qPrintable(what));
      ++named;
    }
    QVERIFY(named >= 20);
    const std::pair<int, const char*> names[] = {
        {IDC_ADAPTER_LIST, "Network adapters"}, {IDC_DEVICE_LIST, "Reader devices"},
        {IDC_ACTIVITY_LIST, "Activity"},        {IDC_FIND_DEVICES, "Find Reader Devices"},
        {IDC_NEW_AUTOIP, "New AutoIP"},         {IDC_CUR_AUTOIP, "AutoIP"}};
    for (const auto& [id, name] : names) {
      QCOMPARE(QAccessible::queryAccessibleInterface(dlg_->control(id))->text(QAccessible::Name),
               QString::fromUtf8(name));
    }
  }

  void theOnlyAdapterWithAnAddressIsChosen_data() {
    QTest::addColumn<std::vector<AdapterInfo>>("adapters");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("chosen");
    const AdapterInfo lo{"lo (loopback)", "127.0.0.1", false, true, true, {{"127.0.0.1", 8}}};
    const AdapterInfo bare{"eth0 (Ethernet)", "0.0.0.0", true};
    const AdapterInfo eth1{"eth1 (Ethernet)", "192.0.2.10", true};
    // Two addresses: a row each; the first is the one chosen.
    const AdapterInfo twice{"eth2 (Ethernet)", "198.51.100.4", false, false, false,
                            {{"198.51.100.4", 24}, {"203.0.113.9", 24}}};
    QTest::newRow("loopback alone") << std::vector<AdapterInfo>{lo} << 1 << -1;
    QTest::newRow("loopback and one with an address")
        << std::vector<AdapterInfo>{bare, lo, eth1} << 3 << 2;
    QTest::newRow("loopback and one with two addresses")
        << std::vector<AdapterInfo>{lo, twice} << 3 << 1;
    QTest::newRow("two with an address") << std::vector<AdapterInfo>{lo, eth1, twice} << 4 << -1;
  }

  void theOnlyAdapterWithAnAddressIsChosen() {
    QFETCH(std::vector<AdapterInfo>, adapters);
    QFETCH(int, rows);
    QFETCH(int, chosen);
    Open(FakeAdapters(adapters));
    Key(Qt::Key_Space);
    QTRY_VERIFY_WITH_TIMEOUT(Idle() && Rows(IDC_ADAPTER_LIST) == rows, 20000);
    // The choice is made once the adapters are in, through the list.
    QCoreApplication::processEvents();
    QCOMPARE(dlg_->SelectedAdapterIndex(), chosen);
    QCOMPARE(List(IDC_ADAPTER_LIST)->FirstSelectedRow(), chosen);
    // The focus stays on the button, for a second search.
    QCOMPARE(Focus(), dlg_->control(IDC_FIND_ADAPTERS));
  }

  void aCutOffActivityLineShowsWholeAsItsTooltip_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("tooltip");  // empty: none
    const QString longLine = QStringLiteral(
        "Reader 02-51-4D-00-00-01 took the new configuration: address "
        "10.1.2.3, subnet bits 8, gateway 0.0.0.0");
    QTest::newRow("fits") << QStringLiteral("...Finished") << QString();
    QTest::newRow("cut off") << longLine << longLine;
    QTest::newRow("as plain text")
        << QStringLiteral("<b>") + longLine << QStringLiteral("&lt;b&gt;") + longLine;
  }

  void aCutOffActivityLineShowsWholeAsItsTooltip() {
    QFETCH(QString, line);
    QFETCH(QString, tooltip);
    ActivityListBox list(100);
    list.resize(160, 120);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.AddLines({line + QStringLiteral("\n")});
    QCOMPARE(list.LineCutShort(0), !tooltip.isEmpty());
    const QPoint at = list.visualRect(list.model()->index(0, 0)).topLeft() + QPoint(5, 3);
    QHelpEvent help(QEvent::ToolTip, at, list.viewport()->mapToGlobal(at));
    QApplication::sendEvent(list.viewport(), &help);
    if (tooltip.isEmpty()) {
      QVERIFY(!QToolTip::isVisible());
    } else {
      QTRY_VERIFY(QToolTip::isVisible());
      QVERIFY2(QToolTip::text().contains(tooltip), qPrintable(QToolTip::text()));
    }
    QToolTip::hideText();
    // The tooltip's label deletes itself later: before the test ends.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
