// The application object: starts the main window and ends with it.
#pragma once

#include <QApplication>

namespace qm {

// Sends trace lines to the logging category "quillmere.trace" when it is
// enabled; otherwise none is made.
void InstallTraceCategory();

class Application final : public QApplication {
  Q_OBJECT
 public:
  Application(int& argc, char** argv);

  // Shows the main window modally; returns 0 once it is closed.
  int Run();
};

}  // namespace qm
