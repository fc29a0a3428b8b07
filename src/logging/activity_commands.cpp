#include "logging/activity_commands.h"

#include "shell/app_context.h"
#include "shell/resource_ids.h"

namespace qm {

void SelectAllResponses(AppContext& ctx) {
  WindowPort& port = ctx.Port;
  // One unit on the window's thread: lines posted meanwhile wait until it ends.
  port.RunOnUiThread([&] {
    for (int i = 0; i < port.LineCount(IDC_ACTIVITY_LIST); ++i) {
      port.SetLineSelected(IDC_ACTIVITY_LIST, i, true);
    }
  });
}

std::string SelectedResponsesText(AppContext& ctx) {
  WindowPort& port = ctx.Port;
  std::string text;
  port.RunOnUiThread([&] {
    for (int index : port.SelectedLines(IDC_ACTIVITY_LIST)) {
      text += port.LineText(IDC_ACTIVITY_LIST, index);
      text += "\r\n";
    }
  });
  return text;
}

}  // namespace qm
