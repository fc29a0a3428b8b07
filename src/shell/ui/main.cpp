#include <csignal>

#include "shell/ui/app.h"

int main(int argc, char** argv) {
  // Standard error may be a pipe that closes before the window does; a
  // write to it must lose its text, never end the program.
  std::signal(SIGPIPE, SIG_IGN);
  qm::CQuillmereApp app(argc, argv);
  return app.Run();
}
