// placeholder: replaced by the real implementation
#include "platform/adapters.h"
namespace qm {
std::optional<std::vector<AdapterInfo>> QuerySystemAdapters() { return std::nullopt; }
}  // namespace qm
