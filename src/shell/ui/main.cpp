#include "shell/ui/app.h"

int main(int argc, char** argv) {
  qm::CQuillmereApp app(argc, argv);
  return app.Run();
}
