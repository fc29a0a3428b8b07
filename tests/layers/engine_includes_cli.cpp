// Must not compile: the engine sits below the command line and serves it
// without knowing it.
#include "cli/cli.h"

int LayerProbe() { return qm::cli::kExitUsage; }
