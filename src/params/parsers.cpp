// placeholder: replaced by the real implementation
#include "params/parsers.h"
namespace qm {
int ParseOctet(std::string_view, std::uint8_t*) { return 1; }
int ParseDottedQuad(std::string_view, std::uint8_t*, std::uint8_t*, std::uint8_t*, std::uint8_t*) { return 1; }
}  // namespace qm
