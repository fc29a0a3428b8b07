// placeholder: replaced by the real implementation
#include "logging/message_log.h"
namespace qm {
MessageLog::~MessageLog() {}
void MessageLog::StartLogging(std::string_view) {}
void MessageLog::StopLogging() {}
void MessageLog::LogDatagram(int, std::string_view) {}
std::string MessageLog::fileName() const { return {}; }
}  // namespace qm
