// Identifiers of the main window's controls, menu commands and resources.
#pragma once

namespace qm {

// Dialogs
inline constexpr int IDD_ABOUTBOX = 100;
// Numbers from 100 to 151 are shared by dialogs, strings, menu, icon and images without overlap,
// so a new resource of any kind needs one not listed here.
inline constexpr int IDD_MAIN_DIALOG = 102;
inline constexpr int IDD_SUBNET_CHEAT_SHEET = 131;
inline constexpr int IDD_HELP = 137;

// Strings, menu, icon, raw data
inline constexpr int IDS_ABOUTBOX = 101;
inline constexpr int IDR_MAINFRAME = 128;
inline constexpr int IDR_MAIN_MENU = 129;
inline constexpr int IDR_HELP_RTF = 145;

// Main dialog controls
inline constexpr int IDC_FIND_ADAPTERS = 1000;
// Control numbers are distinct across the whole main dialog, including the one added outside the
// template, since a duplicate would make a lookup by id ambiguous.
inline constexpr int IDC_FIND_DEVICES = 1001;
inline constexpr int IDC_ADAPTER_LIST = 1002;
inline constexpr int IDC_DEVICE_LIST = 1003;
inline constexpr int IDC_ACTIVITY_LIST = 1004;
inline constexpr int IDC_CUR_MAC = 1005;
inline constexpr int IDC_CUR_IP = 1006;
inline constexpr int IDC_CUR_GATEWAY = 1007;
inline constexpr int IDC_CUR_SUBNET_BITS = 1008;
inline constexpr int IDC_CUR_AUTOIP = 1009;
inline constexpr int IDC_CUR_DHCP = 1010;
inline constexpr int IDC_CUR_BOOTP = 1011;
// The IDC_NEW_ entries repeat the IDC_CUR_ ones except for the MAC, which has no counterpart.
inline constexpr int IDC_NEW_IP = 1012;
inline constexpr int IDC_NEW_GATEWAY = 1013;
inline constexpr int IDC_NEW_SUBNET_BITS = 1014;
inline constexpr int IDC_NEW_AUTOIP = 1015;
inline constexpr int IDC_NEW_DHCP = 1016;
inline constexpr int IDC_NEW_BOOTP = 1017;
inline constexpr int IDC_CLEAR_GATEWAY = 1018;
inline constexpr int IDC_SUBNET_CHEAT_SHEET = 1019;
inline constexpr int IDC_SET_CONFIG = 1020;
inline constexpr int IDC_VERSION_TEXT = 1021;
inline constexpr int IDC_LOGO = 1022;
inline constexpr int IDC_HELP_TEXT = 1023;
inline constexpr int IDC_HELP_EXIT = 1025;
// Added by the window beside the template's controls.
inline constexpr int IDC_READER_FILTER = 1026;

// Standard dialog commands
inline constexpr int IDOK = 1;
// 1 and 2 are the values Windows gives OK and Cancel, and its dialogs send 2 for Escape, so these
// two cannot be renumbered.
inline constexpr int IDCANCEL = 2;

// Menu commands
inline constexpr int ID_RESPONSES_CLEAR = 4000;
// Command numbers must stay nonzero, because MenuItemTemplate uses command 0 to mark a separator.
inline constexpr int ID_RESPONSES_COPY = 4001;
inline constexpr int ID_RESPONSES_SELECT_ALL = 4002;
inline constexpr int ID_READERS_COPY = 4003;
inline constexpr int ID_FILE_EXPORT_READERS = 32782;
inline constexpr int ID_FILE_SEARCH_RANGES = 32783;
inline constexpr int ID_HELP_ABOUT = 32771;
inline constexpr int ID_FILE_EXIT = 32772;
inline constexpr int ID_HELP_WEBSITE = 32774;
inline constexpr int ID_HELP_MESSAGE_LOGGING = 32777;
inline constexpr int ID_HELP_VIEW_HELP = 32780;
inline constexpr int ID_HELP = 57670;  // framework help command
// Windows uses the low four bits of system-menu commands itself, so a custom one keeps them clear
// and stays below 0xF000: 0x0010 & 0xFFF0 is still 0x0010.
inline constexpr int IDM_SYSMENU_ABOUT = 0x0010;

// Images (PNG resources)
inline constexpr int IDB_LOGO = 136;
inline constexpr int IDB_COPY = 146;
inline constexpr int IDB_CLEAR = 147;
inline constexpr int IDB_EXIT = 148;
inline constexpr int IDB_VIEW_HELP = 149;
inline constexpr int IDB_ABOUT = 150;
inline constexpr int IDB_SELECT_ALL = 151;

inline constexpr const char* kProductName = "Quillmere";
// The project's version (CMake's PROJECT_VERSION), as quillmere-cli has it.
extern const char* const kProductVersion;

}  // namespace qm
