// What the activity list's right-click commands do to the list, through the
// window port, so they run headless in tests.
#pragma once

#include <string>

namespace qm {

class AppContext;

// Selects every line; the count is read again before each step.
void SelectAllResponses(AppContext& ctx);

// The selected lines, top to bottom, each followed by CR LF; "" when none is
// selected.
std::string SelectedResponsesText(AppContext& ctx);

}  // namespace qm
