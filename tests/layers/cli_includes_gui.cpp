// Must not compile: the command line and the window are side by side, and
// neither may lean on the other.
#include "gui/data/resource_ids.h"

int LayerProbe() { return IDC_FIND_ADAPTERS; }
