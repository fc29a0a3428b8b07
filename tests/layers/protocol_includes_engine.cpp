// Must not compile: the datagram layer sits below the engine.
#include "engine/validation.h"

int LayerProbe() { return static_cast<int>(sizeof(qm::NewParameterFields)); }
