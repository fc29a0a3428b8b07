/*
 * Runs the checks behind Set and gives the first failure as a number, which SetFailureMessage
 * turns into text. Numbers without a case there go to the engine's validation messages, so both
 * sides must keep the same numbering.
 */
#include "gui/data/set_checks.h"

namespace qm {

void TakeFields(SetInputs& in, const NewParameterFields& fields) { CopyFields(in, fields); }

int CheckSetInputs(const SetInputs& in, NewNetworkParameters& out) {
  // Clears values from an earlier call. A later failure can leave the record partly filled, so use
  // it only when 0 is returned.
  out = NewNetworkParameters{};
  if (!in.adapterAddress) return 1;
  out.LocalAddressText = AdapterAddressText(*in.adapterAddress);
  if (!in.selectedRow || *in.selectedRow < 0) return 2;
  if (!in.device) return 3;
  out.TargetDevice = *in.device;
  ValidationInputs fields{*in.adapterAddress, *in.device, in.ip, in.gateway, in.subnetBits,
                          in.autoIp, in.dhcp, in.bootP, in.clearGateway};
  if (const int failure = ValidateNewNetworkParameters(fields, out); failure != 0) return failure;
  if (!in.adapterAddressAgain) return 10;
  // The address read last replaces the first one.
  out.LocalAddressText = AdapterAddressText(*in.adapterAddressAgain);
  return 0;
}

ValidationMessage SetFailureMessage(int failure) {
  switch (failure) {
    case 1:
      return {"Selected network adapter not found", "Error"};
    case 2:
      return {"A discovered reader device must be selected", "No Devce Selected"};
    case 3:
      return {"The selected reader device was not found in the list.  How did this happen?",
              "Selected Device Not Found"};
    case 10:
      return {"Select network not found", "Error"};
    default:
      return ValidationFailureMessage(failure);
  }
}

}  // namespace qm
