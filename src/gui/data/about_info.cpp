#include "gui/data/about_info.h"

#include <cstdio>

#include "gui/data/resource_ids.h"

#ifndef QM_WEBSITE_ADDRESS
#define QM_WEBSITE_ADDRESS "https://www.vantorel.example/"
#endif

namespace qm {

std::string AboutVersionLine() {
  char line[1024];
  std::snprintf(line, sizeof line, "Version: %s, %s %s", kProductVersion, __DATE__, __TIME__);
  return line;
}

bool IsAboutSysCommand(unsigned command) {
  return (command & ~0xFu) == static_cast<unsigned>(IDM_SYSMENU_ABOUT);
}

std::string WebsiteAddress() { return QM_WEBSITE_ADDRESS; }

}  // namespace qm
