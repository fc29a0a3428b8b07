// The window in the desktop's language: Qt's translators for the locale the
// desktop names, and the English texts the engine words (activity lines,
// message boxes) turned into the user's language at the window's edge. The
// engine and quillmere-cli stay English.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <string_view>

class QCoreApplication;

namespace qm {

// The languages the window ships, besides English ("de", "zh_CN").
QStringList ShippedLanguages();

// Installs the window's catalogue for locale (and Qt's own, so that Qt's
// dialogs match) into app; later calls replace the earlier ones. English, or
// a language not shipped, installs none. Returns whether the window's
// catalogue was found.
bool InstallTranslators(QCoreApplication& app, const QLocale& locale = QLocale::system());

// A count the engine writes with English digit grouping ("16,777,216") in
// the grouping of the installed catalogue's language; as it is without one.
QString LocalCount(const QString& english);

// An English text of the engine in the language of the installed catalogue:
// each text the engine words is known with its placeholders, and the parts
// it fills in (addresses, names, counts) go into the translation. A text
// that is not known, or that has no translation, stays as it is: the
// English texts are never touched.
// Call it on the window's thread.
QString LocalText(const QString& english);
QString LocalText(std::string_view english);

}  // namespace qm
