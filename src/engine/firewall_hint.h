// What to tell the user when a search hears from no reader (or from fewer
// than expected): the readers answer to our UDP port, which a firewall on
// this PC may hold back. The window and the command line say the same.
#pragma once

#include <string>

namespace qm {

// The firewall service and ufw application our packages install.
inline constexpr const char* kFirewallServiceName = "quillmere";

// Two lines, joined by "\n": that replies arrive on UDP port 30719, where a
// firewall may hold them back, and the commands that let them in.
std::string FirewallHint();

}  // namespace qm
