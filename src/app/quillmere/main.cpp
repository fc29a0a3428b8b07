#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "base/std_streams.h"
#include "gui/app.h"

namespace {

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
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
  // Over SSH without a display Qt would abort with a long text about
  // reinstalling; say in one line what is missing and what works instead.
  if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("QT_QPA_PLATFORM")) {
    std::fprintf(stderr,
                 "quillmere: the window needs a display (neither DISPLAY nor WAYLAND_DISPLAY is "
                 "set); quillmere-cli finds and configures readers without one\n");
    return 1;
  }
  qm::Application app(argc, argv);
  return app.Run();
}
