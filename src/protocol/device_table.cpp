// placeholder: replaced by the real implementation
#include "protocol/device_table.h"
namespace qm {
DeviceEntry DecodeFirmwareResponse(Bytes, std::string_view) { return {}; }
void DecodeConfigurationResponse(DeviceEntry&, Bytes) {}
void DecodeExtendedVersion(DeviceEntry&, Bytes) {}
int ParseDecimal(std::string_view, long& value) { value = 0; return 0; }
void DeviceTable::Clear() {}
std::size_t DeviceTable::Count() const { return 0; }
std::optional<int> DeviceTable::AppendIfNew(const DeviceEntry&) { return std::nullopt; }
bool DeviceTable::Contains(std::string_view) const { return false; }
std::optional<int> DeviceTable::UpdateFirstMatch(std::string_view, const std::function<void(DeviceEntry&)>&) { return std::nullopt; }
std::optional<DeviceEntry> DeviceTable::At(int) const { return std::nullopt; }
std::vector<DeviceEntry> DeviceTable::Snapshot() const { return {}; }
}  // namespace qm
