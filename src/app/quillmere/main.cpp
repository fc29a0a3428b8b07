#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "base/std_streams.h"
#include "gui/app.h"
#include "gui/data/resource_ids.h"

namespace {

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// The options QGuiApplication and QApplication take themselves: they are let
// through to it, and left out of --help as Qt's own programs do.
constexpr const char* kQtValueOptions[] = {"platform",        "platformpluginpath",
                                           "platformtheme",   "plugin",
                                           "qwindowgeometry", "qwindowicon",
                                           "qwindowtitle",    "display",
                                           "geometry",        "style",
                                           "stylesheet",      "session",
                                           "qmljsdebugger"};
constexpr const char* kQtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

void Print(std::FILE* stream, const QString& text) {
  const QByteArray bytes = text.toLocal8Bit();
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
  std::fflush(stream);
}

// --help and --version are answered, and bad usage refused, before anything
// needs a display: over SSH they work as on the desktop. The exit status when
// the program should end here; nothing when the window is to open.
// platformGiven: -platform names where the window goes, in place of a display.
std::optional<int> ParseCommandLine(int argc, char** argv, bool* platformGiven) {
  // QCoreApplication needs no display; it gives the parser argv and the
  // program's name and version.
  int count = argc;
  QCoreApplication core(count, argv);
  QCoreApplication::setApplicationName(QStringLiteral("quillmere"));
  QCoreApplication::setApplicationVersion(QString::fromUtf8(qm::kProductVersion));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Finds the Ethernet RFID readers on the local subnet and changes their network\n"
      "settings, in a window. quillmere-cli does the same without a display."));
  // Qt's own options are single-dash words (-platform offscreen).
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  for (const char* name : kQtValueOptions) {
    QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  for (const char* name : kQtFlagOptions) {
    QCommandLineOption option(QString::fromLatin1(name));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }

  const bool parsed = parser.parse(QCoreApplication::arguments());
  // --help-all (Qt's, with its own options) prints the same: they are the
  // ones every Qt program takes.
  if (parsed && (parser.isSet(help) || parser.isSet(QStringLiteral("help-all")))) {
    Print(stdout, parser.helpText());
    return 0;
  }
  if (parsed && parser.isSet(version)) {
    Print(stdout, QStringLiteral("quillmere %1\n").arg(QCoreApplication::applicationVersion()));
    return 0;
  }
  *platformGiven = parsed && parser.isSet(QStringLiteral("platform"));
  QString error = parser.errorText();
  if (parsed && !parser.positionalArguments().isEmpty()) {
    error = QStringLiteral("unexpected argument '%1'.").arg(parser.positionalArguments().first());
  }
  if (!error.isEmpty()) {
    // Bad usage, as quillmere-cli reports it: status 2, the usage on
    // standard error and nothing on standard output.
    Print(stderr, QStringLiteral("quillmere: %1\n\n%2").arg(error, parser.helpText()));
    return 2;
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  // With standard error closed, the display connection would get descriptor
  // 2 and the first line for standard error (a Qt warning, or a trace line
  // once asked for) would be written into it.
  qm::OpenClosedStandardStreams();
  // Standard error may be a pipe that closes before the window does; a
  // write to it must lose its text, never end the program.
  std::signal(SIGPIPE, SIG_IGN);
  bool platformGiven = false;
  if (const std::optional<int> status = ParseCommandLine(argc, argv, &platformGiven)) {
    return *status;
  }
  // Over SSH without a display Qt would abort with a long text about
  // reinstalling; say in one line what is missing and what works instead.
  if (!platformGiven && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("QT_QPA_PLATFORM")) {
    std::fprintf(stderr,
                 "quillmere: the window needs a display (neither DISPLAY nor WAYLAND_DISPLAY is "
                 "set); quillmere-cli finds and configures readers without one\n");
    return 1;
  }
  qm::Application app(argc, argv);
  return app.Run();
}
