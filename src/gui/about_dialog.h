// The About box and the website link.
#pragma once

#include <QDialog>

namespace qm {

class AboutDialog final : public QDialog {
  Q_OBJECT
 public:
  explicit AboutDialog(QWidget* owner);
};

// Opens the maker's website in the user's browser; says nothing on failure.
void OpenWebsite();

}  // namespace qm
