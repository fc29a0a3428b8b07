// What the window's operations are called, and how it tells the user about them.
#pragma once

namespace qm {

// The three user operations; Idle names the one that ended so that the focus
// can go to its button.
enum class Operation { FindAdapters, FindDevices, SetConfiguration };

// How the focus moves at the end of an operation: to the operation's button
// as the new default button, or plainly (the adapter search's failure path).
enum class FocusMode { DefaultButton, Plain };

enum class MessageIcon { None, Error, Warning, Information };

}  // namespace qm
