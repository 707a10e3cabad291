"""Prints the boxmoor window's accessibility tree and fails on unnamed controls."""
import sys
import time

import pyatspi

CONTROLS = {"tree", "tree table", "table", "list", "text", "push button", "toggle button",
            "check box", "tool bar", "status bar", "menu bar", "label", "page tab"}
# Item views name their rows and cells by their data, not by the program.
ITEM_VIEWS = {"tree", "tree table", "table", "list"}
EXPECTED = ["Folders", "Contents", "Filter", "Menu bar", "Status bar", "Status",
            "Uncompressed size", "Compressed size", "Standard", "Open"]


def find_application(timeout):
    deadline = time.monotonic() + timeout
    desktop = pyatspi.Registry.getDesktop(0)
    while time.monotonic() < deadline:
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == "boxmoor" and app.childCount > 0:
                return app
        time.sleep(0.1)
    return None


def walk(node, depth, found):
    role, name = node.getRoleName(), node.name or ""
    showing = node.getState().contains(pyatspi.STATE_SHOWING)
    print("  " * depth + f"{role} {name!r}{'' if showing else ' (hidden)'}")
    if not showing:
        return
    found.append((role, name))
    if role in ITEM_VIEWS:
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, depth + 1, found)


def main():
    app = find_application(15)
    if app is None:
        print("boxmoor did not appear on the accessibility bus", file=sys.stderr)
        return 1
    found = []
    walk(app, 0, found)
    unnamed = [role for role, name in found
               if role in CONTROLS and (not name.strip() or "\t" in name)]
    names = {name for _, name in found}
    missing = [name for name in EXPECTED if name not in names]
    if unnamed:
        print(f"controls without a name: {unnamed}", file=sys.stderr)
    if missing:
        print(f"names not found: {missing}", file=sys.stderr)
    return 1 if unnamed or missing else 0


if __name__ == "__main__":
    sys.exit(main())
