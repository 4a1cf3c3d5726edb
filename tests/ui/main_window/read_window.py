# Reads the Vignetrix window as a screen reader does, through AT-SPI, and prints one line per
# accessible object: role|name|states (states among "disabled" and "checked").
#
#   read_window.py [--until TEXT [--seconds N]] [--focus]
#
# --until: reads the window again and again until one of its lines holds TEXT, then prints that
# reading; when none does within N seconds (10 by default), prints the last one and exits with 1.
# --focus: the states also name "focused" and "selected", and each line ends with the object's
# place on the screen: |x,y,width,height.
import argparse
import sys
import time

import pyatspi


def find_application(timeout_seconds):
    deadline = time.time() + timeout_seconds
    while time.time() < deadline:
        # An application that is still registering, or already leaving, may fail to answer.
        try:
            desktop = pyatspi.Registry.getDesktop(0)
            for index in range(desktop.childCount):
                application = desktop.getChildAtIndex(index)
                if application is not None and application.name == "Vignetrix":
                    return application
        except Exception:
            pass
        time.sleep(0.2)
    return None


def place_on_screen(node):
    try:
        extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    except NotImplementedError:
        return ""
    return "%d,%d,%d,%d" % (extents.x, extents.y, extents.width, extents.height)


def read_tree(node, lines, focus, depth=0):
    states = node.getState()
    flags = []
    if not states.contains(pyatspi.STATE_ENABLED):
        flags.append("disabled")
    if states.contains(pyatspi.STATE_CHECKED):
        flags.append("checked")
    line = "%s|%s" % (node.getRoleName(), node.name)
    if focus:
        if states.contains(pyatspi.STATE_FOCUSED):
            flags.append("focused")
        if states.contains(pyatspi.STATE_SELECTED):
            flags.append("selected")
        lines.append("%s|%s|%s" % (line, ",".join(flags), place_on_screen(node)))
    else:
        lines.append("%s|%s" % (line, ",".join(flags)))
    if depth < 16:
        for index in range(node.childCount):
            child = node.getChildAtIndex(index)
            if child is not None:
                read_tree(child, lines, focus, depth + 1)
    return lines


def read_fresh(application, focus):
    # What a reading keeps of the window would otherwise hide what changed since.
    try:
        application.clear_cache()
        return read_tree(application, [], focus)
    except Exception:
        # A dialog that closes while it is being read.
        return []


parser = argparse.ArgumentParser()
parser.add_argument("--until")
parser.add_argument("--seconds", type=float, default=10)
parser.add_argument("--focus", action="store_true")
arguments = parser.parse_args()

application = find_application(30)
if application is None:
    print("no accessible application named Vignetrix", file=sys.stderr)
    sys.exit(1)
if arguments.until is None:
    # The window's objects appear once it is shown.
    time.sleep(1)
    print("\n".join(read_fresh(application, arguments.focus)))
    sys.exit(0)
deadline = time.time() + arguments.seconds
while True:
    lines = read_fresh(application, arguments.focus)
    if any(arguments.until in line for line in lines) or time.time() > deadline:
        break
    time.sleep(0.05)
print("\n".join(lines))
sys.exit(0 if any(arguments.until in line for line in lines) else 1)
