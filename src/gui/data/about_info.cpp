/*
 * Supplies the version line, the test for the About system command and the website address, with
 * defaults for values the build may set.
 */
#include "gui/data/about_info.h"

#include <cstdio>

#include "gui/data/resource_ids.h"

#ifndef QM_WEBSITE_ADDRESS
#define QM_WEBSITE_ADDRESS "https://www.vantorel.example/"
#endif

#ifndef QM_BUILD_DATE
// Both defaults hang on the date alone: a build that sets QM_BUILD_DATE has to set QM_BUILD_TIME
// too.
#define QM_BUILD_DATE "Jan  1 1970"
#define QM_BUILD_TIME "00:00:00"
#endif

namespace qm {

std::string AboutVersionLine() {
  char line[1024];
  std::snprintf(line, sizeof line, "Version: %s, %s %s", kProductVersion, QM_BUILD_DATE,
                QM_BUILD_TIME);
  return line;
}

bool IsAboutSysCommand(unsigned command) {
  return (command & ~0xFu) == static_cast<unsigned>(IDM_SYSMENU_ABOUT);
}

std::string WebsiteAddress() { return QM_WEBSITE_ADDRESS; }

}  // namespace qm
