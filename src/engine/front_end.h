// Everything the tool's logic tells a front end, and everything it asks of
// one. The logic never names a control: it says what happened. The Qt window,
// the command line and the tests' recording double each implement this once.
//
// Threads: every call may come from any thread. A front end must not make the
// caller wait for drawing; it queues what happened and shows it in its own
// time, in the order of the calls. Only ShowMessage and the two reads wait:
// a message box until the user has closed it, a read until the answer is
// there. A front end that is shutting down answers them at once (the box
// counts as closed, the reads come back empty).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/adapters.h"
#include "protocol/device_table.h"
#include "engine/current_params.h"
#include "engine/progress.h"
#include "engine/validation.h"

namespace qm {

// The three user operations; Idle names the one that ended so that the front
// end can give the focus to its button.
enum class Operation { FindAdapters, FindDevices, SetConfiguration };

// How the focus moves at the end of an operation: to the operation's button
// as the new default button, or plainly (the adapter search's failure path).
enum class FocusMode { DefaultButton, Plain };

enum class MessageIcon { None, Error, Warning, Information };

// What the search after a set showed of the changed reader.
struct SetOutcome {
  std::optional<int> row{};   // its row now; nullopt when it did not answer
  bool changed = false;       // it answered with the values it was sent
  std::string message{};      // for the user: the reader, and what it reports or why not
  CurrentParameters shown{};  // what the current-parameter group shows for it
};

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  // --- Operations -------------------------------------------------------
  // The buttons that start a search and both lists, together.
  virtual void OperationControlsEnabled(bool enabled) = 0;
  // An operation began: its controls are disabled and the wait cursor shows.
  virtual void Busy() = 0;
  // It ended: controls enabled, wait cursor gone, focus on its button.
  virtual void Idle(Operation finished, FocusMode focus) = 0;

  // --- Adapters ---------------------------------------------------------
  virtual void AdaptersCleared() = 0;
  // The next adapter row, after the ones listed since the last clear.
  virtual void AdapterListed(const AdapterInfo& adapter) = 0;

  // --- Readers ----------------------------------------------------------
  // The reader list, the current parameters and the new-parameter fields and
  // tick boxes are emptied (a discovery starts).
  virtual void ReadersCleared() = 0;
  // A reader answered for the first time: it becomes row `row`, which is
  // always the row after the last one found since the clear.
  virtual void ReaderFound(int row, const DeviceEntry& entry) = 0;
  // The reader of row `row` sent its extended version or its configuration,
  // or (SharedAddress) another reader answers from its address: it is marked,
  // and what replies had put in its record is gone. entry is its whole
  // record now.
  virtual void ReaderUpdated(int row, const DeviceEntry& entry, ReaderChange change) = 0;
  // The current-parameter group shows a reader, and the new-parameter
  // controls become usable; nullopt empties the group and disables them.
  virtual void CurrentParametersShown(const std::optional<CurrentParameters>& shown) = 0;

  // --- Activity ---------------------------------------------------------
  // One line for the activity list, already formatted and cut, valid UTF-8.
  virtual void ActivityLine(std::string line) = 0;

  // --- Asking the user --------------------------------------------------
  // A modal message box; returns when the user has closed it.
  virtual void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) = 0;
  // A yes/no question, No the default; true only when the user said yes
  // (false also when the front end is going away).
  virtual bool Confirm(std::string_view text, std::string_view caption) = 0;
  // A set operation's search has ended: the front end shows the changed
  // reader, and tells the user when it did not take the change.
  virtual void SetChecked(const SetOutcome& outcome) = 0;

  // --- What an operation reads ------------------------------------------
  // The first selected row of the reader list, or nullopt when none is.
  virtual std::optional<int> SelectedReaderRow() = 0;
  virtual NewParameterFields NewParameters() = 0;
};

}  // namespace qm
