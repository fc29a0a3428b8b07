// Must not compile: the engine sits below the window and cannot see its
// headers, even one without Qt.
#include "gui/data/resource_ids.h"

int LayerProbe() { return IDC_FIND_ADAPTERS; }
