/*
 * Builds the hint from LocalPort and kFirewallServiceName, so the text and both firewall commands
 * follow when either constant changes.
 */
#include "engine/firewall_hint.h"

#include "protocol/codec.h"

namespace qm {

std::string FirewallHint() {
  const std::string name = kFirewallServiceName;
  return "readers answer to UDP port " + std::to_string(LocalPort) +
         " on this PC, where a firewall may hold their replies back\n"
         "let them in with 'firewall-cmd --add-service=" + name +
         "' (and with --permanent, then 'firewall-cmd --reload', to keep it) or 'ufw allow " +
         name + "'";
}

}  // namespace qm
