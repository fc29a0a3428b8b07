// placeholder: replaced by the real implementation
#include "params/current_params.h"
namespace qm {
void OnClickDeviceList(AppContext&) {}
}  // namespace qm
