// placeholder: replaced by the real implementation
#include "params/validation.h"
namespace qm {
ValidationMessage ValidationFailureMessage(int) { return {"", ""}; }
int ValidateNewNetworkParameters(const ValidationInputs&, NewNetworkParameters&) { return 1; }
std::optional<NewNetworkParameters> ReadNewNetworkParameters(AppContext&) { return std::nullopt; }
}  // namespace qm
