// The tool's logic put together: the shared state with its three operations
// ready to start. Every front end constructs one and talks to nothing else.
#pragma once

#include "engine/app_context.h"

namespace qm {

class Engine final : public AppContext {
 public:
  explicit Engine(FrontEnd& ui, AdapterQuery adapters = QuerySystemAdapters);
};

}  // namespace qm
