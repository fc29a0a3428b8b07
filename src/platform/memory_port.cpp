// placeholder: replaced by the real implementation
#include "platform/memory_port.h"
namespace qm {
void MemoryPort::RunOnUiThread(const std::function<void()>& fn) { fn(); }
void MemoryPort::SetText(int, std::string_view) {}
std::string MemoryPort::GetText(int) { return {}; }
void MemoryPort::SetCheck(int, bool) {}
bool MemoryPort::GetCheck(int) { return false; }
void MemoryPort::Enable(int, bool) {}
bool MemoryPort::IsEnabled(int) { return true; }
void MemoryPort::SetFocus(int) {}
void MemoryPort::NextDialogControl(int) {}
void MemoryPort::ListDeleteAll(int) {}
void MemoryPort::ListInsertRow(int, int, std::string_view) {}
void MemoryPort::ListSetCell(int, int, int, std::string_view) {}
int MemoryPort::ListFirstSelected(int) { return -1; }
int MemoryPort::LineCount(int) { return 0; }
void MemoryPort::DeleteLine(int, int) {}
void MemoryPort::AddLine(int, std::string_view) {}
void MemoryPort::SetTopIndex(int, int) {}
std::optional<int> MemoryPort::MeasureText(int, std::string_view) { return 0; }
int MemoryPort::HorizontalExtent(int) { return 0; }
void MemoryPort::SetHorizontalExtent(int, int) {}
void MemoryPort::ResetContent(int) {}
void MemoryPort::SetLineSelected(int, int, bool) {}
std::vector<int> MemoryPort::SelectedLines(int) { return {}; }
std::string MemoryPort::LineText(int, int) { return {}; }
void MemoryPort::MessageBox(std::string_view, std::string_view, MessageIcon) {}
void MemoryPort::BeginWaitCursor() {}
void MemoryPort::EndWaitCursor() {}
MemoryPort::Control MemoryPort::Snapshot(int) { return {}; }
std::vector<MemoryPort::Box> MemoryPort::Boxes() { return {}; }
void MemoryPort::ClearBoxes() {}
void MemoryPort::SelectRows(int, std::set<int>) {}
int MemoryPort::WaitCursorDepth() { return 0; }
int MemoryPort::Focus() { return 0; }
int MemoryPort::DefaultButton() { return 0; }
void MemoryPort::SetPixelsPerChar(int) {}
void MemoryPort::OnMessageBox(std::function<void(const Box&)>) {}
MemoryPort::Control& MemoryPort::At(int control) { return controls_[control]; }
}  // namespace qm
