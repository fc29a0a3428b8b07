#include "gui/read_only_edit.h"

namespace qm {

ReadOnlyEdit::ReadOnlyEdit(QWidget* parent, Qt::Alignment alignment) : QLineEdit(parent) {
  setReadOnly(true);
  // Reachable by a click (to select and copy), never by Tab.
  setFocusPolicy(Qt::ClickFocus);
  setAlignment(alignment | Qt::AlignVCenter);
  // With no brush the palette stays untouched: the style draws its default
  // read-only colours, as the platform does for a colour request left unanswered.
}

}  // namespace qm
