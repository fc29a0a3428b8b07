#!/usr/bin/python3
"""The whole flow as a screen reader drives the window, through AT-SPI alone.

Started by screen_reader_flow.sh, with the window, three simulated readers
(127.0.0.2-4) and the accessibility bus already running. Every control is
found by its role and accessible name; buttons and menu items are pressed
through their actions, the lists chosen in through their table interface,
the edits filled through their editable text; what the window shows is read
back through AT-SPI. Exit status 0 when everything held, 1 with the reason.
"""
import re
import sys
import time

import pyatspi
from gi.repository import GLib

# A hang guard for each wait, far above what any step needs on a busy
# machine; no step is timed.
LIMIT_SECONDS = 120

SHARED_MARK = "Another reader answers from this address"

# Roles whose objects a person works with, each of which must have a name.
CONTROL_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_TEXT,
    pyatspi.ROLE_TREE, pyatspi.ROLE_LIST, pyatspi.ROLE_IMAGE, pyatspi.ROLE_MENU_ITEM,
    pyatspi.ROLE_MENU, pyatspi.ROLE_MENU_BAR, pyatspi.ROLE_POPUP_MENU,
    pyatspi.ROLE_TABLE_COLUMN_HEADER, pyatspi.ROLE_DIALOG,
}
# Where a list's rows are: not searched for controls.
DATA_ROLES = {pyatspi.ROLE_TREE, pyatspi.ROLE_LIST}


class Failure(Exception):
    pass


def pump():
    """Delivers the AT-SPI events that have come in."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(what, condition):
    end = time.monotonic() + LIMIT_SECONDS
    last_error = None
    while True:
        pump()
        try:
            value = condition()
            if value:
                return value
        except (GLib.GError, AttributeError) as error:
            # An object went away or changed while it was read: read again.
            last_error = error
        if time.monotonic() > end:
            raise Failure(f"no {what} within {LIMIT_SECONDS} s"
                          + (f" (last error: {last_error})" if last_error else ""))
        time.sleep(0.05)


def walk(node, into_data=False):
    yield node
    if node.getRole() in DATA_ROLES and not into_data:
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, into_data)


def find(root, role, name):
    for node in walk(root):
        if node.getRole() == role and node.name == name:
            return node
    return None


def control(root, role, name):
    node = wait_for(f"{pyatspi.Accessible.getRoleName(root)} child "
                    f"{role} '{name}'", lambda: find(root, role, name))
    return node


def press(node, action="Press"):
    actions = node.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    if action not in names:
        raise Failure(f"'{node.name}' offers {names}, not {action}")
    actions.doAction(names.index(action))


def sensitive(node):
    return node.getState().contains(pyatspi.STATE_SENSITIVE)


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def set_text(node, value):
    node.queryEditableText().setTextContents(value)
    wait_for(f"'{value}' in '{node.name}'", lambda: text_of(node) == value)


def rows(tree):
    """The rows of a list as its table interface gives them, cell names."""
    table = tree.queryTable()
    return [[table.getAccessibleAt(r, c).name for c in range(table.nColumns)]
            for r in range(table.nRows)]


def choose_row(tree, row):
    """Selects one row alone, as a screen reader's selection command does."""
    table = tree.queryTable()
    for selected in list(table.getSelectedRows()):
        if selected != row:
            table.removeRowSelection(selected)
    if not table.isRowSelected(row):
        table.addRowSelection(row)
    wait_for(f"row {row} of '{tree.name}' alone selected",
             lambda: list(table.getSelectedRows()) == [row])


def activity_lines(activity):
    return [row[0] for row in rows(activity)]


def the_app():
    def find_app():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == "Quillmere":
                return app
        return None
    return wait_for("application 'Quillmere' on the accessibility bus", find_app)


def box(app, frame, text):
    """A message box (an alert or a dialog besides the window) whose label
    holds text."""
    def find_box():
        for i in range(app.childCount):
            window = app.getChildAtIndex(i)
            if window is None or window == frame or window.getRole() not in (
                    pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG):
                continue
            for node in walk(window):
                if node.getRole() == pyatspi.ROLE_LABEL and text in node.name:
                    return window
        return None
    return wait_for(f"message box saying '{text}'", find_box)


def gone(app, window):
    def closed():
        for i in range(app.childCount):
            if app.getChildAtIndex(i) == window:
                return False
        return True
    wait_for("the message box to close", closed)


def main():
    app = the_app()
    frame = control(app, pyatspi.ROLE_DIALOG, "Quillmere - v1.0.4")

    # Every control has a name a person would understand.
    unnamed = []
    for node in walk(frame):
        role = node.getRole()
        if role in CONTROL_ROLES and (not node.name or re.match(r"^(IDC_|ID_|q_)", node.name)
                                      or "&" in node.name):
            unnamed.append(f"{node.getRoleName()} '{node.name}' in '{node.parent.name}'")
    if unnamed:
        raise Failure("controls without a name a person understands: " + "; ".join(unnamed))

    find_adapters = control(frame, pyatspi.ROLE_PUSH_BUTTON, "Find Network Adapters")
    adapters = control(frame, pyatspi.ROLE_TREE, "Network adapters")
    find_readers = control(frame, pyatspi.ROLE_PUSH_BUTTON, "Find Reader Devices")
    readers = control(frame, pyatspi.ROLE_TREE, "Reader devices")
    activity = control(frame, pyatspi.ROLE_LIST, "Activity")
    new_ip = control(frame, pyatspi.ROLE_TEXT, "New IP Address")
    new_bits = control(frame, pyatspi.ROLE_TEXT, "New # Subnet Bits")
    set_button = control(frame, pyatspi.ROLE_PUSH_BUTTON, "Set Network Configuration")
    current = {name: control(frame, pyatspi.ROLE_TEXT, name)
               for name in ("MAC Address", "IP Address", "Gateway", "# Subnet Bits")}
    current_autoip = control(frame, pyatspi.ROLE_CHECK_BOX, "AutoIP")
    for checkbox in ("New AutoIP", "New DHCP", "New BootP", "Clear Gateway"):
        control(frame, pyatspi.ROLE_CHECK_BOX, checkbox)

    # The lists say what their columns hold.
    for tree, headers in ((adapters, ["Network Adapter", "IP Address"]),
                          (readers, ["IP Address", "ID", "Version", "MAC Addr"])):
        table = tree.queryTable()
        got = [table.getColumnDescription(c) for c in range(table.nColumns)]
        if got != headers:
            raise Failure(f"'{tree.name}' has columns {got}, not {headers}")

    # The busy state is heard as the window's description: each change is
    # announced, and read as a screen reader reads it, when it comes. (The
    # search for readers always runs its five seconds of queries, far longer
    # than the read.)
    descriptions = []

    def on_description(event):
        # A change may be announced more than once; it is heard once.
        if event.source == frame and (not descriptions or descriptions[-1] != frame.description):
            descriptions.append(frame.description)
    pyatspi.Registry.registerEventListener(on_description,
                                           "object:property-change:accessible-description")

    def idle():
        return sensitive(find_readers) and sensitive(find_adapters) and frame.description == ""

    # Find Network Adapters: this namespace has loopback alone, which is
    # never chosen by itself (it faces no reader): the user chooses it.
    press(find_adapters)
    wait_for("one adapter listed", lambda: idle() and len(rows(adapters)) == 1)
    if rows(adapters)[0] != ["lo (loopback)", "127.0.0.1/8"]:
        raise Failure(f"adapters listed: {rows(adapters)}")
    if list(adapters.queryTable().getSelectedRows()):
        raise Failure("loopback was chosen without the user")
    choose_row(adapters, 0)

    # Find Reader Devices: busy while it searches, then the three readers.
    descriptions.clear()
    press(find_readers)
    wait_for("three readers listed and the window idle",
             lambda: idle() and len(rows(readers)) == 3)
    wait_for(f"the busy state announced and ended (heard so far: {descriptions})",
             lambda: descriptions[-2:] == ["Busy", ""])
    listed = sorted(rows(readers))
    expected = [[f"127.0.0.{n + 2}", "QM", "V1.0.4", f"02-51-4D-00-00-0{n + 1}"] for n in range(3)]
    if listed != expected:
        raise Failure(f"readers listed: {listed}")

    # Choose the second reader: its current parameters are read back.
    row = [r[0] for r in rows(readers)].index("127.0.0.3")
    choose_row(readers, row)
    wait_for("the chosen reader's parameters",
             lambda: text_of(current["IP Address"]) == "127.0.0.3"
             and text_of(current["MAC Address"]) == "02-51-4D-00-00-02")
    if not current_autoip.getState().contains(pyatspi.STATE_CHECKED):
        raise Failure("the reader's AutoIP is not shown as on")

    # New parameters and Set: the reader is listed at its new address.
    wait_for("the new parameters usable", lambda: sensitive(new_ip) and sensitive(set_button))
    set_text(new_ip, "127.0.0.20")
    set_text(new_bits, "8")
    press(set_button)
    wait_for("the reader listed at 127.0.0.20 and shown",
             lambda: idle() and "127.0.0.20" in [r[0] for r in rows(readers)]
             and text_of(current["IP Address"]) == "127.0.0.20"
             and text_of(current["# Subnet Bits"]) == "8")
    took = ("Reader 02-51-4D-00-00-02 took the new configuration: address 127.0.0.20, "
            "subnet bits 8, gateway 0.0.0.0")
    if not any(line.startswith(took) for line in activity_lines(activity)):
        raise Failure(f"no activity line '{took}' in {activity_lines(activity)[-8:]}")

    # A message box is reached, read and closed through AT-SPI.
    wait_for("the new parameters usable again", lambda: sensitive(new_ip) and sensitive(set_button))
    set_text(new_ip, "10.0.0.300")
    press(set_button)
    error = box(app, frame, "The IP Address is not valid")
    if error.name != "Network Parameters":
        raise Failure(f"the error box is called '{error.name}'")
    press(control(error, pyatspi.ROLE_PUSH_BUTTON, "OK"))
    gone(app, error)

    # An address another reader uses: the question is answered Yes, and
    # both readers are then marked as sharing it, in words.
    wait_for("the window idle after the box", idle)
    set_text(new_ip, "127.0.0.2")
    set_text(new_bits, "8")
    press(set_button)
    question = box(app, frame, "127.0.0.2")
    press(control(question, pyatspi.ROLE_PUSH_BUTTON, "Yes"))
    gone(app, question)

    def shared_rows():
        if not idle():
            return None
        table = readers.queryTable()
        found = [r for r in range(table.nRows) if table.getAccessibleAt(r, 0).name == "127.0.0.2"]
        if len(found) != 2:
            return None
        return all(SHARED_MARK in table.getAccessibleAt(r, 0).description for r in found)
    wait_for("two readers at 127.0.0.2, each described as sharing it", shared_rows)

    # File -> Exit closes the window (the script sees it end with 0).
    file_menu = control(frame, pyatspi.ROLE_MENU_ITEM, "File")
    press(control(file_menu, pyatspi.ROLE_MENU_ITEM, "Exit"))
    print("the flow through AT-SPI held: adapters, readers, parameters, Set, boxes, Exit")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failure as failure:
        print(f"screen reader flow: {failure}")
        sys.exit(1)
