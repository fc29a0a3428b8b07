// Validation of the new network parameters into the record the set exchange
// sends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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
  DeviceEntry TargetDevice;      // a copy of the reader's entry
};

// The two forms of the set request. Unicast: SetConfigurationRequest to the
// reader's address, carrying address, subnet bits and gateway; chosen when a
// gateway, a cleared gateway or subnet bits are given. Broadcast:
// IpSetupRequest, keyed on the last two bytes of the reader's MAC, carrying
// the address alone (the reader keeps its subnet bits and gateway), so that
// it reaches a reader on a wrong subnet too.
enum class ChangeForm { Broadcast, Unicast };
inline ChangeForm FormOf(const NewNetworkParameters& params) {
  return params.GatewayGiven || params.SubnetGiven ? ChangeForm::Unicast : ChangeForm::Broadcast;
}
inline bool IsUnicast(const NewNetworkParameters& params) {
  return FormOf(params) == ChangeForm::Unicast;
}

// What the validation reads: the adapter the request goes out on, the reader
// it changes, and the new-parameter fields. Finding the adapter and the
// reader is the front end's part.
struct ValidationInputs {
  std::string adapterAddress{};               // cut to 19 bytes into LocalAddressText
  DeviceEntry device{};                        // the reader to change
  std::string ip{}, gateway{}, subnetBits{};   // field texts; empty means length 0
  bool autoIp = false, dhcp = false, bootP = false, clearGateway = false;
};

// Copies the new-parameter fields into inputs that have their members (the
// engine's, and the window's that read more around them).
template <class Inputs>
void CopyFields(Inputs& in, const NewParameterFields& fields) {
  in.ip = fields.ip;
  in.gateway = fields.gateway;
  in.subnetBits = fields.subnetBits;
  in.autoIp = fields.autoIp;
  in.dhcp = fields.dhcp;
  in.bootP = fields.bootP;
  in.clearGateway = fields.clearGateway;
}
inline void TakeFields(ValidationInputs& in, const NewParameterFields& fields) {
  CopyFields(in, fields);
}

struct ValidationMessage {
  const char* text;
  const char* caption;
};

// Message and caption of a field failure (4-9; 1-3 and 10 are the window's
// lookups before and after the fields, gui/data/set_checks.h); empty texts
// otherwise.
ValidationMessage ValidationFailureMessage(int failure);

// 0 with the record filled, or the number (4-9) of the first failed check
// of the fields.
int ValidateNewNetworkParameters(const ValidationInputs& in, NewNetworkParameters& out);

// An adapter address is cut to this many bytes (a 20-byte buffer's worth).
inline constexpr std::size_t kMaxAdapterAddressBytes = 19;
// An adapter address as the exchanges use it: cut to kMaxAdapterAddressBytes,
// never inside a UTF-8 sequence.
std::string AdapterAddressText(std::string_view address);

}  // namespace qm
