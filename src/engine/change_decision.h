// One reader's change, decided once for every front end: a typed order in
// (the reader, the wanted values, what was given, how a value not given is
// read), one decision out (the request and the datagram it takes, or why it
// must not go out, or the question to ask first). The window and
// quillmere-cli gather the order and show the decision; the reader service
// sends it (ChangeReaders) and checks it (CheckChange).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/address_checks.h"
#include "engine/change_request.h"
#include "engine/reader_service.h"
#include "engine/validation.h"
#include "protocol/device_table.h"

namespace qm {

// How a value not given is read: the one difference between the front ends.
enum class ValuesNotGiven {
  // The window: the fields are the request, as they stand. An empty address
  // field with no mode ticked fails the checks; with subnet bits or a
  // gateway given, the one not given is sent as 0 (the address class's
  // mask) or 0.0.0.0; a mode not ticked is off. The request goes out even
  // when the reader already holds it.
  FollowEmptyFields,
  // quillmere-cli: a value not given stays as the reader reports it (its
  // address and modes, and with subnet bits or a gateway given the other
  // one too). A reader that already holds the result is sent nothing
  // (Unchanged), and DHCP or BootP left on without AutoIP is questioned.
  KeepReported,
};

// The datagram a request takes.
struct ChangeDatagram {
  ChangeForm form = ChangeForm::Broadcast;
  const char* kind = "";  // "SetConfigurationRequest" or "IpSetupRequest"
  std::string destination;  // the reader's address, or 255.255.255.255
  std::vector<std::uint8_t> bytes;

  bool unicast() const { return form == ChangeForm::Unicast; }
};

// The datagram ChangeReaders sends for this request.
ChangeDatagram DatagramFor(const NewNetworkParameters& request);

struct ChangeOrder {
  std::string adapterAddress;  // the adapter the request goes out on
  DeviceEntry reader;          // as the last search found it
  WantedFields wanted;         // a mode not named: off (FollowEmptyFields) or kept
  ValuesNotGiven notGiven = ValuesNotGiven::FollowEmptyFields;
  // The readers a broadcast on that adapter reaches, and any other reader
  // that reports the same MAC (the refusal's view).
  std::span<const DeviceEntry> reached{};
  // The readers found on that adapter (the address checks' view).
  std::span<const DeviceEntry> onAdapter{};
  // The new static addresses of the other rows of a plan.
  std::span<const PlannedAddress> planned{};
  // How the KeepReported refusals name the values (kOptionNames in set,
  // kColumnNames in apply).
  FieldNames names{};
};

struct ChangeDecision {
  enum class Kind {
    Invalid,    // the fields fail a check: failure (4-9), reason its message
    Refused,    // it must not go out, whatever the user says: reason
    Unchanged,  // KeepReported: the reader already holds it; nothing is sent
    Ask,        // it may go out once the user says yes: questions, box
    Send,       // it goes out as it is
  };
  Kind kind = Kind::Invalid;
  int failure = 0;
  std::string reason;
  // Invalid and Refused after the checks: what was asked so far. Otherwise
  // the request ChangeReaders sends, and its datagram.
  NewNetworkParameters request{};
  ChangeDatagram datagram{};
  bool gatewayKept = false;  // the gateway sent is the reader's own
  // Ask: every question, in order (the address checks', then the modes'),
  // each as one sentence without its full stop; and the window's box for
  // the address checks' (nullopt when only the modes' is asked).
  std::vector<std::string> questions;
  std::optional<ChangeQuestion> box;
};

// The decision, step by step: the wanted values read against the reader
// (ResolveOrder), the checks of the fields, the refusal, the kept subnet
// bits and gateway, the reader holding it already, the questions.
ChangeDecision DecideChange(const ChangeOrder& order);

// The steps of DecideChange up to its questions: Invalid, Refused,
// Unchanged, or Send with the request. For a plan, whose questions need
// every row's request first (AskAbout).
ChangeDecision PrepareChange(const ChangeOrder& order);
// The questions of a prepared Send against the readers of its adapter and
// the other rows' addresses: turns it into Ask when there are any.
void AskAbout(ChangeDecision& decision, std::span<const DeviceEntry> onAdapter,
              std::span<const PlannedAddress> planned = {});

// The window's Yes/No box for the address checks' questions (at least one).
ChangeQuestion QuestionBox(const NewNetworkParameters& request,
                           std::span<const AddressQuestion> questions);

// The fields a wanted set of values gives for this reader. FollowEmptyFields:
// the values as they stand. KeepReported: the address and the modes not given
// taken from the reader's reported configuration (a mode not named stays as
// the reader has it; with an address the modes not named are off; with every
// mode off and no address given, the reader's static address). nullopt when
// done, otherwise why the reader cannot take the change.
std::optional<std::string> ResolveOrder(const WantedFields& wanted, const DeviceEntry& reader,
                                        ValuesNotGiven notGiven, const FieldNames& names,
                                        NewParameterFields& fields);

// The unicast form carries subnet bits and gateway both: the one not given
// filled from the reader's reported configuration. nullopt when done,
// otherwise why the reader cannot take a partial change. gatewayKept: the
// gateway was filled in.
std::optional<std::string> KeepReaderValues(NewParameterFields& fields, const DeviceEntry& reader,
                                            bool& gatewayKept);

// The warning when the change leaves DHCP or BootP on without AutoIP (the
// reader cannot be found again if they fail); nullopt otherwise.
std::optional<std::string> ModeQuestion(const NewParameterFields& fields);

}  // namespace qm
