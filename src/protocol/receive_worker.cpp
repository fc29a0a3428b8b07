// placeholder: replaced by the real implementation
#include "protocol/exchange.h"
namespace qm {
std::uint32_t ReceiveWorker(void*) { return 0; }
}  // namespace qm
