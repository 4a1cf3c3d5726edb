# The real window searching a share whose server stops answering in one folder, on the X server
# and the accessibility bus of the caller (DISPLAY, DBUS_SESSION_BUS_ADDRESS). Once the status bar
# shows that folder, times from the moment a key is sent to the moment the window shows the answer:
# Escape to the question's window, "Oui" to the summary in the status bar, and Ctrl+Q or the close
# button to the end of the process. Keys go through the X server's test extension and windows are
# looked up on this process's own connection, so that starting tools costs nothing in the figures;
# the status text is asked of the window through AT-SPI each time, which a window that does not
# answer delays. Prints "closing answer escape_to_question_ms oui_to_summary_ms closing_to_exit_ms"
# for each closing and each way of answering "Oui".
#
#   window_share_hang.py PROGRAM SHARE_FOLDER HUNG_STATUS_SUFFIX CLOSE_WINDOW_SCRIPT CLOSING...
#
# CLOSING is ctrl+q or close (the close button, as a window manager sends it).
import ctypes
import os
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import Atspi

program, share, hung_suffix, closer = sys.argv[1:5]
closings = sys.argv[5:]
sys.path.insert(0, os.path.dirname(os.path.abspath(closer)))
from close_window import close_window, x11  # noqa: E402

xtest = ctypes.CDLL("libXtst.so.6")
xtest.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                           ctypes.POINTER(ctypes.c_uint)]
x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_void_p)]
x11.XFree.argtypes = [ctypes.c_void_p]


class WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong), ("class_", ctypes.c_int),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                     ctypes.POINTER(WindowAttributes)]
IS_VIEWABLE = 2
# "Oui" by its mnemonic, which Qt shows pressed for 100 ms before it acts, and as the default
# button, which acts at once.
ANSWERS = ["alt+o", "Return"]
KEY_NAMES = {"ctrl": "Control_L", "alt": "Alt_L"}

display = x11.XOpenDisplay(None)


def press(combination):
    codes = [x11.XKeysymToKeycode(display, x11.XStringToKeysym(KEY_NAMES.get(key, key).encode()))
             for key in combination.split("+")]
    for code in codes:
        xtest.XTestFakeKeyEvent(display, code, True, 0)
    for code in reversed(codes):
        xtest.XTestFakeKeyEvent(display, code, False, 0)
    x11.XFlush(display)


def viewable_window(title):
    root, parent = ctypes.c_ulong(), ctypes.c_ulong()
    children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    if not x11.XQueryTree(display, x11.XDefaultRootWindow(display), ctypes.byref(root),
                          ctypes.byref(parent), ctypes.byref(children), ctypes.byref(count)):
        return None
    try:
        for index in range(count.value):
            window = children[index]
            name = ctypes.c_void_p()
            if not x11.XFetchName(display, window, ctypes.byref(name)) or not name.value:
                continue
            named = ctypes.string_at(name.value) == title.encode()
            x11.XFree(name)
            attributes = WindowAttributes()
            if (named and x11.XGetWindowAttributes(display, window, ctypes.byref(attributes))
                    and attributes.map_state == IS_VIEWABLE):
                return window
    finally:
        if children:
            x11.XFree(children)
    return None


def focus(window):
    subprocess.run(["xdotool", "windowfocus", "--sync", str(window)], check=True)


def wait_for(condition, timeout_seconds=60, interval=0.001):
    deadline = time.monotonic() + timeout_seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise SystemExit("timed out waiting for the window")
        time.sleep(interval)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        child = desktop.getChildAtIndex(index)
        if child is not None and child.name == "Vignetrix":
            # Each reading asks the window, instead of what its events left in a cache.
            child.set_cache_mask(Atspi.Cache.NONE)
            return child
    return None


def find_role(node, role):
    if node.getRoleName() == role:
        return node
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        found = child is not None and find_role(child, role)
        if found:
            return found
    return None


def run_once(closing, answer, home):
    environment = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                       HOME=home, XDG_CONFIG_HOME=home + "/.config",
                       XDG_DATA_HOME=home + "/.local/share")
    process = subprocess.Popen([program, share], env=environment, cwd=share)
    try:
        window = wait_for(lambda: viewable_window("Vignetrix"), interval=0.1)
        status = wait_for(lambda: (lambda app: app and find_role(app, "status bar"))(application()),
                          interval=0.1)
        focus(window)
        press("ctrl+f")
        wait_for(lambda: status.name.endswith(hung_suffix), interval=0.02)
        # The readers ahead of the walk keep going meanwhile: the window is timed while they run.
        time.sleep(0.5)

        focus(window)
        start = time.monotonic()
        press("Escape")
        question = wait_for(lambda: viewable_window("Confirmation"))
        escape_to_question = time.monotonic() - start

        focus(question)
        start = time.monotonic()
        press(answer)
        wait_for(lambda: status.name.startswith("Opération terminée"))
        oui_to_summary = time.monotonic() - start

        # No window manager gives the focus back when the question goes.
        focus(window)
        start = time.monotonic()
        if closing == "ctrl+q":
            press("ctrl+q")
        elif not close_window(display, window):
            raise SystemExit("the close message could not be sent")
        code = process.wait(timeout=60)
        closing_to_exit = time.monotonic() - start
        if code != 0:
            raise SystemExit(f"the program ended with {code}")
        return escape_to_question, oui_to_summary, closing_to_exit
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


with tempfile.TemporaryDirectory() as home:
    for closing in closings:
        for answer in ANSWERS:
            figures = run_once(closing, answer, home)
            print(closing, answer, " ".join(f"{seconds * 1000:.0f}" for seconds in figures),
                  flush=True)
