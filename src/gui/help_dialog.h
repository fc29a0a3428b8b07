// The Help viewer: the built-in user guide in a read-only rich-text view.
#pragma once

#include <QDialog>
#include <QString>

namespace qm {

class HelpDialog final : public QDialog {
  Q_OBJECT
 public:
  // Loads the guide anew; a guide that cannot be read is reported in a
  // message box and the viewer opens empty.
  explicit HelpDialog(QWidget* owner);
};

// The resource path of the guide (":/help/userguide.rtf"); tests name a
// missing one. An empty path restores the built-in guide.
void SetHelpDocumentPathForTesting(const QString& path);

}  // namespace qm
