// The About box and the website link.
#pragma once

#include <QDialog>

namespace qm {

class CAboutDlg final : public QDialog {
  Q_OBJECT
 public:
  explicit CAboutDlg(QWidget* owner);
};

// Opens the maker's website in the user's browser; says nothing on failure.
void OpenWebsite();

}  // namespace qm
