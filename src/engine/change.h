// The change exchange, private to the engine; ReaderService::ChangeReaders
// runs it.
#pragma once

#include <span>

#include "engine/reader_service.h"

namespace qm {

struct CallState;

ChangeResult RunChange(CallState& call, std::span<const ChangeRequest> requests);

}  // namespace qm
