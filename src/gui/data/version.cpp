/*
 * Turns the QM_VERSION macro into one string constant, kProductVersion.
 */
#include "gui/data/resource_ids.h"

#ifndef QM_VERSION
#error "QM_VERSION comes from the project version"
#endif

namespace qm {

const char* const kProductVersion = QM_VERSION;

}  // namespace qm
