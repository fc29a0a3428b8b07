// The Help viewer: the built-in user guide in a read-only rich-text view.
#pragma once

#include <QDialog>

namespace qm {

class CHelpDlg final : public QDialog {
  Q_OBJECT
 public:
  explicit CHelpDlg(QWidget* owner);
};

}  // namespace qm
