# Reads the Vignetrix window as a screen reader does, through AT-SPI, and prints one line per
# accessible object: role|name|states (states among "disabled" and "checked").
import sys
import time

import pyatspi


def find_application(timeout_seconds):
    deadline = time.time() + timeout_seconds
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            application = desktop.getChildAtIndex(index)
            if application is not None and application.name == "Vignetrix":
                return application
        time.sleep(0.2)
    return None


def print_tree(node, depth=0):
    states = node.getState()
    flags = []
    if not states.contains(pyatspi.STATE_ENABLED):
        flags.append("disabled")
    if states.contains(pyatspi.STATE_CHECKED):
        flags.append("checked")
    print("%s|%s|%s" % (node.getRoleName(), node.name, ",".join(flags)))
    if depth < 16:
        for index in range(node.childCount):
            child = node.getChildAtIndex(index)
            if child is not None:
                print_tree(child, depth + 1)


application = find_application(30)
if application is None:
    print("no accessible application named Vignetrix", file=sys.stderr)
    sys.exit(1)
# The window's objects appear once it is shown.
time.sleep(1)
print_tree(application)
