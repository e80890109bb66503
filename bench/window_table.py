#!/usr/bin/python3
# The table of bench/window-timings: its raw results (JSON lines) by firm, as each figure's
# rounds in milliseconds with their median, and where the report keys left the focus.
import collections
import json
import sys

rows = [json.loads(line) for line in open(sys.argv[1]) if line.strip()]
figures = collections.OrderedDict()
focus = collections.OrderedDict()
tally = collections.defaultdict(list)
notes = []
where = collections.OrderedDict()
firm, start = None, None
for r in rows:
    if "firm" in r:
        firm = r["firm"]
        if "start" in r:
            start = r["start"]
        if r.get("step", "").startswith("tally"):
            tally[firm].append((r["round"], r["step"], r["paise"]))
        continue
    step = r.get("step")
    if "error" in r:
        notes.append(f"{firm} {start} start: {step}: {r['error']}")
    elif step == "sign-in":
        figures.setdefault((firm, f"Enter to the work area's first focus, {start} start"),
                           []).append(r["ms"])
        if r.get("ready_ms") is not None:
            figures.setdefault((firm, f"Enter to the next key answered, {start} start"),
                               []).append(r["ready_ms"])
        if r.get("longest_freeze_ms") is not None:
            figures.setdefault((firm, f"longest freeze after Enter, {start} start"),
                               []).append(r["longest_freeze_ms"])
    elif step == "report-key":
        when = r.get("when", "")
        if r.get("last_focus_ms") is not None:
            figures.setdefault((firm, f"{r['key']} to its last focus ({when})"), []).append(
                r["last_focus_ms"])
        if r["key"] == "alt+0":
            end = r.get("focus_at_end") or {}
            focus.setdefault(firm, []).append(
                f"({when}) {end.get('role', '?')} \"{end.get('text', end.get('name', ''))}\""
                f" in {end.get('parent', '?')}")
    elif step == "save":
        k = r["kind"]
        for field, label in (("ready_ms", "Y to the next key answered"),
                             ("focus_ms", "Y to the focus back on the page"),
                             ("box_ms", "Y to the Success box"),
                             ("idle_ms", "the same key answered on the idle form")):
            if r.get(field) is not None:
                figures.setdefault((firm, f"{k}: {label}"), []).append(r[field])
        if r.get("focus"):
            d = r["focus"]
            where.setdefault((firm, k), set()).add(
                f"{d.get('role')} \"{d.get('text', d.get('name', ''))}\"")
    elif step == "xdotool":
        figures.setdefault((firm, "one xdotool run (inside every figure)"), []).append(
            r["median_ms"])

width = max([len(k[1]) for k in figures] + [10])
for f in dict.fromkeys(k[0] for k in figures):
    print(f"\nfirm: {f}")
    for (ff, name), values in figures.items():
        if ff != f:
            continue
        s = sorted(values)
        median = s[len(s) // 2]
        print(f"  {name:<{width}}  median {median:8.1f} ms   rounds: "
              + ", ".join(f"{v:.1f}" for v in values))
    for line in focus.get(f, []):
        print(f"  focus after Alt+7, Alt+S, Alt+0: {line}")
    for (ff, k), texts in where.items():
        if ff == f:
            print(f"  {k}: the focus came back to " + ", ".join(sorted(texts)))
    # The bench books' party ledgers carry closing balances with no opening and no postings
    # behind them, so their sum is not zero to begin with; what the run did must not move it.
    before = {rnd: paise for rnd, step, paise in tally.get(f, []) if step == "tally-before"}
    for rnd, step, paise in tally.get(f, []):
        if step == "tally":
            change = None if paise is None or before.get(rnd) is None else paise - before[rnd]
            print(f"  round {rnd} books: every ledger's closing less opening sums to "
                  f"{before.get(rnd)} paise before the run, {paise} after: changed by {change}")
for n in notes:
    print("note:", n)
