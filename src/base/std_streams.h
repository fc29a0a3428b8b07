// Descriptors 0-2 for a program started with any of them closed.
#pragma once

namespace qm {

// Opens /dev/null on each of standard input, output and error that is
// closed, so that no later descriptor (a socket, the display connection, a
// log file) lands there and takes text meant for the stream. Call first
// thing in main, before any thread starts.
void OpenClosedStandardStreams();

}  // namespace qm
