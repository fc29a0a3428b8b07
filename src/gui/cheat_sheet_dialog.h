// The subnet cheat sheet: a modal table of subnet bits, masks and address counts.
#pragma once

class QWidget;

namespace qm {

// Runs the sheet modally, centred over owner.
void OnSubnetCheatSheet(QWidget* owner);

}  // namespace qm
