/*
 * Ties each template identifier to its typed member in one table that lookup and placement both
 * walk, so the two cannot disagree.
 */
#include "gui/main_controls.h"

#include "gui/data/resource_ids.h"

namespace qm {

namespace {

// Calls visit(id, member) for each control until it returns true.
template <class Controls, class Visit>
bool Each(Controls& c, Visit&& visit) {
  // The || chain stops at the first visit that returns true. Members differ in pointer type, so a
  // visitor must be generic.
  return visit(IDC_FIND_ADAPTERS, c.findAdapters) || visit(IDC_ADAPTER_LIST, c.adapterList) ||
         visit(IDC_ACTIVITY_LIST, c.activity) || visit(IDC_LOGO, c.logo) ||
         visit(IDC_FIND_DEVICES, c.findReaders) || visit(IDC_READER_FILTER, c.readerFilter) ||
         visit(IDC_DEVICE_LIST, c.readerList) || visit(IDC_CUR_MAC, c.currentMac) ||
         visit(IDC_CUR_IP, c.currentIp) || visit(IDC_CUR_GATEWAY, c.currentGateway) ||
         visit(IDC_CUR_SUBNET_BITS, c.currentSubnetBits) ||
         visit(IDC_CUR_AUTOIP, c.currentAutoIp) || visit(IDC_CUR_DHCP, c.currentDhcp) ||
         visit(IDC_CUR_BOOTP, c.currentBootP) || visit(IDC_NEW_IP, c.newIp) ||
         visit(IDC_NEW_GATEWAY, c.newGateway) || visit(IDC_NEW_SUBNET_BITS, c.newSubnetBits) ||
         visit(IDC_NEW_AUTOIP, c.newAutoIp) || visit(IDC_NEW_DHCP, c.newDhcp) ||
         visit(IDC_NEW_BOOTP, c.newBootP) || visit(IDC_CLEAR_GATEWAY, c.clearGateway) ||
         visit(IDC_SUBNET_CHEAT_SHEET, c.cheatSheet) || visit(IDC_SET_CONFIG, c.setConfig);
}

}  // namespace

// Null also when the member is unfilled or its widget was destroyed, since QPointer then clears
// itself.
QWidget* MainControls::ById(int id) const {
  QWidget* found = nullptr;
  Each(*this, [&](int memberId, const auto& member) {
    if (memberId != id) return false;
    found = member.data();
    return true;
  });
  return found;
}

bool MainControls::Place(int id, QWidget* widget) {
  bool placed = false;
  Each(*this, [&](int memberId, auto& member) {
    if (memberId != id) return false;
    using Pointer = decltype(member.data());
    // The cast is to the member's own type: a QLineEdit offered for IDC_NEW_DHCP, a QCheckBox,
    // gives null, so the member keeps what it had. A null widget fails likewise.
    if (auto* typed = qobject_cast<Pointer>(widget)) {
      member = typed;
      placed = true;
    }
    // Ends the walk even after a failed cast: true means the identifier matched, while placed
    // tells whether the widget did.
    return true;
  });
  return placed;
}

}  // namespace qm
