// The main window's lists: the adapter and the reader chosen, the reader
// list's copy, context menu and export.
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QSaveFile>

#include "base/text.h"
#include "base/trace.h"
#include "gui/data/current_params.h"
#include "engine/change_decision.h"
#include "engine/reader_service.h"
#include "engine/validation.h"
#include "gui/list_controls.h"
#include "gui/list_models.h"
#include "gui/main_window.h"
#include "gui/main_window_parts.h"
#include "gui/qt_front_end.h"
#include "gui/reader_export.h"

namespace qm {

using window::Tr;

void MainWindow::ReaderSelectionChanged(bool always) {
  if (frontEnd_->IsShutDown()) return;
  if (frontEnd_->Applying()) {
    // Inside a batch the logic must not be called: it would put its answer
    // ahead of the batch's remaining events.
    if (readerSyncQueued_) return;
    readerSyncQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          readerSyncQueued_ = false;
          ReaderSelectionChanged(false);
        },
        Qt::QueuedConnection);
    return;
  }
  ReportListView* list = controls_.readerList;
  // Rows still queued go in first, so the row chosen is the row meant.
  frontEnd_->Flush();
  const int row = list->FirstSelectedRow();
  if (!always && row == shownReaderRow_) return;
  shownReaderRow_ = row;
  ReaderChosen(row);
}

void MainWindow::CopyReaderRows() {
  ReportListView* list = controls_.readerList;
  frontEnd_->Flush();
  const std::vector<int> rows = list->SelectedRowsInViewOrder();
  if (rows.empty()) return;
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) {
    frontEnd_->ShowMessage("Unable to open Clipboard", "Copy Readers to Clipboard",
                           MessageIcon::Warning);
    return;
  }
  clipboard->setText(ReaderRowsAsTabText(*list->Table(), rows), QClipboard::Clipboard);
}

void MainWindow::ShowReaderMenu(const QPoint& at) {
  QMenu menu(this);
  QAction* copy = menu.addAction(images_[4].icon(), Tr(QT_TRANSLATE_NOOP("MainWindow", "&Copy")));
  connect(copy, &QAction::triggered, this, [this] { CopyReaderRows(); });
  menu.exec(at);
}

void MainWindow::ExportReaderList() {
  ReportListView* list = controls_.readerList;
  const std::optional<QString> path = ChooseExportFile(this);
  if (!path || path->isEmpty()) return;
  frontEnd_->Flush();
  const QByteArray csv = ExportCsv(
      *list->Table(), [this](int row) { return service_->Reader(row); }, searchedAdapter_);
  // Written whole or not at all: a failed export leaves no half file.
  QSaveFile file(*path);
  const bool written =
      file.open(QIODevice::WriteOnly) && file.write(csv) == csv.size() && file.commit();
  if (!written) {
    const QString text = QStringLiteral("Could not write the reader list to %1\r\n\r\n%2")
                             .arg(QDir::toNativeSeparators(*path), file.errorString());
    frontEnd_->ShowMessage(text.toStdString(), "Export Reader List", MessageIcon::Error);
  }
}

std::optional<std::string> MainWindow::SelectedAdapterAddress() const {
  const int index = selectedAdapter_;
  if (index < 0 || static_cast<std::size_t>(index) >= adapterAddresses_.size()) return std::nullopt;
  return AdapterAddressText(adapterAddresses_[static_cast<std::size_t>(index)]);
}

void MainWindow::AdapterChosen(int row) {
  if (row < 0) {
    TraceDebug("Nothing Selected in List\n");
    return;
  }
  TraceDebug("Row Selected in Network Adapter List: %d\n", row);
  selectedAdapter_ = row;
}

void MainWindow::ReaderChosen(int row) {
  if (row < 0) {
    TraceDebug("Nothing Selected in List\n");
    frontEnd_->CurrentParametersShown(std::nullopt);
    return;
  }
  TraceDebug("Row Selected in Reader Device List: %d\n", row);
  // A copy taken under the table's lock: a search may be filling it.
  const std::optional<DeviceEntry> entry = service_->Reader(row);
  if (!entry) {
    frontEnd_->CurrentParametersShown(std::nullopt);
    return;
  }
  frontEnd_->CurrentParametersShown(CurrentParametersOf(*entry));
}

}  // namespace qm
