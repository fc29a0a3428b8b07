// What the About box and the website command show and open.
#pragma once

#include <string>

namespace qm {

// "Version: 1.0.4, Apr  8 2024 07:45:32": the version and the compiler's build
// date and time, fixed when this file is compiled.
std::string AboutVersionLine();

// A system-menu command whose value, without its low four bits (which the
// window system uses itself), is the About item.
bool IsAboutSysCommand(unsigned command);

// The maker's website, a build setting (QM_WEBSITE_ADDRESS).
std::string WebsiteAddress();

}  // namespace qm
