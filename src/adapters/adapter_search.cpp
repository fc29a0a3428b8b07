// placeholder: replaced by the real implementation
#include "adapters/adapter_search.h"
#include "shell/app_context.h"
namespace qm {
std::optional<std::string> SelectedAdapterAddress(AppContext&) { return std::nullopt; }
void OnClickAdapterList(AppContext&) {}
void OnFindAdapters(AppContext&) {}
std::uint32_t FindNetworkAdaptersRoutine(void*) { return 0; }
}  // namespace qm
