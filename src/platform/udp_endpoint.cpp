// placeholder: replaced by the real implementation
#include "platform/udp_endpoint.h"
namespace qm {
int UdpEndpoint::Open(int& fd) { fd = -1; return 1; }
void UdpEndpoint::SetOptions(int) {}
int UdpEndpoint::Bind(int, std::string_view, std::uint16_t) { return 1; }
int UdpEndpoint::SendTo(int, std::span<const std::uint8_t>, std::string_view, std::uint16_t) { return 1; }
void UdpEndpoint::Close(int) {}
}  // namespace qm
