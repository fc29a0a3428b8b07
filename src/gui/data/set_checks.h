// The window's checks on Set, in the order it reads them: the selected
// adapter, the selected reader row, that row's entry, the new-parameter
// fields (the engine's validation), and the adapter once more after the
// fields. Nothing past the first failing check is looked at.
#pragma once

#include <optional>
#include <string>

#include "engine/validation.h"
#include "protocol/device_table.h"

namespace qm {

// What the window read, in its order; a lookup that found nothing is nullopt.
struct SetInputs {
  std::optional<std::string> adapterAddress;       // first lookup of the selected adapter
  std::optional<int> selectedRow;                  // first selected reader row
  std::optional<DeviceEntry> device;               // entry at that row
  std::optional<std::string> adapterAddressAgain;  // second lookup, after the fields
  std::string ip{}, gateway{}, subnetBits{};       // field texts; empty means length 0
  bool autoIp = false, dhcp = false, bootP = false, clearGateway = false;
};

// Copies the new-parameter fields into the inputs.
void TakeFields(SetInputs& in, const NewParameterFields& fields);

// 0 with the record filled, or the number (1-10) of the first failed check:
// 1 no adapter, 2 no row selected, 3 no entry at the row, 4-9 the fields
// (ValidateNewNetworkParameters), 10 no adapter on the second lookup.
int CheckSetInputs(const SetInputs& in, NewNetworkParameters& out);

// The error box's message and caption of failure 1-10.
ValidationMessage SetFailureMessage(int failure);

}  // namespace qm
