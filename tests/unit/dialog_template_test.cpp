/*
 * Checks the dialog, menu, list column and string tables against fixed expected values, and the
 * dialog's geometry by rule. The first test pins chosen rows of the control table, where the
 * position in the vector is the tab order, so adding or moving a row shifts the indices used here.
 * The second compares controls pair by pair and goes on passing when one moves to another free
 * spot. The last covers menus, columns, string lookup and the window title.
 */
#include "gui/data/dialog_template.h"

#include <gtest/gtest.h>

#include <string>

#include "gui/data/resource_ids.h"

namespace qm {
namespace {

TEST(DialogTemplate, MainDialogControlsInTabOrder) {
  const DialogTemplate& d = MainDialogTemplate();
  EXPECT_EQ(d.id, IDD_MAIN_DIALOG);
  EXPECT_EQ(d.cx, 531);
  EXPECT_EQ(d.cy, 382);
  EXPECT_STREQ(d.fontName, "MS Shell Dlg");
  EXPECT_EQ(d.pointSize, 8);
  // Fatal on failure, because the fixed indices below, up to 34, would read past the end of a
  // shorter table.
  ASSERT_EQ(d.controls.size(), 35u);
  EXPECT_EQ(d.controls[0].id, IDC_FIND_ADAPTERS);
  EXPECT_EQ(d.controls[1].id, IDC_ADAPTER_LIST);
  EXPECT_EQ(d.controls[13].id, IDC_SET_CONFIG);
  EXPECT_EQ(d.controls[34].id, IDC_LOGO);

  struct Text {
    std::size_t row;  // counted from 1, as in the table
    const char* text;
  };
  const Text texts[] = {
      {1, "Find Network Adapters"},
      {15, "Curent Network Parameters"},
      {23, "# Subnet Bits (0,8-32) (0:Standard Mask)"},
      {31, "Check \"Auto-IP\" if \"DHCP\" is checked."},
      {32, "Check \"Clear Gateway\"  if \"Auto-IP\" is checked."},
      {33,
       "If DHCP fails or is not enabled, the device needs to revert to Auto-IP.  If Auto-IP "
       "is not set, then the configuration tool will not be able to detect the device."},
  };
  for (const Text& t : texts) EXPECT_STREQ(d.controls[t.row - 1].text, t.text) << t.row;

  for (const ControlTemplate& c : d.controls) {
    // The read-only fields are told by an id range, so no other control's id may fall between
    // these two. The comparison works both ways: a control outside the range must not be
    // read-only.
    const bool currentField = c.id >= IDC_CUR_MAC && c.id <= IDC_CUR_SUBNET_BITS;
    EXPECT_EQ(c.readOnly, currentField) << c.id;
  }
}

// The layout fits and keeps its controls apart: each lies inside the
// dialog, no two controls share a spot, and a group frame wholly surrounds
// every control it touches.
TEST(DialogTemplate, EveryControlFitsAndNoneOverlapsAnother) {
  const DialogTemplate& d = MainDialogTemplate();
  const auto name = [](const ControlTemplate& c) {
    // A control may have a null text, which must not be appended to a std::string.
    return std::string(c.name) + " \"" + (c.text ? c.text : "") + "\"";
  };
  const auto intersect = [](const ControlTemplate& a, const ControlTemplate& b) {
    // Strict comparisons let neighbours touch: a control at x 10 and 20 wide ends at 30 and does
    // not meet one that starts at 30.
    return a.x < b.x + b.cx && b.x < a.x + a.cx && a.y < b.y + b.cy && b.y < a.y + a.cy;
  };
  const auto inside = [](const ControlTemplate& inner, const ControlTemplate& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.cx <= outer.x + outer.cx &&
           inner.y + inner.cy <= outer.y + outer.cy;
  };
  // Counts pairs of a frame and a control in it, so the test also fails if the frames come to
  // surround next to nothing.
  int framed = 0;
  for (std::size_t i = 0; i < d.controls.size(); ++i) {
    const ControlTemplate& a = d.controls[i];
    EXPECT_TRUE(a.cx > 0 && a.cy > 0) << name(a);
    EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.cx <= d.cx && a.y + a.cy <= d.cy) << name(a);
    for (std::size_t k = i + 1; k < d.controls.size(); ++k) {
      const ControlTemplate& b = d.controls[k];
      if (!intersect(a, b)) continue;
      const bool aFrame = a.kind == ControlKind::GroupBox;
      const bool bFrame = b.kind == ControlKind::GroupBox;
      // Two frames may not overlap, nor may two ordinary controls; only a mixed pair may, and then
      // the frame must contain the other.
      if (aFrame == bFrame) {
        ADD_FAILURE() << name(a) << " overlaps " << name(b);
      } else {
        EXPECT_TRUE(aFrame ? inside(b, a) : inside(a, b)) << name(a) << " and " << name(b);
        ++framed;
      }
    }
  }
  // The two parameter groups hold their fields.
  EXPECT_GT(framed, 20);
}

TEST(DialogTemplate, MenuColumnsStringsAndTitle) {
  const auto menu = MainMenuTemplate();
  ASSERT_EQ(menu.size(), 2u);
  EXPECT_STREQ(menu[0].title, "&File");
  ASSERT_EQ(menu[0].items.size(), 1u);
  EXPECT_EQ(menu[0].items[0].command, ID_FILE_EXIT);
  EXPECT_EQ(menu[0].items[0].image, IDB_EXIT);
  ASSERT_EQ(menu[1].items.size(), 6u);
  EXPECT_STREQ(menu[1].items[2].text, "&Visit Vantorel Website for User Guide...");
  EXPECT_EQ(menu[1].items[1].text, nullptr);
  EXPECT_EQ(menu[1].items[3].command, 0);
  EXPECT_EQ(menu[1].items[5].command, ID_HELP_ABOUT);

  ASSERT_EQ(AdapterListColumns().size(), 2u);
  EXPECT_EQ(AdapterListColumns()[0].width, 275);
  ASSERT_EQ(DeviceListColumns().size(), 4u);
  EXPECT_STREQ(DeviceListColumns()[3].title, "MAC Addr");
  EXPECT_EQ(DeviceListColumns()[1].align, TextAlign::Center);

  EXPECT_STREQ(LoadStringResource(IDS_ABOUTBOX), "&About Quillmere...");
  // An unknown id gives an empty string and not null, which EXPECT_STREQ would tell apart.
  EXPECT_STREQ(LoadStringResource(12345), "");
  EXPECT_EQ(MainWindowTitle(), std::string("Quillmere - v") + QM_PROJECT_VERSION);
}

}  // namespace
}  // namespace qm
