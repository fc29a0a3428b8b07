#include <malloc.h>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QList>
#include <QMessageLogContext>
#include <QRegularExpression>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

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

// While the window's platform starts, Qt's messages are held back. When it
// cannot start (a DISPLAY no X server answers, a platform whose plugin is not
// installed) Qt would print several lines about reinstalling and abort; the
// user gets one line saying what failed instead, and status 1. When it
// starts, the held messages go on to Qt's own handler as they would have.
class PlatformStart final {
 public:
  PlatformStart() { previous_ = qInstallMessageHandler(&PlatformStart::Hold); }
  ~PlatformStart() {
    qInstallMessageHandler(previous_);
    for (const Held& held : held_) {
      const QMessageLogContext context(nullptr, 0, nullptr, held.category.constData());
      previous_(held.type, context, held.text);
    }
  }
  PlatformStart(const PlatformStart&) = delete;
  PlatformStart& operator=(const PlatformStart&) = delete;

  // The one line for a platform that did not start, from Qt's first reason.
  static QString Line(const QList<QString>& reasons) {
    QString reason = QStringLiteral("no display could be opened");
    for (const QString& text : reasons) {
      const QRegularExpressionMatch notFound =
          QRegularExpression(QStringLiteral("Could not find the Qt platform plugin \"([^\"]*)\""))
              .match(text);
      if (notFound.hasMatch()) {
        reason = notFound.captured(1) == QLatin1String("wayland")
                     ? QStringLiteral("Qt's Wayland platform is not installed (package qt6-wayland)")
                     : QStringLiteral("there is no platform \"%1\"").arg(notFound.captured(1));
        break;
      }
      const QRegularExpressionMatch display =
          QRegularExpression(QStringLiteral("could not connect to display ?(.*)$")).match(text);
      if (display.hasMatch()) {
        const QString name = display.captured(1).trimmed();
        reason = name.isEmpty() ? QStringLiteral("DISPLAY is not set for the X platform")
                                : QStringLiteral("no X server answers on the display %1").arg(name);
        break;
      }
      if (text.contains(QLatin1String("Failed to create wl_display"))) {
        reason = QStringLiteral("no Wayland compositor answers");
        break;
      }
    }
    return QStringLiteral("quillmere: the window cannot open: %1; quillmere-cli finds and "
                          "configures readers without a display\n")
        .arg(reason);
  }

 private:
  struct Held {
    QtMsgType type;
    QByteArray category;
    QString text;
  };

  static void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
      QList<QString> reasons;
      for (const Held& held : held_) reasons.push_back(held.text);
      Print(stderr, Line(reasons));
      std::_Exit(1);
    }
    held_.push_back({type, QByteArray(context.category ? context.category : "default"), text});
  }

  static inline QtMessageHandler previous_ = nullptr;
  static inline QList<Held> held_;
};

}  // namespace

int main(int argc, char** argv) {
  // With standard error closed, the display connection would get descriptor
  // 2 and the first line for standard error (a Qt warning, or a trace line
  // once asked for) would be written into it.
  qm::OpenClosedStandardStreams();
  // Standard error may be a pipe that closes before the window does; a
  // write to it must lose its text, never end the program.
  std::signal(SIGPIPE, SIG_IGN);
  // Large blocks (the readers of a /16 search) straight from the system and
  // back to it when freed: glibc would otherwise raise this threshold after
  // the first free and keep every later search's copies.
  ::mallopt(M_MMAP_THRESHOLD, 256 * 1024);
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
  std::optional<PlatformStart> start(std::in_place);
  qm::Application app(argc, argv);
  start.reset();
  return app.Run();
}
