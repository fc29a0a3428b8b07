// Validation of the new network parameters into the record the set exchange
// sends.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "protocol/codec.h"
#include "protocol/device_table.h"

namespace qm {

// The new-parameter fields and tick boxes as the user left them.
struct NewParameterFields {
  std::string ip{};
  std::string gateway{};
  std::string subnetBits{};
  bool autoIp = false;
  bool dhcp = false;
  bool bootP = false;
  bool clearGateway = false;
};

struct NewNetworkParameters {
  Octets AddressBytes{};
  Octets GatewayBytes{};
  std::uint8_t SubnetBits = 0;
  bool GatewayGiven = false;
  bool SubnetGiven = false;
  bool Automatic = false;  // AutoIP, DHCP or BootP ticked: AddressBytes is their 0.0.M.0
  std::string Summary;
  std::string LocalAddressText;  // at most 19 bytes
  DeviceEntry TargetDevice;      // a copy of the selected reader's entry
};

// What the validation reads from the window and the shared lists.
struct ValidationInputs {
  std::optional<std::string> adapterAddress;       // first lookup of the selected adapter
  std::optional<int> selectedRow;                  // first selected reader row
  std::optional<DeviceEntry> device;               // entry at that row
  std::optional<std::string> adapterAddressAgain;  // second lookup, after the fields
  std::string ip{}, gateway{}, subnetBits{};       // field texts; empty means length 0
  bool autoIp = false, dhcp = false, bootP = false, clearGateway = false;
};

// Copies the new-parameter fields into the inputs.
void TakeFields(ValidationInputs& in, const NewParameterFields& fields);

struct ValidationMessage {
  const char* text;
  const char* caption;
};

// Message and caption of failure 1-10.
ValidationMessage ValidationFailureMessage(int failure);

// 0 with the record filled, or the number (1-10) of the first failed check.
int ValidateNewNetworkParameters(const ValidationInputs& in, NewNetworkParameters& out);

}  // namespace qm
