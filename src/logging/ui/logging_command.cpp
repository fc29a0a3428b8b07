// placeholder: replaced by the real implementation
#include "logging/ui/logging_command.h"
namespace qm {
void OnMessageLogging(AppContext&, QMenuBar*, QWidget*) {}
}  // namespace qm
