#!/usr/bin/python3
# The inside of bench/window-timings: run as the program of bench/run-with-accessibility (so
# inside its X server and session bus), it starts the real program, listens on the AT-SPI bus
# for focus and window events and sends the operator's keys, both on the one monotonic clock of
# this process, and writes what it measured as JSON lines.
#
# The timed keys go into the X server through XTEST from this process (the time is taken just
# before); texts are typed with xdotool, untimed.
#
#   window_driver.py --zubo PROGRAM --results FILE --shots DIR [--steps sign-in,reports,saves]
#                    [--saves N] [--email E --password P] [--explore FIFO]
#
# --explore FIFO reads commands from FIFO after the sign-in instead (key KEYS / type TEXT /
# shot NAME / wait MS / move X Y / find NAME / quit) and prints the focus and window events each
# one caused, for finding out what a page does with a key.
import argparse
import ctypes
import json
import os
import subprocess
import sys
import threading
import time

import dbus
import dbus.bus
import dbus.mainloop
import dbus.mainloop.glib
from gi.repository import GLib

ACCESSIBLE = "org.a11y.atspi.Accessible"
PROPS = "org.freedesktop.DBus.Properties"
COMPONENT = "org.a11y.atspi.Component"
TEXT = "org.a11y.atspi.Text"

now = time.monotonic


class Bus:
    """The AT-SPI bus: the events received, each with the time it was taken off the socket."""

    def __init__(self):
        dbus.mainloop.glib.threads_init()
        dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
        address = dbus.SessionBus().get_object("org.a11y.Bus", "/org/a11y/bus").GetAddress(
            dbus_interface="org.a11y.Bus")
        self.bus = dbus.bus.BusConnection(address)
        registry = self.bus.get_object("org.a11y.atspi.Registry", "/org/a11y/atspi/registry")
        for event in ("object:state-changed:focused", "focus:", "window:"):
            registry.RegisterEvent(event, dbus.Array([], signature="s"), "",
                                   dbus_interface="org.a11y.atspi.Registry")
        self.events = []
        self.bus.add_signal_receiver(self._on_signal, interface_keyword="interface",
                                     member_keyword="member", sender_keyword="sender",
                                     path_keyword="path")
        self.context = GLib.MainContext.default()

    def _on_signal(self, *args, **kw):
        t = now()
        interface = (kw.get("interface") or "").rsplit(".", 1)[-1]
        member = kw.get("member")
        if interface not in ("Object", "Focus", "Window"):
            return
        detail = str(args[0]) if args else ""
        detail1 = int(args[1]) if len(args) > 1 and isinstance(args[1], (int, dbus.Int32)) else 0
        if interface == "Object" and not (member == "StateChanged" and detail == "focused"):
            return
        self.events.append({"t": t, "kind": f"{interface}:{member}", "detail": detail,
                            "on": detail1, "sender": str(kw["sender"]), "path": str(kw["path"])})

    def pump(self, seconds):
        """Lets events in for `seconds`."""
        end = now() + seconds
        while now() < end:
            while self.context.pending():
                self.context.iteration(False)
            time.sleep(0.0005)

    def wait(self, since, test, timeout=20.0):
        """The first event after `since` that `test` accepts, letting events in meanwhile."""
        seen = 0
        end = now() + timeout
        while True:
            while self.context.pending():
                self.context.iteration(False)
            fresh = [e for e in self.events[seen:] if e["t"] >= since]
            seen = len(self.events)
            for e in fresh:
                if test(e):
                    return e
            if now() > end:
                return None
            time.sleep(0.0005)

    # What an object is, read from the application (each a call it answers).
    def node(self, e_or_sender, path=None):
        if path is None:
            return self.bus.get_object(e_or_sender["sender"], e_or_sender["path"],
                                       introspect=False)
        return self.bus.get_object(e_or_sender, path, introspect=False)

    def describe(self, sender, path):
        node = self.node(sender, path)
        out = {}
        try:
            out["name"] = str(node.Get(ACCESSIBLE, "Name", dbus_interface=PROPS))
            out["role"] = str(node.GetRoleName(dbus_interface=ACCESSIBLE))
        except dbus.DBusException as err:
            out["error"] = err.get_dbus_name()
            return out
        try:
            out["text"] = str(node.GetText(0, -1, dbus_interface=TEXT))
        except dbus.DBusException:
            pass
        try:
            psender, ppath = node.Get(ACCESSIBLE, "Parent", dbus_interface=PROPS)
            parent = self.node(str(psender), str(ppath))
            out["parent"] = str(parent.Get(ACCESSIBLE, "Name", dbus_interface=PROPS)) + "/" + \
                str(parent.GetRoleName(dbus_interface=ACCESSIBLE))
        except dbus.DBusException:
            pass
        return out

    def answered(self, sender, path):
        """The time a call on the object comes back: the application answers on its window's
        thread, so only once that thread is free."""
        try:
            self.node(sender, path).Get(ACCESSIBLE, "Name", dbus_interface=PROPS)
        except dbus.DBusException:
            pass
        return now()

    def extents(self, sender, path):
        return tuple(int(v) for v in self.node(sender, path).GetExtents(
            dbus.UInt32(0), dbus_interface=COMPONENT))

    def find(self, sender, name, role=None, root="/org/a11y/atspi/accessible/root",
             budget=3000):
        """The first object of that name (and role) under root, breadth first, not looking
        inside tables and lists (their rows are the books' size)."""
        pending = [root]
        while pending and budget > 0:
            path = pending.pop(0)
            budget -= 1
            node = self.node(sender, path)
            try:
                n = str(node.Get(ACCESSIBLE, "Name", dbus_interface=PROPS))
                r = str(node.GetRoleName(dbus_interface=ACCESSIBLE))
                showing = self.showing(node)
            except dbus.DBusException:
                continue
            if n == name and (role is None or r == role) and showing:
                return path
            if r in ("table", "tree table", "list", "tree", "table cell", "list item"):
                continue
            if not showing and path != root:
                continue
            try:
                kids = node.GetChildren(dbus_interface=ACCESSIBLE)
            except dbus.DBusException:
                continue
            pending.extend(str(p) for s, p in kids if str(s) == sender)
        return None

    @staticmethod
    def showing(node):
        states = node.GetState(dbus_interface=ACCESSIBLE)
        bits = int(states[0]) | (int(states[1]) << 32)
        return bool(bits & (1 << 25))  # ATSPI_STATE_SHOWING


class FreezeWatch(threading.Thread):
    """Asks the application for its name, one call after another, on a connection of its own,
    from the moment it is started until stop(): the longest wait for an answer is the longest
    the window's thread went without looking at its events (a freeze, to the operator)."""

    def __init__(self, sender):
        super().__init__(daemon=True)
        address = dbus.SessionBus(private=True).get_object(
            "org.a11y.Bus", "/org/a11y/bus").GetAddress(dbus_interface="org.a11y.Bus")
        # Blocking calls only, off the main loop that times the events.
        self.bus = dbus.bus.BusConnection(address, mainloop=dbus.mainloop.NULL_MAIN_LOOP)
        self.node = self.bus.get_object(sender, "/org/a11y/atspi/accessible/root",
                                        introspect=False)
        self.longest = 0.0
        self.over = 0
        self.done = threading.Event()

    def run(self):
        while not self.done.is_set():
            t = now()
            try:
                self.node.Get(ACCESSIBLE, "Name", dbus_interface=PROPS, timeout=120)
            except dbus.DBusException:
                pass
            waited = now() - t
            self.longest = max(self.longest, waited)
            self.over += waited > 0.3
            time.sleep(0.02)

    def stop(self):
        self.done.set()
        self.join(130)
        return round(self.longest * 1000, 1), self.over


class XTest:
    """Key presses put into the X server as a keyboard's, without a process started for each
    (a short-lived xdotool takes 5-30 ms to start on a loaded machine)."""

    MODIFIERS = {"alt": "Alt_L", "ctrl": "Control_L", "shift": "Shift_L"}

    def __init__(self):
        self.x = ctypes.CDLL("libX11.so.6")
        self.t = ctypes.CDLL("libXtst.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XStringToKeysym.restype = ctypes.c_ulong
        self.x.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.t.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                             ctypes.c_ulong]
        self.display = self.x.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError("no X display")

    def code(self, name):
        code = self.x.XKeysymToKeycode(self.display, self.x.XStringToKeysym(name.encode()))
        if not code:
            raise ValueError(f"no key for {name}")
        return code

    def press(self, combo):
        parts = combo.split("+")
        codes = [self.code(self.MODIFIERS[m.lower()]) for m in parts[:-1]]
        codes.append(self.code(parts[-1]))
        for c in codes:
            self.t.XTestFakeKeyEvent(self.display, c, 1, 0)
        for c in reversed(codes):
            self.t.XTestFakeKeyEvent(self.display, c, 0, 0)
        self.x.XFlush(self.display)


class Window:
    """The program, its keys and its screen."""

    def __init__(self, args):
        self.args = args
        self.shots = args.shots
        self.results = open(args.results, "a")
        os.makedirs(self.shots, exist_ok=True)
        self.xtest = XTest()

    def record(self, **row):
        self.results.write(json.dumps(row) + "\n")
        self.results.flush()
        print("window-timings:", json.dumps(row), flush=True)

    def keys(self, *keys):
        """Sends keys ("alt+7", "Return", "shift+Tab") through the X server's XTEST extension
        from this process; returns the time taken just before the first."""
        t = now()
        for n, combo in enumerate(keys):
            if n:
                time.sleep(0.015)
            self.xtest.press(combo)
        return t

    def type(self, text):
        t = now()
        subprocess.run(["xdotool", "type", "--delay", "15", text], check=True)
        return t

    def shot(self, name):
        env = dict(os.environ)
        env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
        env["QT_ACCESSIBILITY"] = "0"
        subprocess.run([self.args.grabber, os.path.join(self.shots, name + ".png")], env=env,
                       check=False)


def is_focus(e):
    return e["kind"] == "Object:StateChanged" and e["on"] == 1


def focused_after(bus, since, timeout=20.0, test=None):
    """The first object to take the focus after `since` (with its description). With `test`,
    the first whose description it accepts: each description is a call the application answers,
    which holds back the events behind it, so the timed steps use `first_focus` instead."""
    def accept(e):
        return is_focus(e) and (test is None or test(bus.describe(e["sender"], e["path"])))
    e = bus.wait(since, accept, timeout)
    if e is None:
        return None, None
    return e, bus.describe(e["sender"], e["path"])


def first_focus(bus, since, timeout=20.0, unless=()):
    """The first focus event after `since` on an object whose path is not in `unless`, read off
    the bus without a call to the application (so that its time is the time it came)."""
    return bus.wait(since, lambda e: is_focus(e) and e["path"] not in unless, timeout)


def ms(a, b):
    return round((b - a) * 1000, 1)


def sign_in(bus, win, app):
    win.keys("ctrl+a")
    win.type(win.args.email)
    win.keys("Return")
    win.type(win.args.password)
    bus.pump(0.3)
    win.shot("01-sign-in")
    # Everything the sign-in screen has focused so far is not the work area.
    screen = {e["path"] for e in bus.events if is_focus(e)}
    watch = FreezeWatch(app)
    t = win.keys("Return")
    watch.start()
    e = first_focus(bus, t, 120.0, screen)
    if e is None:
        win.record(step="sign-in", error="no focus in the work area within 120 s")
        watch.stop()
        return False
    # The window's thread answering a call, as it would the operator's first key.
    ready = bus.answered(e["sender"], e["path"])
    longest, over = watch.stop()
    bus.pump(0.5)
    # Every focus change after Enter, to see that nothing (a progress, a box) came between.
    changes = [(ms(t, x["t"]), bus.describe(x["sender"], x["path"]))
               for x in bus.events if x["t"] >= t and is_focus(x)]
    win.record(step="sign-in", ms=ms(t, e["t"]), ready_ms=ms(t, ready),
               longest_freeze_ms=longest, freezes_over_300ms=over, focus=bus.describe(e["sender"], e["path"]),
               changes=changes[:8])
    if win.args.explore:
        for x in [x for x in bus.events if x["t"] >= t - 0.5]:
            print("explore:", ms(t, x["t"]), x["kind"], x["detail"], x["on"],
                  bus.describe(x["sender"], x["path"]), flush=True)
    win.shot("02-home")
    return True


def report_keys(bus, win, when):
    """Alt+7, Alt+S, Alt+0: where the focus ends."""
    for key, name in (("alt+7", "receivables"), ("alt+s", "sales"), ("alt+0", "gst")):
        t = win.keys(key)
        e = first_focus(bus, t, 10.0)
        # The last focus change of the key: the page switch queues its focus twice, and a
        # report shown later may take it again.
        bus.pump(1.5)
        last = [x for x in bus.events if x["t"] >= t and is_focus(x)]
        end = bus.describe(last[-1]["sender"], last[-1]["path"]) if last else None
        win.record(step="report-key", key=key, when=when, first_focus_ms=ms(t, e["t"]) if e else None,
                   last_focus_ms=ms(t, last[-1]["t"]) if last else None,
                   focus_changes=len(last), focus_at_end=end)
        win.shot(f"03-{name}-{when}")


def explore(bus, win, app, fifo):
    while True:
        with open(fifo) as f:
            lines = f.read().splitlines()
        for line in lines:
            cmd, _, rest = line.partition(" ")
            since = now()
            if cmd == "quit":
                return
            if cmd == "key":
                since = win.keys(*rest.split())
            elif cmd == "type":
                since = win.type(rest)
            elif cmd == "shot":
                win.shot(rest)
                continue
            elif cmd == "wait":
                bus.pump(float(rest) / 1000)
                continue
            elif cmd == "move":
                x, y = rest.split()
                since = now()
                subprocess.run(["xdotool", "mousemove", x, y], check=True)
            elif cmd == "find":
                path = bus.find(app, rest)
                print("explore:", rest, path, bus.extents(app, path) if path else None,
                      flush=True)
                continue
            bus.pump(0.6)
            for e in [x for x in bus.events if x["t"] >= since]:
                d = bus.describe(e["sender"], e["path"])
                print("explore:", ms(since, e["t"]), e["kind"], e["detail"], e["on"], d,
                      flush=True)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--zubo", required=True)
    p.add_argument("--grabber", required=True)
    p.add_argument("--results", required=True)
    p.add_argument("--shots", required=True)
    p.add_argument("--steps", default="sign-in")
    p.add_argument("--saves", type=int, default=3)
    p.add_argument("--email", default="op@firm.in")
    p.add_argument("--password", default="secret123")
    p.add_argument("--explore")
    args = p.parse_args()
    win = Window(args)

    # The program first: the AT-SPI bus comes up after it has joined the session bus
    # (bench/run-with-accessibility), so this process keeps off the bus until its window shows.
    program = subprocess.Popen([args.zubo], stdout=subprocess.DEVNULL)
    try:
        for _ in range(400):
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                                    str(program.pid)], capture_output=True, text=True)
            if found.stdout.strip():
                break
            if program.poll() is not None:
                win.record(step="start", error=f"the program ended with {program.returncode}")
                return 1
            time.sleep(0.05)
        window = found.stdout.split()[0]
        subprocess.run(["gdbus", "wait", "--session", "--timeout", "20", "org.a11y.Bus"],
                       check=True)
        bus = Bus()
        # The application on the registry's root: its bus name.
        app = None
        for _ in range(200):
            root = bus.bus.get_object("org.a11y.atspi.Registry",
                                      "/org/a11y/atspi/accessible/root", introspect=False)
            kids = root.GetChildren(dbus_interface=ACCESSIBLE)
            if kids:
                app = str(kids[0][0])
                break
            time.sleep(0.05)
        if app is None:
            win.record(step="start", error="the program never registered on the AT-SPI bus")
            return 1
        subprocess.run(["xdotool", "windowactivate", "--sync", window], check=False)
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=False)
        bus.pump(1.0)
        steps = args.steps.split(",")
        if not sign_in(bus, win, app):
            return 1
        if args.explore:
            explore(bus, win, app, args.explore)
            return 0
        # The report keys on a GST Report without rows in its period (the books' vouchers are
        # older), then again after the saves, whose vouchers of today give it this month's row.
        if "reports" in steps:
            report_keys(bus, win, "before saves")
        if "saves" in steps:
            import window_saves
            window_saves.run(bus, win, app, args.saves)
            if "reports" in steps:
                report_keys(bus, win, "after saves")
        return 0
    finally:
        if program.poll() is None:
            program.terminate()
            try:
                program.wait(10)
            except subprocess.TimeoutExpired:
                program.kill()


if __name__ == "__main__":
    sys.exit(main())
