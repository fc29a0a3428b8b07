// The "current parameters" group: what the selected reader reported.
#pragma once

#include <string>

#include "protocol/device_table.h"

namespace qm {

// What the "current parameters" group shows for one reader.
struct CurrentParameters {
  std::string mac{};
  std::string ip{};
  std::string gateway{};
  std::string subnetBits{};  // empty until the reader has sent its configuration
  bool autoIp = false;
  bool dhcp = false;
  bool bootP = false;
};


// What the group shows for a reader: the address it answered from while its
// configuration is unknown or automatic (0.0.M.0, M up to 7, with the modes
// ticked), the configured address otherwise.
CurrentParameters CurrentParametersOf(const DeviceEntry& entry);

}  // namespace qm
