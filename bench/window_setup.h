// The main window as the window benchmarks open it: the real window on the
// loopback adapter, already chosen, with message boxes printed instead of
// shown; and the event loop run until a condition holds.
#pragma once

#include <QApplication>
#include <QPushButton>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gui/activity_menu.h"
#include "gui/data/resource_ids.h"
#include "gui/list_controls.h"
#include "gui/main_window.h"
#include "gui/qt_front_end.h"

namespace qm::bench {

inline AdapterQuery Loopback() {
  return [] {
    return std::optional<std::vector<AdapterInfo>>(
        std::vector<AdapterInfo>{{"lo (loopback)", "127.0.0.1", false}});
  };
}

inline std::unique_ptr<MainWindow> OpenWindow(AdapterQuery query = Loopback()) {
  auto dlg = std::make_unique<MainWindow>(std::move(query));
  dlg->frontEnd().SetMessageBoxHandlerForTesting([](std::string text, std::string, MessageIcon) {
    std::printf("message box: %s\n", text.c_str());
  });
  dlg->show();
  // The adapter is listed and chosen as the user would; the activity list
  // starts empty again.
  qobject_cast<QPushButton*>(dlg->control(IDC_FIND_ADAPTERS))->click();
  auto* adapters = qobject_cast<ReportListView*>(dlg->control(IDC_ADAPTER_LIST));
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while ((dlg->RunningOperation() || adapters->model()->rowCount() == 0) &&
         std::chrono::steady_clock::now() < end) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  adapters->SelectRow(0);
  if (auto* activity = qobject_cast<ActivityListBox*>(dlg->control(IDC_ACTIVITY_LIST))) {
    OnResponsesCommand(dlg->frontEnd(), *activity, ID_RESPONSES_CLEAR);
  }
  QApplication::processEvents();
  return dlg;
}

// Runs the event loop until done() or the time limit; false at the limit.
template <typename F>
bool Spin(F done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

}  // namespace qm::bench
