// Must not compile: the platform layer sits below the datagrams.
#include "protocol/codec.h"

int LayerProbe() { return qm::ReaderPort; }
