// The main window as the window benchmarks open it: the real window on the
// loopback adapter, already chosen, with message boxes printed instead of
// shown; and the event loop run until a condition holds.
#pragma once

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gui/qt_front_end.h"
#include "engine/app_context.h"
#include "gui/main_window.h"

namespace qm::bench {

inline AdapterQuery Loopback() {
  return [] {
    return std::optional<std::vector<AdapterInfo>>(
        std::vector<AdapterInfo>{{"lo (loopback)", "127.0.0.1", false}});
  };
}

inline std::unique_ptr<MainWindow> OpenWindow() {
  auto dlg = std::make_unique<MainWindow>(Loopback());
  dlg->frontEnd().SetMessageBoxHandlerForTesting([](std::string text, std::string, MessageIcon) {
    std::printf("message box: %s\n", text.c_str());
  });
  dlg->show();
  AppContext& ctx = dlg->context();
  {
    std::lock_guard lock(ctx.AdapterMutex);
    ctx.AdapterList = {"127.0.0.1"};
  }
  ctx.SelectedAdapterIndex = 0;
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
