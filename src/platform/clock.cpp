// placeholder: replaced by the real implementation
#include "platform/clock.h"
namespace qm {
LocalTime LocalTimeNow() { return {}; }
void SetClockForTesting(std::function<LocalTime()>) {}
}  // namespace qm
