// The read-only fields of the "current parameters" group.
#pragma once

#include <QColor>
#include <QLineEdit>

namespace qm {

// A read-only edit outside the tab order. It carries a text colour (black)
// and room for a background colour and brush, but sets no brush, so the
// field keeps the style's own read-only colours.
class ReadOnlyEdit final : public QLineEdit {
  Q_OBJECT
 public:
  explicit ReadOnlyEdit(QWidget* parent = nullptr, Qt::Alignment alignment = Qt::AlignLeft);

  QColor TextColor() const { return textColor_; }
  QColor BackgroundColor() const { return backgroundColor_; }  // invalid: never set
  bool HasBackgroundBrush() const { return backgroundBrush_ != nullptr; }

 private:
  QColor textColor_{Qt::black};
  QColor backgroundColor_;                   // never assigned
  const QBrush* backgroundBrush_ = nullptr;  // never holds a brush
};

}  // namespace qm
