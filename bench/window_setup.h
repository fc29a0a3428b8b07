// The main window as the window benchmarks open it: the real window on the
// loopback adapter, already chosen, with message boxes printed instead of
// shown.
#pragma once

#include <QApplication>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/qt_front_end.h"
#include "shell/app_context.h"
#include "shell/ui/main_dialog.h"

namespace qm::bench {

inline AdapterQuery Loopback() {
  return [] {
    return std::optional<std::vector<AdapterInfo>>(
        std::vector<AdapterInfo>{{"lo (loopback)", "127.0.0.1", false}});
  };
}

inline std::unique_ptr<CQuillmereDlg> OpenWindow() {
  auto dlg = std::make_unique<CQuillmereDlg>(Loopback());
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

}  // namespace qm::bench
