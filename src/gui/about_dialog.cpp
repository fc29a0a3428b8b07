/*
 * Builds the fixed-size About box in code and opens the website in the browser. The constructor
 * takes a dialog-unit scale from its font, places the button, icon and text lines by it as
 * children that Qt deletes with the dialog, and then widens the two lines that may outgrow their
 * place. The version text arrives from AboutVersionLine as one finished string, of which only the
 * prefix is translated.
 */
#include "gui/about_dialog.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <algorithm>

#include "gui/data/about_info.h"
#include "gui/data/resource_ids.h"
#include "gui/dialog_units.h"
#include "gui/scalable_image.h"

namespace qm {

namespace {

// The plain text format keeps Qt from reading markup into a text that happens to look like it.
QLabel* AddLabel(QWidget* parent, const QString& text, const QRect& geometry) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setGeometry(geometry);
  return label;
}

// "Version: 1.0.4, Jan  1 2026 00:00:00" in the user's language.
QString VersionLine() {
  const QString line = QString::fromStdString(AboutVersionLine());
  const QString prefix = QStringLiteral("Version: ");
  // A line without the prefix is shown whole and untranslated; otherwise "Version: 1.0.4, Jan  1"
  // hands "1.0.4, Jan  1" on to %1.
  if (!line.startsWith(prefix)) return line;
  return QCoreApplication::translate("AboutDialog", "Version: %1").arg(line.mid(prefix.size()));
}

void WidenToFit(QLabel* label, int maxWidth) {
  // A short text keeps the present width, and the limit wins over both: 100 wide with a text of
  // 130 and a limit of 120 gives 120.
  const int wanted = std::max(label->width(), label->sizeHint().width());
  label->resize(std::min(wanted, maxWidth), label->height());
}

}  // namespace

AboutDialog::AboutDialog(QWidget* owner) : QDialog(owner) {
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setWindowTitle(QCoreApplication::translate("AboutDialog", "Quillmere - About "));
  setObjectName(QStringLiteral("IDD_ABOUTBOX"));
  const DialogUnits du(font());

  auto* ok = new QPushButton(QCoreApplication::translate("AboutDialog", "OK"), this);
  ok->setObjectName(QStringLiteral("IDOK"));
  ok->setGeometry(du.Rect(208, 37, 50, 14));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* icon = new QLabel(this);
  icon->setGeometry(du.Rect(14, 14, 20, 20));
  // The picture is made for the label's size, so the geometry has to be set before this.
  icon->setPixmap(ScalableImage(QStringLiteral(":/icons/quillmere.svg"))
                      .pixmap(icon->size(), icon->devicePixelRatioF()));

  AddLabel(this, QString::fromUtf8(kProductName), du.Rect(42, 14, 114, 8));
  QLabel* version = AddLabel(this, VersionLine(), du.Rect(42, 25, 114, 8));
  version->setObjectName(QStringLiteral("IDC_VERSION_TEXT"));
  QLabel* notice = AddLabel(
      this, QCoreApplication::translate("AboutDialog", "Copyright (C) 2026 Quillmere developers"),
      du.Rect(42, 37, 114, 8));
  // Fonts differ from system to system: a line wider than its place runs on
  // towards the right margin (the notice up to the OK button) rather than
  // being cut.
  WidenToFit(version, du.X(265 - 7 - 42));
  // 42 is the label's left edge and 208 the button's; with a gap of 4 that leaves 162 units.
  WidenToFit(notice, du.X(208 - 4 - 42));

  setFixedSize(du.Size(265, 58));
  ok->setFocus();
}

void OpenWebsite() {
  // Without a browser nothing happens; the tool says nothing about it.
  QDesktopServices::openUrl(QUrl(QString::fromStdString(WebsiteAddress())));
}

}  // namespace qm
