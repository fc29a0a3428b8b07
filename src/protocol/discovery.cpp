// placeholder: replaced by the real implementation
#include "protocol/exchange.h"
#include "shell/app_context.h"
namespace qm {
ExchangeResult DiscoverReaderDevices(AppContext*, std::string*) { return -1; }
void OnFindDevices(AppContext&) {}
std::uint32_t FindReaderDevicesRoutine(void*) { return 0; }
}  // namespace qm
