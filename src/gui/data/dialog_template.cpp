/*
 * Holds the main window's layout as constant tables: the controls with their ids, texts and
 * rectangles, the menus, and the columns of both lists. Small accessors hand out references and
 * spans onto these tables, which last as long as the program, so a caller may keep what it gets.
 * The texts are stored in their source language and only marked for lupdate; since a translation
 * is found by the source string, rewording one here parts it from its translation. Control rows
 * with id -1 share that number, so it cannot be used to find one of them.
 */
#include "gui/data/dialog_template.h"

#include <cstdio>

#include "gui/data/resource_ids.h"

// The window translates these texts (context "MainWindow"); lupdate finds
// them by this mark. The data stays Qt-free: the mark is the text itself.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(context, text) text
#endif

namespace qm {

namespace {

using K = ControlKind;
using A = TextAlign;

// clang-format off
constexpr ControlTemplate kMainControls[] = {
  // id, name, kind, text, x, y, cx, cy, align, tabStop, readOnly
  {1000, "IDC_FIND_ADAPTERS", K::PushButton, QT_TRANSLATE_NOOP("MainWindow", "Find Network Adapters"), 77, 7, 96, 14, A::Center, true, false},
  {1002, "IDC_ADAPTER_LIST", K::ListView, "", 8, 22, 266, 88, A::Left, true, false},
  {1001, "IDC_FIND_DEVICES", K::PushButton, QT_TRANSLATE_NOOP("MainWindow", "Find Reader Devices"), 350, 7, 96, 14, A::Center, true, false},
  {1003, "IDC_DEVICE_LIST", K::ListView, "", 277, 22, 243, 88, A::Left, true, false},
  {1004, "IDC_ACTIVITY_LIST", K::ListBox, "", 8, 112, 266, 201, A::Left, true, false},
  {1012, "IDC_NEW_IP", K::Edit, "", 290, 196, 71, 14, A::Left, true, false},
  {1013, "IDC_NEW_GATEWAY", K::Edit, "", 367, 197, 71, 14, A::Left, true, false},
  {1014, "IDC_NEW_SUBNET_BITS", K::Edit, "", 464, 197, 23, 14, A::Left, true, false},
  {1015, "IDC_NEW_AUTOIP", K::CheckBox, QT_TRANSLATE_NOOP("MainWindow", "AutoIP"), 298, 224, 38, 10, A::Left, true, false},
  {1016, "IDC_NEW_DHCP", K::CheckBox, QT_TRANSLATE_NOOP("MainWindow", "DHCP"), 298, 234, 34, 10, A::Left, true, false},
  {1017, "IDC_NEW_BOOTP", K::CheckBox, QT_TRANSLATE_NOOP("MainWindow", "BootP"), 298, 244, 35, 10, A::Left, true, false},
  {1018, "IDC_CLEAR_GATEWAY", K::CheckBox, QT_TRANSLATE_NOOP("MainWindow", "Clear Gateway"), 364, 224, 63, 10, A::Left, true, false},
  {1019, "IDC_SUBNET_CHEAT_SHEET", K::PushButton, QT_TRANSLATE_NOOP("MainWindow", "Subnet Cheat Sheet"), 435, 238, 78, 14, A::Center, true, false},
  {1020, "IDC_SET_CONFIG", K::PushButton, QT_TRANSLATE_NOOP("MainWindow", "Set Network Configuration"), 343, 254, 98, 14, A::Center, true, false},
  {-1, "", K::GroupBox, QT_TRANSLATE_NOOP("MainWindow", "Curent Network Parameters"), 278, 112, 243, 70, A::Left, false, false},
  {-1, "", K::Static, QT_TRANSLATE_NOOP("MainWindow", "MAC Address"), 320, 123, 44, 8, A::Right, false, false},
  {1005, "IDC_CUR_MAC", K::Edit, "", 370, 120, 87, 14, A::Left, false, true},
  {1006, "IDC_CUR_IP", K::Edit, "", 290, 136, 71, 14, A::Center, false, true},
  {1007, "IDC_CUR_GATEWAY", K::Edit, "", 367, 136, 71, 14, A::Center, false, true},
  {1008, "IDC_CUR_SUBNET_BITS", K::Edit, "", 467, 136, 23, 14, A::Center, false, true},
  {-1, "", K::Static, QT_TRANSLATE_NOOP("MainWindow", "IP Address"), 307, 152, 36, 8, A::Center, false, false},
  {-1, "", K::Static, QT_TRANSLATE_NOOP("MainWindow", "Gateway"), 387, 152, 30, 8, A::Left, false, false},
  {-1, "", K::Static, QT_TRANSLATE_NOOP("MainWindow", "# Subnet Bits (0,8-32) (0:Standard Mask)"), 448, 152, 64, 25, A::Center, false, false},
  {-1, "", K::GroupBox, QT_TRANSLATE_NOOP("MainWindow", "New Network Parameters"), 278, 183, 243, 191, A::Left, false, false},
  {1009, "IDC_CUR_AUTOIP", K::CheckBox, QT_TRANSLATE_NOOP("MainWindow", "AutoIP"), 291, 164, 38, 10, A::Left, false, false},
  {1010, "IDC_CUR_DHCP", K::CheckBox, QT_TRANSLATE_NOOP("MainWindow", "DHCP"), 340, 164, 34, 10, A::Left, false, false},
  {1011, "IDC_CUR_BOOTP", K::CheckBox, QT_TRANSLATE_NOOP("MainWindow", "BootP"), 387, 164, 35, 10, A::Left, false, false},
  {-1, "", K::Static, QT_TRANSLATE_NOOP("MainWindow", "IP Address"), 307, 213, 36, 8, A::Center, false, false},
  {-1, "", K::Static, QT_TRANSLATE_NOOP("MainWindow", "Gateway"), 387, 213, 30, 8, A::Left, false, false},
  {-1, "", K::Static, QT_TRANSLATE_NOOP("MainWindow", "# Subnet Bits (0,8-32) (0:Standard Mask)"), 443, 213, 64, 25, A::Center, false, false},
  {-1, "", K::Static, QT_TRANSLATE_NOOP("MainWindow", "Check \"Auto-IP\" if \"DHCP\" is checked."), 287, 274, 225, 10, A::Left, false, false},
  {-1, "", K::Static, QT_TRANSLATE_NOOP("MainWindow", "Check \"Clear Gateway\"  if \"Auto-IP\" is checked."), 287, 290, 225, 11, A::Left, false, false},
  {-1, "", K::Static, QT_TRANSLATE_NOOP("MainWindow", "If DHCP fails or is not enabled, the device needs to revert to Auto-IP.  If Auto-IP is not set, then the configuration tool will not be able to detect the device."), 287, 306, 225, 27, A::Left, false, false},
  {-1, "", K::Static, QT_TRANSLATE_NOOP("MainWindow", "If \"Auto-IP\" is set and the Gateway is set, the configuration tool will not be able to detect the device."), 287, 337, 225, 19, A::Left, false, false},
  {1022, "IDC_LOGO", K::Picture, "", 11, 318, 15, 13, A::Left, false, false},
};

// The size uses the same units as the control rectangles and has to enclose them: the "New Network
// Parameters" group ends at 278 + 243 = 521 across and 183 + 191 = 374 down, inside 531 by 382.
// The caption here carries no version; MainWindowTitle makes the one that does.
constexpr DialogTemplate kMainDialog{IDD_MAIN_DIALOG, "Quillmere", 531, 382, "MS Shell Dlg", 8, kMainControls};

// The letter after & picks the item while the menu is open, so it should differ from the others in
// the same menu.
constexpr MenuItemTemplate kFileItems[] = {
  {QT_TRANSLATE_NOOP("MainWindow", "E&xit"), ID_FILE_EXIT, IDB_EXIT},
};

// Entries with a null text have no command and only stand between the items. Code that walks this
// table has to test the text for null before translating or showing it. A 0 in the last place
// stands where other items name an image id.
constexpr MenuItemTemplate kHelpItems[] = {
  {QT_TRANSLATE_NOOP("MainWindow", "&Message Logging..."), ID_HELP_MESSAGE_LOGGING, 0},
  {nullptr, 0, 0},
  {QT_TRANSLATE_NOOP("MainWindow", "&Visit Vantorel Website for User Guide..."), ID_HELP_WEBSITE, 0},
  {nullptr, 0, 0},
  {QT_TRANSLATE_NOOP("MainWindow", "View &Help..."), ID_HELP_VIEW_HELP, IDB_VIEW_HELP},
  {QT_TRANSLATE_NOOP("MainWindow", "&About"), ID_HELP_ABOUT, IDB_ABOUT},
};

// Each entry takes in a whole item array without a separate count, so the arrays have to be
// defined above this one, and an item added there needs no change here.
constexpr MenuTemplate kMainMenu[] = {
  {QT_TRANSLATE_NOOP("MainWindow", "&File"), kFileItems},
  {QT_TRANSLATE_NOOP("MainWindow", "&Help"), kHelpItems},
};

// The order here is the order of the columns, so rows have to be filled with the adapter first and
// its address second.
constexpr ColumnTemplate kAdapterColumns[] = {
  {QT_TRANSLATE_NOOP("MainWindow", "Network Adapter"), A::Left, 275},
  {QT_TRANSLATE_NOOP("MainWindow", "IP Address"), A::Left, 100},
};

// Rows follow this order too: address, ID, version, MAC. "IP Address" is the same source string in
// the same context as in the adapter list and the static labels, so one translation serves them
// all.
constexpr ColumnTemplate kDeviceColumns[] = {
  {QT_TRANSLATE_NOOP("MainWindow", "IP Address"), A::Left, 100},
  {QT_TRANSLATE_NOOP("MainWindow", "ID"), A::Center, 45},
  {QT_TRANSLATE_NOOP("MainWindow", "Version"), A::Center, 65},
  {QT_TRANSLATE_NOOP("MainWindow", "MAC Addr"), A::Left, 150},
};
// clang-format on

}  // namespace

const DialogTemplate& MainDialogTemplate() { return kMainDialog; }

// The span carries the table's length, which matters for walking it: null entries occur in the
// middle of the item lists and cannot mark an end.
std::span<const MenuTemplate> MainMenuTemplate() { return kMainMenu; }

std::span<const ColumnTemplate> AdapterListColumns() { return kAdapterColumns; }

std::span<const ColumnTemplate> DeviceListColumns() { return kDeviceColumns; }

// Gives the text in the source language; translating it in the "MainWindow" context is left to the
// caller. An unknown id gives an empty string rather than null, so the result can be used without
// a null test. The pointer refers to a string literal and must not be freed.
const char* LoadStringResource(int id) {
  if (id == IDS_ABOUTBOX) return QT_TRANSLATE_NOOP("MainWindow", "&About Quillmere...");
  return "";
}

std::string MainWindowTitle() {
  char title[64];
  // snprintf writes at most 63 characters and a terminating zero, so a longer name or version
  // shortens the title instead of overrunning the buffer. A name "Reader" with version "2.1" would
  // give "Reader - v2.1".
  std::snprintf(title, sizeof title, "%s - v%s", kProductName, kProductVersion);
  // The return type makes a std::string copy of the local buffer, so nothing points into it after
  // the call.
  return title;
}

}  // namespace qm
