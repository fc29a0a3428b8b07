#include "engine/engine.h"

#include "adapters/adapter_search.h"
#include "exchanges/discovery.h"
#include "exchanges/set_config.h"

namespace qm {

Engine::Engine(FrontEnd& ui, AdapterQuery adapters) : AppContext(ui, std::move(adapters)) {
  InitTask(FindAdaptersTask, "FindNetworkAdapters", FindNetworkAdaptersRoutine, this);
  InitTask(FindDevicesTask, "FindReaderDevices", FindReaderDevicesRoutine, this);
  InitTask(SetConfigurationTask, "SetNetworkConfiguration", SetNetworkConfigurationRoutine, this);
}

}  // namespace qm
