// placeholder: replaced by the real implementation
#include "logging/activity.h"
namespace qm {
void PostActivity(AppContext&, const char*, ...) {}
void PostActivityText(AppContext&, std::string_view) {}
void ClearActivity(AppContext&) {}
void TraceDebug(const char*, ...) {}
void SetTraceSinkForTesting(std::function<void(std::string_view)>) {}
std::string_view CutUtf8(std::string_view text, std::size_t) { return text; }
}  // namespace qm
