# The eight saves of bench/window-timings, as the operator keys them: each kind's page opened by
# its key (the debit note, credit note and stock journal from their hover menu, as they have no
# key), one valid voucher typed on masters the bench books hold, Enter where the page asks
# "Accept? (Yes/No)", and Y. Timed from Y:
#   box    Y to the "Success" box up (its OK button focused); the kinds that close quietly
#          (receipt, payment) have none. The box is answered with Enter at once.
#   focus  Y to the first focus back in the work area once every box is gone, and which field
#          it is.
#   ready  Y to the window's thread answering a call on the bus made the moment the focus is
#          back: it answers only once the save's work on that thread is done, as the operator's
#          next key would be. `idle` is the same call answered on the idle form.
# The time the box stood waiting for our Enter (a few milliseconds) is taken out of focus and
# ready. Between Y and the answer no other call goes to the application, so every event's time
# is the time it came.
import subprocess

# The kinds whose save closes without a box.
QUIET = ("receipt", "payment")


def K(name):
    return ("key", name)


def T(text):
    return ("type", text)


ENTER = K("Return")


def vouchers(i):
    """(kind, how its page is opened, the keys and texts of one voucher up to the accept
    dialog)."""
    n = str(i + 1)
    narration = [T("window timings"), ENTER]
    return [
        ("sale", K("alt+s"),
         [ENTER, T("Customer 3"), ENTER, T("Item 0001"), ENTER, T("2"), ENTER,
          ENTER,  # the rate the item proposes: the line is added
          ENTER,  # End of List
          *narration]),
        ("purchase", K("ctrl+u"),
         [T("WTP-" + n), ENTER, T("Supplier 1"), ENTER, T("Item 0002"), ENTER, T("3"), ENTER,
          T("45"), ENTER, ENTER, *narration]),
        ("debit note", ("menu", "Purchase (Ctrl+U)"),
         [ENTER, T("Supplier 2"), ENTER,
          ENTER, T("PUR-001"), ENTER,  # the original invoice's date and number
          ENTER, ENTER, ENTER,  # Credit, Cash, Bank: the mode stays Credit
          T("Item 0003"), ENTER, T("1"), ENTER, T("100"), ENTER, ENTER, *narration]),
        ("credit note", ("menu", "Sales (Alt+S)"),
         [ENTER, T("Customer 4"), ENTER, ENTER, T("INV-001"), ENTER, ENTER, ENTER, ENTER,
          T("Item 0006"), ENTER, T("1"), ENTER, T("100"), ENTER, ENTER, *narration]),
        ("receipt", K("alt+r"),
         [ENTER, ENTER, T("Customer 1"), ENTER, T("500"), ENTER, T("CASH"), ENTER,
          *narration]),
        ("payment", K("alt+p"),
         [ENTER, ENTER, T("Supplier 3"), ENTER, T("400"), ENTER, T("CASH"), ENTER,
          *narration]),
        ("journal", K("alt+j"),
         [ENTER, ENTER, T("Dr"), ENTER, T("Customer 2"), ENTER, T("100"), ENTER,
          T("Cr"), ENTER, T("CASH"), ENTER, T("100"), ENTER,
          ENTER, ENTER]),  # Dr/Cr, then End of List on the ledger: balanced, so accept
        ("stock journal", ("menu", "Journal (Alt+J)"),
         [ENTER, ENTER, T("Item 0004"), ENTER, T("1"), ENTER, ENTER, ENTER,
          T("Item 0005"), ENTER, T("1"), ENTER, ENTER, ENTER, *narration]),
    ]


def run(bus, win, app, rounds):
    from window_driver import first_focus, focused_after, is_focus, ms, now
    # The sidebar buttons that open the hover menus, and a quiet spot for the pointer.
    centres = {}
    for name in ("Purchase (Ctrl+U)", "Sales (Alt+S)", "Journal (Alt+J)", "Gateway (Alt+G)"):
        path = bus.find(app, name, "push button")
        x, y, w, h = bus.extents(app, path)
        centres[name] = (x + w // 2, y + h // 2)
    gx, gy = centres["Gateway (Alt+G)"]
    quiet = (gx - 600, gy + 40)

    def pointer(x, y):
        subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=True)

    def step(action):
        what, arg = action
        if what == "key":
            win.keys(arg)
        else:
            win.type(arg)
        # What the key starts (a list filtered, a page switched) happens before the next key
        # is typed, as an operator's pace allows.
        bus.pump(0.12)

    def failed(kind, i, why):
        win.record(step="save", kind=kind, round=i + 1, error=why)
        win.shot(f"save-{kind}-{i + 1}-failed")
        win.keys("Escape")
        bus.pump(0.5)

    for i in range(rounds):
        for kind, opener, entry in vouchers(i):
            if kind == "stock journal" and i > 0:
                # The stock-journal page keeps its form and its focus (the narration) when it
                # is left, so a second voucher there would not start where the keys above do.
                continue
            pointer(*quiet)
            bus.pump(0.2)
            if opener[0] == "key":
                t = win.keys(opener[1])
            else:
                # A hover menu keeps shut for a second after the last key typed.
                bus.pump(1.1)
                pointer(*centres[opener[1]])
                bus.pump(0.5)
                t = win.keys("Down", "Down", "Return")
            e, first = focused_after(bus, t, 10.0, lambda d: d.get("role") == "text")
            bus.pump(0.4)
            pointer(*quiet)
            if e is None:
                failed(kind, i, "the page did not open")
                continue
            t_idle = now()
            idle = bus.answered(e["sender"], e["path"])
            for action in entry[:-1]:
                step(action)
            t = win.keys(entry[-1][1])
            yes, _ = focused_after(bus, t, 20.0, lambda d: d.get("name") == "Yes")
            if yes is None:
                failed(kind, i, "no \"Accept? (Yes/No)\"")
                continue
            win.shot(f"save-{kind}-{i + 1}-accept")
            bus.pump(0.1)
            # Every object focused so far: the Success box's OK button is a new one.
            seen = {x["path"] for x in bus.events if is_focus(x)}
            t_y = win.keys("y")
            box = None
            waited = 0.0
            if kind in QUIET:
                back = first_focus(bus, t_y, 60.0, {yes["path"]})
            else:
                box = first_focus(bus, t_y, 60.0, seen)
                if box is None:
                    failed(kind, i, "no \"Success\" box")
                    continue
                # The box's title, read while it waits (an "Error" box has an OK button too).
                acts = [x for x in bus.events
                        if x["kind"] == "Window:Activate" and x["t"] <= box["t"]]
                title = bus.describe(acts[-1]["sender"], acts[-1]["path"]).get("name") \
                    if acts else None
                t_enter = win.keys("Return")
                waited = t_enter - box["t"]
                back = first_focus(bus, t_enter, 30.0, {box["path"]})
                if title != "Success":
                    failed(kind, i, f"a box \"{title}\" instead of \"Success\"")
                    continue
            if back is None:
                failed(kind, i, "the focus did not come back")
                continue
            # A call on the bus is answered by the window's thread: once the save's work there
            # is done, as the operator's next key would be.
            answered = bus.answered(back["sender"], back["path"])
            bus.pump(0.3)
            win.record(step="save", kind=kind, round=i + 1,
                       box_ms=ms(t_y, box["t"]) if box else None,
                       focus_ms=round(ms(t_y, back["t"]) - waited * 1000, 1),
                       focus=bus.describe(back["sender"], back["path"]),
                       ready_ms=round(ms(t_y, answered) - waited * 1000, 1),
                       idle_ms=ms(t_idle, idle), first=first)
            win.shot(f"save-{kind}-{i + 1}-after")
