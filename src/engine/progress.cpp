/*
 * Builds each activity line in full before handing it to the front end.
 */
#include "engine/progress.h"

#include <cstdarg>

#include "base/trace.h"

namespace qm {

void PostActivity(Progress& progress, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string line = FormatActivityLine(format, args);
  va_end(args);
  progress.ActivityLine(std::move(line));
}

// Text that may hold a % belongs here: as PostActivity's format it would start a conversion.
void PostActivityText(Progress& progress, std::string_view text) {
  progress.ActivityLine(ActivityLineText(text));
}

}  // namespace qm
