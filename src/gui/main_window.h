// The main window: the controls of the main dialog template, the menu, the
// keyboard rules and the routing of every button, list click and menu
// command to the logic that handles it.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <array>
#include <map>
#include <memory>

#include "base/adapters.h"
#include "gui/dialog_units.h"

class QAction;
class QMenu;
class QMenuBar;
class QScrollArea;

namespace qm {

class AppContext;
class QtFrontEnd;

// The platform's virtual-key code of a Qt key, as the key trace shows it.
int VirtualKeyCode(int qtKey);

class MainWindow final : public QDialog {
  Q_OBJECT
 public:
  // adapters: where "Find Network Adapters" asks; tests pass their own.
  explicit MainWindow(AdapterQuery adapters = QuerySystemAdapters);
  ~MainWindow() override;

  AppContext& context() { return *ctx_; }
  QtFrontEnd& frontEnd() { return *frontEnd_; }
  QWidget* control(int id) const;
  QMenuBar* menuBar() const { return menuBar_; }
  // Where the template's controls live, below the menu bar: template
  // positions are relative to it.
  QWidget* clientArea() const { return client_; }
  // The two parameter groups and their controls; it scrolls when the window
  // is too short for them.
  QScrollArea* parameterArea() const { return groupArea_; }
  QAction* action(int command) const;
  // Image i of the main dialog (0 logo, 1-3 menu items, 4-6 context menu).
  const QPixmap& image(int i) const { return images_.at(static_cast<std::size_t>(i)); }

  // Dialog units to pixels with the dialog font's base units.
  QRect MapDialogRect(int x, int y, int cx, int cy) const;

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
  void BuildControls();
  // Puts the controls at their template places moved and stretched by the
  // client area's difference from the template's size.
  void LayoutControls();
  QRect TemplateRect(int id) const;
  QSize MinimumClientSize() const;
  // The template's size, or less where the screen is smaller.
  QSize OpeningSize() const;
  void BuildMenu();
  void InitWindow();
  void OnCommand(int command);
  void OnInitMenuPopup(QMenu* menu, int index);
  void OnViewHelp();
  bool KeyDown(QWidget* control, QKeyEvent* event);
  // The reader list's selection moved: the current-parameter group shows the
  // first selected reader. always: also when that reader is already shown.
  void ReaderSelectionChanged(bool always);
  void ShowFirstSelectedReader();
  // The selected reader rows, as shown, to the clipboard as a table.
  void CopyReaderRows();
  void ShowReaderMenu(const QPoint& at);
  void ExportReaderList();
  // Stops the front end and joins every thread. False when that has to wait
  // until a worker's message box has unwound; the close is retried then.
  bool ShutDownForClose(int result);

  std::unique_ptr<QtFrontEnd> frontEnd_;
  std::unique_ptr<AppContext> ctx_;
  QWidget* client_ = nullptr;
  QScrollArea* groupArea_ = nullptr;
  QWidget* groupContent_ = nullptr;
  QRect groupRect_;     // the parameter groups in the client area at the template's size
  QSize templateSize_;  // the client area at the template's size
  QMenuBar* menuBar_ = nullptr;
  std::map<int, QWidget*> controls_;
  std::map<int, QAction*> actions_;
  std::array<QPixmap, 7> images_;
  DialogUnits units_{QFont()};
  bool shutDown_ = false;
  int shownReaderRow_ = -1;        // the table row the group last showed
  bool readerSyncQueued_ = false;  // a deferred ReaderSelectionChanged is on its way
};

}  // namespace qm
