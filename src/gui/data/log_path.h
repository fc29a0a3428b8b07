// The file name rule of the message logging command.
#pragma once

#include <string>
#include <string_view>

namespace qm {

// Appends ".log" when the file name (the part after the last '/') has no
// extension: "report" -> "report.log", "report.txt" stays. A dot that only
// starts the name does not make an extension (".hidden" -> ".hidden.log"); a
// name ending in a dot gets "log" ("report." -> "report.log"); a dot in a
// folder name is not looked at. An empty name is left as it is.
std::string WithLogExtension(std::string_view path);

}  // namespace qm
