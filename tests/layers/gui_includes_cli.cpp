// Must not compile: the window and the command line are side by side, and
// neither may lean on the other.
#include "cli/cli.h"

int LayerProbe() { return qm::cli::kExitUsage; }
