#include "gui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QResizeEvent>
#include <QSettings>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <functional>
#include <system_error>
#include <utility>

#include "base/text.h"
#include "base/trace.h"
#include "engine/address_range.h"
#include "engine/change_decision.h"
#include "gui/data/current_params.h"
#include "gui/data/set_checks.h"
#include "engine/firewall_hint.h"
#include "engine/reader_service.h"
#include "engine/validation.h"
#include "gui/data/dialog_template.h"
#include "gui/main_window_parts.h"
#include "gui/qt_front_end.h"
#include "gui/translation.h"

// The images live in a static library: referencing its initialiser keeps
// them in the program.
static void InitQuillmereResources() { Q_INIT_RESOURCE(quillmere); }

namespace qm {

using window::Tr;

namespace {

std::atomic<bool> g_operationThreadFails{false};

// The client area: the template's size unless the window is resized; every
// resize lays the controls out again.
class ClientArea final : public QWidget {
 public:
  ClientArea(QSize templateSize, std::function<void()> layOut, QWidget* parent)
      : QWidget(parent), templateSize_(templateSize), layOut_(std::move(layOut)) {}

  QSize sizeHint() const override { return templateSize_; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    layOut_();
  }
  // Moved to a screen of another scale, the logo is drawn again for it.
  bool event(QEvent* event) override {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ScreenChangeInternal) layOut_();
    return handled;
  }

 private:
  QSize templateSize_;
  std::function<void()> layOut_;
};

}  // namespace

MainWindow::MainWindow(AdapterQuery adapters) : QDialog(nullptr) {
  InitQuillmereResources();
  // Caption, system menu, minimise, maximise and close boxes; shown in the
  // task bar.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);

  const DialogTemplate& tmpl = MainDialogTemplate();
  setWindowTitle(QString::fromUtf8(tmpl.caption));
  // The application's sans font at the template's size stands in for the
  // template's "MS Shell Dlg"; its metrics give the dialog base units.
  QFont font = QApplication::font();
  font.setPointSize(tmpl.pointSize);
  setFont(font);
  units_ = DialogUnits(font);

  frontEnd_ = std::make_unique<QtFrontEnd>(this);
  service_ = std::make_unique<ReaderService>(*frontEnd_, std::move(adapters));
  {
    // The lists read the readers from the service row by row: a search's
    // result need not hold a second copy of them.
    ExchangeTiming timing = service_->Timing();
    timing.resultReaders = ExchangeTiming::ResultReaders::Counted;
    service_->SetTiming(timing);
  }
  // The ranges the last run searched; a search checks them again, since the
  // file may have been edited.
  searchRanges_ = QSettings(QStringLiteral("quillmere"), QStringLiteral("quillmere"))
                      .value(QStringLiteral("search/ranges"))
                      .toString()
                      .toStdString();

  BuildMenu();
  templateSize_ = units_.Size(tmpl.cx, tmpl.cy);
  client_ = new ClientArea(
      templateSize_, [this] { LayoutControls(); }, this);
  client_->resize(templateSize_);
  BuildGroupArea();
  BuildControls();
  BuildSearchHint();
  client_->setMinimumSize(MinimumClientSize());

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setMenuBar(menuBar_);
  layout->addWidget(client_);

  InitWindow();
  resize(OpeningSize());
}

MainWindow::~MainWindow() { ShutDown(); }

void MainWindow::SetOperationThreadFailsForTesting(bool fails) { g_operationThreadFails = fails; }

QAction* MainWindow::action(int command) const {
  const auto it = actions_.find(command);
  return it == actions_.end() ? nullptr : it->second;
}

void MainWindow::reject() {}

void MainWindow::ShutDown() {
  if (shutDown_) return;
  shutDown_ = true;
  setWaiting_ = false;
  // The service ends its call within one wait slice once asked to stop, and
  // no operation waits for this thread, so the join is short.
  operation_.request_stop();
  if (operation_.joinable()) operation_.join();
  running_.reset();
  // Drops an end the operation posted but that has not run: nothing is
  // shown in a window that is closing.
  frontEnd_->Shutdown();
  service_->Log().StopLogging();
}

void MainWindow::done(int result) {
  ShutDown();
  QDialog::done(result);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  ShutDown();
  QDialog::done(QDialog::Rejected);
  event->accept();
}
void MainWindow::StartOperation(Operation operation, std::function<Ending(std::stop_token)> work) {
  // One operation at a time: a second click while one runs starts nothing.
  if (shutDown_ || running_) return;
  frontEnd_->OperationControlsEnabled(false);
  frontEnd_->Busy();
  running_ = operation;
  // The thread of the last operation posted its end as its last step and
  // has returned or is about to.
  if (operation_.joinable()) operation_.join();
  try {
    if (g_operationThreadFails) {
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
    operation_ = std::jthread([this, operation, work = std::move(work)](std::stop_token stop) {
      Ending ending = work(stop);
      frontEnd_->PostCompletion(
          [this, operation, ending = std::move(ending)] { OperationEnded(operation, ending); });
    });
  } catch (const std::system_error&) {
    // Without a thread nothing would ever enable the controls again.
    running_.reset();
    frontEnd_->NotBusy();
  }
}

void MainWindow::OperationEnded(Operation operation, const Ending& ending) {
  // Its end was the thread's last step: the join is short.
  if (operation_.joinable()) operation_.join();
  // The boxes come before the controls are enabled again.
  const FocusMode focus = ending();
  // Closing the window from a box has ended everything already.
  if (shutDown_) return;
  running_.reset();
  frontEnd_->Idle(operation, focus);
  if (setWaiting_) {
    // The set clicked meanwhile has waited its turn.
    setWaiting_ = false;
    OnSetConfig();
  }
}

void MainWindow::OnFindAdapters() {
  if (shutDown_ || running_) return;
  frontEnd_->AdaptersCleared();
  adapterAddresses_.clear();
  adapterNames_.clear();
  selectedAdapter_ = -1;
  StartOperation(Operation::FindAdapters, [this](std::stop_token stop) -> Ending {
    auto found = std::make_shared<AdapterSearch>(service_->FindAdapters(stop));
    return [this, found] {
      if (found->error) {
        frontEnd_->ShowMessage("Could not get adapters information", "Error", MessageIcon::Error);
        return FocusMode::Plain;
      }
      // One row per address, so that a search can go out on any of them;
      // an adapter without one still shows, as 0.0.0.0.
      const std::optional<std::size_t> automatic = AutomaticAdapter(found->adapters);
      for (std::size_t i = 0; i < found->adapters.size(); ++i) {
        const AdapterInfo& adapter = found->adapters[i];
        std::vector<Ipv4Address> addresses = AdapterAddresses(adapter);
        if (addresses.empty()) addresses.push_back({adapter.Address, -1});
        for (std::size_t k = 0; k < addresses.size(); ++k) {
          frontEnd_->AdapterListed(adapter, &addresses[k], automatic == i && k == 0);
          adapterAddresses_.push_back(addresses[k].Address);
          adapterNames_.push_back(AdapterName(adapter));
        }
      }
      return FocusMode::DefaultButton;
    };
  });
}

void MainWindow::OnFindDevices() {
  if (shutDown_ || running_) return;
  if (selectedAdapter_ == -1) {
    frontEnd_->ShowMessage("Select a network adapter to use for searching", "No Network Selected",
                           MessageIcon::Error);
    return;
  }
  const std::string address = SelectedAdapterAddress().value_or(std::string());
  if (!TakeSearchRanges(address)) return;
  // The export names the adapter the list was found on.
  searchedAdapter_ = static_cast<std::size_t>(selectedAdapter_) < adapterNames_.size()
                         ? adapterNames_[static_cast<std::size_t>(selectedAdapter_)]
                         : address;
  ShowSearchHint({});
  StartOperation(Operation::FindDevices, [this, address](std::stop_token stop) -> Ending {
    auto found = std::make_shared<Discovery>(service_->Discover(address, stop));
    return [this, found, address] {
      if (found->error) {
        frontEnd_->ShowMessage(window::BoxText(found->error->text), "Error", MessageIcon::Error);
      }
      if (found->count == 0 && !found->stopped && !found->error) {
        ShowSearchHint(NoReaderHint(address));
      }
      return FocusMode::DefaultButton;
    };
  });
}

bool MainWindow::TakeSearchRanges(const std::string& address) {
  ExchangeTiming timing = service_->Timing();
  const ParsedRanges ranges = ParseAddressRanges(window::RangeTexts(searchRanges_));
  timing.unicastRanges = ranges.spans;
  if (!ranges.error.empty() || !timing.unicastRanges.empty()) {
    const std::string error = window::WindowRangeError(
        ranges.error.empty() ? UnreachedRangeError({address}, timing.unicastRanges) : ranges.error);
    if (!error.empty()) {
      frontEnd_->ShowMessage(error, "Search Address Ranges", MessageIcon::Error);
      return false;
    }
  }
  service_->SetTiming(timing);
  return true;
}

QString MainWindow::NoReaderHint(const std::string& address) {
  // The activity list says the same in one line, which it cuts at its edge.
  QString text = Tr(QT_TRANSLATE_NOOP("MainWindow",
                                      "No reader answered. Check that %1 is the adapter on "
                                      "the readers' network and that they are on its "
                                      "subnet."))
                     .arg(QString::fromStdString(address));
  for (const QString& line :
       QString::fromStdString(FirewallHint()).split(u'\n', Qt::SkipEmptyParts)) {
    // A translation is a whole sentence of its own; the English line
    // becomes one here.
    const QString local = LocalText(line);
    text += local != line
                ? QLatin1Char(' ') + local
                : QLatin1Char(' ') + line.front().toUpper() + line.mid(1) + QLatin1Char('.');
  }
  return text;
}

void MainWindow::ShowSearchHint(const QString& text) {
  if (!searchHint_) return;
  if (text.isEmpty() && searchHint_->isHidden()) return;
  searchHint_->setText(text);
  searchHint_->setVisible(!text.isEmpty());
  LayoutControls();
}

void MainWindow::OnSetConfig() {
  if (shutDown_) return;
  if (running_) {
    // A set clicked during a search waits its turn; during a set it adds
    // nothing.
    if (*running_ != Operation::SetConfiguration) setWaiting_ = true;
    return;
  }
  // Read in the order of the checks, so that nothing past the first failing
  // one is looked at.
  SetInputs in;
  in.adapterAddress = SelectedAdapterAddress();
  if (in.adapterAddress) {
    if (const std::optional<int> selected = frontEnd_->SelectedReaderRow()) {
      const int row = *selected;
      in.selectedRow = row;
      TraceDebug("Row Selected in Reader Device List: %d\n", row);
      in.device = service_->Reader(row);
      if (in.device) {
        TakeFields(in, frontEnd_->NewParameters());
        in.adapterAddressAgain = SelectedAdapterAddress();
      }
    }
  }
  NewNetworkParameters params;
  if (const int failure = CheckSetInputs(in, params); failure != 0) {
    const ValidationMessage message = SetFailureMessage(failure);
    frontEnd_->ShowMessage(message.text, message.caption, MessageIcon::Error);
    frontEnd_->FocusOperationButton(Operation::SetConfiguration, FocusMode::DefaultButton);
    return;
  }
  PostActivity(*frontEnd_, "Setting Network Configuration for %s", params.LocalAddressText.c_str());

  // The engine decides the change; the fields are sent as they stand.
  const std::vector<DeviceEntry> readers = service_->Readers();
  ChangeOrder order;
  order.adapterAddress = *in.adapterAddressAgain;
  order.reader = *in.device;
  order.wanted = {in.ip,       in.gateway, in.subnetBits, in.autoIp, in.dhcp, in.bootP,
                  in.clearGateway};
  order.notGiven = ValuesNotGiven::FollowEmptyFields;
  order.reached = readers;
  order.onAdapter = readers;
  const ChangeDecision decision = DecideChange(order);
  if (decision.kind == ChangeDecision::Kind::Invalid ||
      decision.kind == ChangeDecision::Kind::Refused) {
    const bool invalid = decision.kind == ChangeDecision::Kind::Invalid;
    frontEnd_->ShowMessage(decision.reason,
                           invalid ? SetFailureMessage(decision.failure).caption : "Error",
                           MessageIcon::Error);
    frontEnd_->FocusOperationButton(Operation::SetConfiguration, FocusMode::DefaultButton);
    return;
  }
  if (decision.kind == ChangeDecision::Kind::Ask && decision.box) {
    if (!frontEnd_->Confirm(decision.box->text, decision.box->caption)) {
      PostActivityText(*frontEnd_, decision.box->cancelledLine);
      frontEnd_->FocusOperationButton(Operation::SetConfiguration, FocusMode::DefaultButton);
      return;
    }
  }
  params = decision.request;
  StartOperation(Operation::SetConfiguration, [this, params](std::stop_token stop) -> Ending {
    auto result = std::make_shared<ChangeResult>(service_->ChangeReaders({&params, 1}, stop));
    return [this, params, result] {
      if (result->error) {
        frontEnd_->ShowMessage(window::BoxText(result->error->text), "Error", MessageIcon::Error);
        return FocusMode::DefaultButton;
      }
      if (result->stopped || result->outcomes.empty()) return FocusMode::DefaultButton;
      const ChangeOutcome& outcome = result->outcomes.front();
      // The changed reader is selected again and shown, so that Set is
      // usable when the focus comes to it.
      if (outcome.row && outcome.now) {
        frontEnd_->SelectReader(*outcome.row, CurrentParametersOf(*outcome.now));
      }
      if (outcome.status == ChangeOutcome::Status::SendFailed) {
        frontEnd_->ShowMessage("The request to reader " + params.TargetDevice.MacText + " (" +
                                   params.TargetDevice.SenderIpText + ") was not sent: " +
                                   outcome.sendFailure + ".",
                               "Error", MessageIcon::Error);
      } else if (outcome.status == ChangeOutcome::Status::NotConfirmed) {
        // Neither row is selected: neither can be said to be the reader.
        frontEnd_->ShowMessage(NotConfirmedText(params, outcome), "Set Network Configuration",
                               MessageIcon::Warning);
      } else if (outcome.status == ChangeOutcome::Status::NotTaken ||
                 outcome.status == ChangeOutcome::Status::NotAnswering) {
        frontEnd_->ShowMessage(NotTakenText(params, outcome), "Set Network Configuration",
                               MessageIcon::Warning);
      }
      return FocusMode::DefaultButton;
    };
  });
}

}  // namespace qm
