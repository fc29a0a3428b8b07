#include "gui/data/log_path.h"

namespace qm {

std::string WithLogExtension(std::string_view path) {
  std::string result(path);
  const auto slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name.empty()) return result;  // a folder, not a file: leave it to the opening to fail
  const auto dot = name.rfind('.');
  if (dot != std::string_view::npos && dot > 0 && dot + 1 < name.size()) return result;
  // "report." means "report" with an empty extension: fill it in rather than
  // leave a double dot.
  result += dot + 1 == name.size() && dot > 0 ? "log" : ".log";
  return result;
}

}  // namespace qm
