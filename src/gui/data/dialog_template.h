// The main window as data: its controls (positions and sizes in dialog units,
// in tab order), menu, list-view columns and strings.
#pragma once

#include <span>
#include <string>

namespace qm {

enum class ControlKind { PushButton, ListView, ListBox, Edit, CheckBox, GroupBox, Static, Picture };
enum class TextAlign { Left, Center, Right };

struct ControlTemplate {
  int id;            // -1 for controls the program never addresses
  const char* name;  // "IDC_FIND_ADAPTERS", or "" when id is -1
  ControlKind kind;
  const char* text;
  int x, y, cx, cy;  // dialog units
  TextAlign align;
  bool tabStop;
  bool readOnly;
};

struct DialogTemplate {
  int id;
  const char* caption;
  int cx, cy;  // dialog units
  const char* fontName;
  int pointSize;
  std::span<const ControlTemplate> controls;  // template order = tab order
};

struct MenuItemTemplate {
  const char* text;  // with & mnemonics; nullptr for a separator
  int command;       // 0 for a separator
  int image;         // PNG resource shown with the item, 0 for none
};

struct MenuTemplate {
  const char* title;
  std::span<const MenuItemTemplate> items;
};

struct ColumnTemplate {
  const char* title;
  TextAlign align;
  int width;  // pixels
};

const DialogTemplate& MainDialogTemplate();
std::span<const MenuTemplate> MainMenuTemplate();
std::span<const ColumnTemplate> AdapterListColumns();
std::span<const ColumnTemplate> DeviceListColumns();
// String resources by identifier (IDS_ABOUTBOX); "" for an unknown one.
const char* LoadStringResource(int id);
// "Quillmere - v1.0.4"
std::string MainWindowTitle();

}  // namespace qm
