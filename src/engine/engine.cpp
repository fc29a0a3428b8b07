/*
 * Ties each of the three operation tasks to its routine while the engine is constructed, passing
 * the engine itself as the argument the routine works on.
 */
#include "engine/engine.h"

#include "engine/adapter_search.h"
#include "engine/discovery.h"
#include "engine/set_config.h"

namespace qm {

Engine::Engine(FrontEnd& ui, AdapterQuery adapters) : AppContext(ui, std::move(adapters)) {
  InitTask(FindAdaptersTask, "FindNetworkAdapters", FindNetworkAdaptersRoutine, this);
  InitTask(FindDevicesTask, "FindReaderDevices", FindReaderDevicesRoutine, this);
  InitTask(SetConfigurationTask, "SetNetworkConfiguration", SetNetworkConfigurationRoutine, this);
}

}  // namespace qm
