// placeholder: replaced by the real implementation
#include "protocol/exchange.h"
#include "shell/app_context.h"
#include "params/validation.h"
namespace qm {
void ApplyNetworkConfiguration(AppContext&, const NewNetworkParameters&) {}
void OnSetConfig(AppContext&) {}
std::uint32_t SetNetworkConfigurationRoutine(void*) { return 0; }
}  // namespace qm
