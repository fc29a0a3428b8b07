// The main window: the controls of the main dialog template, the menu, the
// keyboard rules, and the operations it runs on the reader service, one at a
// time, each on the window's one operation thread.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/adapters.h"
#include "gui/data/dialog_template.h"
#include "gui/dialog_units.h"
#include "gui/main_controls.h"
#include "gui/operations.h"
#include "gui/scalable_image.h"

class QAbstractButton;
class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QScrollArea;

namespace qm {

class QtFrontEnd;
class ReaderService;

// The platform's virtual-key code of a Qt key, as the key trace shows it.
int VirtualKeyCode(int qtKey);

class MainWindow final : public QDialog {
  Q_OBJECT
 public:
  // adapters: where "Find Network Adapters" asks; tests pass their own.
  explicit MainWindow(AdapterQuery adapters = QuerySystemAdapters);
  ~MainWindow() override;

  ReaderService& service() { return *service_; }
  QtFrontEnd& frontEnd() { return *frontEnd_; }
  // The operation that runs, until its end has been shown (window's thread).
  std::optional<Operation> RunningOperation() const { return running_; }
  // Whether the operation thread of the last start is still there unjoined.
  bool OperationThreadJoinable() const { return operation_.joinable(); }
  // The adapter row the user chose last, or -1.
  int SelectedAdapterIndex() const { return selectedAdapter_; }
  // Test seam: starting the operation thread fails as it does when the
  // system has no thread left.
  static void SetOperationThreadFailsForTesting(bool fails);
  // The window's controls, each by name.
  const MainControls& controls() const { return controls_; }
  // A control by its template identifier (resource_ids.h), for tests and
  // tools that walk the template; the window itself uses controls().
  QWidget* control(int id) const { return controls_.ById(id); }
  QMenuBar* menuBar() const { return menuBar_; }
  // Where the template's controls live, below the menu bar: template
  // positions are relative to it.
  QWidget* clientArea() const { return client_; }
  // The two parameter groups and their controls; it scrolls when the window
  // is too short for them.
  QScrollArea* parameterArea() const { return groupArea_; }
  // What to check when a search heard from no reader: below the activity
  // list, wrapped to its width, hidden otherwise.
  QLabel* searchHint() const { return searchHint_; }
  QAction* action(int command) const;
  // Image i of the main dialog (0 logo, 1-3 menu items, 4-6 context menu).
  const ScalableImage& image(int i) const { return images_.at(static_cast<std::size_t>(i)); }

  // The template's dialog units in pixels of the window's font, as the
  // window places its controls.
  QRect MapDialogRect(int x, int y, int cx, int cy) const { return units_.Rect(x, y, cx, cy); }

  // Escape never closes the window; only Exit and the close box do.
  void reject() override;
  // Every way of closing ends the background work first.
  void done(int result) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildGroupArea();
  // Builds every control and fills controls_, in these steps:
  void BuildControls();
  // A control of the template with the text it shows, for FitTranslatedTexts.
  struct TextControl {
    const ControlTemplate* entry;
    QWidget* widget;
  };
  // The template's controls at their places, in its tab order, named.
  std::vector<TextControl> BuildTemplateControls();
  // The lists' models, and what a choice in them does.
  void ConnectAdapterList();
  void ConnectReaderList();
  // Names and descriptions for screen readers.
  void NameForScreenReaders();
  // The buttons' texts with their Alt letters, as English texts.
  std::vector<std::pair<QAbstractButton*, const char*>> MnemonicTexts() const;
  void FitTranslatedTexts(const std::vector<TextControl>& texts);
  // The reader filter, the window's own control beside the template's.
  void BuildReaderFilter();
  void SetTabOrder();
  void ConnectButtons();

  // Puts the controls at their template places moved and stretched by the
  // client area's difference from the template's size.
  void LayoutControls();
  // The adapter list, the activity list, the search hint and the logo.
  void LayOutLeftColumn(int leftWidth, int dh);
  void PlaceLogo(int top, int columnRight);
  // "Find Reader Devices", the filter and the reader list; returns the
  // reader list's height.
  int LayOutRightColumn(int leftShare, int rightShare, int dh);
  // The parameter groups' scrolling area below the reader list.
  void LayOutParameterArea(int leftShare, int readerHeight);
  // The control's place in the client area at the template's size: the
  // template's (or the filter's) rectangle, widened by a translation.
  QRect TemplateRect(int id) const;
  // rect widened where the widget's text (a translation) needs more room.
  QRect FitToText(QWidget* widget, const QRect& rect, TextAlign align) const;
  QSize MinimumClientSize() const;
  // The template's size, or less where the screen is smaller.
  QSize OpeningSize() const;
  void BuildMenu();
  // File's items that the template does not have: export and search ranges.
  void AddWindowFileItems(QMenu* menu);
  void InitWindow();
  void RunCommand(int command);
  void MenuAboutToShow(QMenu* menu, int index);
  // The three buttons.
  void OnFindAdapters();
  void OnFindDevices();
  // Hands the kept search ranges to the service for a search on address;
  // false, after the error box, when they cannot be searched from it.
  bool TakeSearchRanges(const std::string& address);
  // What to check when a search on address heard from no reader.
  static QString NoReaderHint(const std::string& address);
  // The hint below the activity list, hidden.
  void BuildSearchHint();
  // Shows the hint below the activity list, or hides it when text is empty.
  void ShowSearchHint(const QString& text);
  void OnSetConfig();
  // A click or a key in the adapter list: firstSelected is -1 when no row is.
  void AdapterChosen(int firstSelected);
  // The same in the reader list: shows that reader's parameters and enables
  // the new-parameter controls, or empties the group and disables them.
  void ReaderChosen(int firstSelected);
  // The chosen adapter's address cut to 19 bytes, or nullopt when no listed
  // adapter is chosen.
  std::optional<std::string> SelectedAdapterAddress() const;
  // Runs work on the operation thread with the thread's stop token; what it
  // returns runs on the window's thread once the progress posted before is
  // shown, and says where the focus goes. Does nothing while an operation runs.
  using Ending = std::function<FocusMode()>;
  void StartOperation(Operation operation, std::function<Ending(std::stop_token)> work);
  void OperationEnded(Operation operation, const Ending& ending);
  void OnViewHelp();
  bool HandleKey(QWidget* control, QKeyEvent* event);
  // The reader list's selection moved: the current-parameter group shows the
  // first selected reader. always: also when that reader is already shown.
  void ReaderSelectionChanged(bool always);
  void ShowFirstSelectedReader();
  // The selected reader rows, as shown, to the clipboard as a table.
  void CopyReaderRows();
  void ShowReaderMenu(const QPoint& at);
  void ExportReaderList();
  // Asks for the address ranges every search also asks by unicast, and
  // keeps them for the next run.
  void EditSearchRanges();
  // Stops the operation and joins its thread, then shuts the front end down
  // and closes the message log. Safe to call more than once.
  void ShutDown();

  std::unique_ptr<QtFrontEnd> frontEnd_;
  std::unique_ptr<ReaderService> service_;
  std::optional<Operation> running_;
  // Set was clicked while a search ran: it runs once that has ended.
  bool setWaiting_ = false;
  std::vector<std::string> adapterAddresses_;  // the adapter list's rows
  std::vector<std::string> adapterNames_;      // their interface names
  std::string searchedAdapter_;                // the adapter of the last reader search
  std::string searchRanges_;                   // as the user typed them; empty: broadcast only
  int selectedAdapter_ = -1;
  QWidget* client_ = nullptr;
  QScrollArea* groupArea_ = nullptr;
  QLabel* searchHint_ = nullptr;
  QWidget* groupContent_ = nullptr;
  QRect groupRect_;     // the parameter groups in the client area at the template's size
  QSize templateSize_;  // the client area at the template's size
  QMenuBar* menuBar_ = nullptr;
  MainControls controls_;
  // Controls a translation widened: their place in the client area.
  std::map<int, QRect> fitted_;
  std::map<int, QAction*> actions_;
  std::array<ScalableImage, 7> images_;
  DialogUnits units_{QFont()};
  bool shutDown_ = false;
  int shownReaderRow_ = -1;        // the table row the group last showed
  bool readerSyncQueued_ = false;  // a deferred ReaderSelectionChanged is on its way
  // Declared last: its thread, which uses the members above, is joined first.
  std::jthread operation_;
};

}  // namespace qm
