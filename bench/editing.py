#!/usr/bin/python3
"""Editing a large page in Tavrel beside Geany (and Kate when installed).

Under the same private Xvfb and fresh homes as measure.py, each editor is
started without a file, then given the file through a second invocation (the
running instance opens it, as a double-click in a file manager does). Then,
from the keyboard through XTest (what xdotool uses, without starting a program
per key):

- key latency at the start (Ctrl+Home) and at the end (Ctrl+End) of the file:
  "x" and BackSpace in turn, each from the key press to the first repaint of
  the caret's line;
- Ctrl+End from the top: from the key to the first repaint of the text area,
  once when the editor is idle after opening and again right after the keys at
  the top (an edit there makes the text after it be styled again);
- Ctrl+A, Delete, Ctrl+Z: each from the key to its repaint, and to the moment
  the editor stops using CPU;
- processor time of the process tree over 10 s from 40 s after opening, the
  window left alone;
- memory of the whole process tree (RSS and PSS from /proc/<pid>/smaps_rollup)
  before opening, after opening, after the edits and after closing the
  document (Ctrl+W once the edits are undone, so no question is asked).

Tavrel only: the preview's memory (process tree before the first preview, with
the preview shown, and `--preview-after` seconds after leaving it).

A repaint is seen by reading the window's pixels with XGetImage (libX11
through ctypes) in a loop over a small rectangle; a change counts when its
changed pixels span at least 5 columns, so the blinking caret (1 to 2 columns)
never counts. The caret is found first from its blinking. The report gives the
median time one read takes: that is the figures' resolution.

Standard library only. Prints Markdown.
"""

import argparse
import ctypes
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import measure as m  # noqa: E402

FILES = [("html10", "10 MB HTML", "page-10mb.html"), ("html50", "50 MB HTML", "page-50mb.html")]
PREVIEW_FILE = "page-1mb.html"
MIN_SPAN = 5
QUIET_CPU = 0.3


# --- X: keys and pixels -----------------------------------------------------

class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


_tst = None


def _xtst():
    global _tst
    if _tst is None:
        x = m._xlib()
        x.XGetImage.restype = ctypes.POINTER(_XImage)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XDestroyImage.argtypes = [ctypes.POINTER(_XImage)]
        x.XStringToKeysym.restype = ctypes.c_ulong
        x.XStringToKeysym.argtypes = [ctypes.c_char_p]
        x.XKeysymToKeycode.restype = ctypes.c_ubyte
        x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        _tst = ctypes.CDLL("libXtst.so.6")
        _tst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        _tst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    return _tst


def click(display, window, at):
    """A left click at a point of the window, as a user clicks into the text."""
    t = _xtst()
    x, d = m._connection(display)
    x.XWarpPointer(d, 0, window, 0, 0, 0, 0, at[0], at[1])
    t.XTestFakeButtonEvent(d, 1, 1, 0)
    t.XTestFakeButtonEvent(d, 1, 0, 0)
    x.XSync(d, 0)


def send_keys(display, combo):
    """Presses and releases a combination such as "ctrl+End" or "x"."""
    t = _xtst()
    x, d = m._connection(display)
    names = {"ctrl": "Control_L", "shift": "Shift_L", "alt": "Alt_L"}
    codes = [x.XKeysymToKeycode(d, x.XStringToKeysym(names.get(k, k).encode())) for k in combo.split("+")]
    for c in codes:
        t.XTestFakeKeyEvent(d, c, 1, 0)
    for c in reversed(codes):
        t.XTestFakeKeyEvent(d, c, 0, 0)
    x.XFlush(d)


def grab(display, window, rect):
    """The pixels of rect (x, y, w, h) of the window, as bytes, and the row length."""
    _xtst()
    x, d = m._connection(display)
    img = x.XGetImage(d, window, rect[0], rect[1], rect[2], rect[3], 0xFFFFFFFF, 2)  # ZPixmap
    if not img:
        return None, 0
    bpl = img.contents.bytes_per_line
    data = ctypes.string_at(img.contents.data, bpl * img.contents.height)
    x.XDestroyImage(img)
    return data, bpl


def window_size(display, window):
    x, d = m._connection(display)
    attrs = m._XWindowAttributes()
    x.XGetWindowAttributes(d, window, ctypes.byref(attrs))
    return attrs.width, attrs.height


def _first_diff(a, b):
    lo, hi = 0, len(a)
    while hi - lo > 16:
        mid = (lo + hi) // 2
        if a[lo:mid] != b[lo:mid]:
            hi = mid
        else:
            lo = mid
    for i in range(lo, hi):
        if a[i] != b[i]:
            return i
    return None


def _last_diff(a, b):
    ra, rb = a[::-1], b[::-1]
    i = _first_diff(ra, rb)
    return None if i is None else len(a) - 1 - i


def changed_box(a, b, bpl, height):
    """(left, top, right, bottom) in pixels of what differs, or None."""
    if a == b:
        return None
    left = top = right = bottom = None
    for y in range(height):
        ra, rb = a[y * bpl:(y + 1) * bpl], b[y * bpl:(y + 1) * bpl]
        if ra == rb:
            continue
        lx, rx = _first_diff(ra, rb) // 4, _last_diff(ra, rb) // 4
        top = y if top is None else top
        bottom = y
        left = lx if left is None else min(left, lx)
        right = rx if right is None else max(right, rx)
    return (left, top, right, bottom) if top is not None else None


def is_real_change(box):
    return box is not None and box[2] - box[0] + 1 >= MIN_SPAN


def find_caret(display, window, seconds=2.5):
    """The caret's rectangle (x, y, w, h), found from its blinking, or None."""
    w, h = window_size(display, window)
    rect = (0, 0, w, h)
    prev, bpl = grab(display, window, rect)
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        time.sleep(0.04)
        cur, _ = grab(display, window, rect)
        box = changed_box(prev, cur, bpl, h)
        prev = cur
        if box and box[2] - box[0] < 4 and 6 <= box[3] - box[1] + 1 <= 60:
            return (box[0], box[1], box[2] - box[0] + 1, box[3] - box[1] + 1)
    return None


class Poller:
    """Reads one rectangle of the window again and again until it changes."""

    def __init__(self, display, window, rect):
        self.display, self.window, self.rect = display, window, rect
        self.reads = []

    def baseline(self):
        self.base, self.bpl = grab(self.display, self.window, self.rect)

    def wait_change(self, t0, timeout):
        while True:
            a = time.monotonic()
            cur, _ = grab(self.display, self.window, self.rect)
            b = time.monotonic()
            self.reads.append(b - a)
            if cur is not None and is_real_change(changed_box(self.base, cur, self.bpl, self.rect[3])):
                # The pixels were read somewhere within the last read: count its middle.
                return (a + b) / 2 - t0
            if b - t0 > timeout:
                return None


def clamp_rect(rect, size):
    x, y, w, h = rect
    x, y = max(0, x), max(0, y)
    w, h = min(w, size[0] - x), min(h, size[1] - y)
    return (x, y, w, h)


# --- /proc --------------------------------------------------------------------

def tree(pid):
    return [pid] + m.descendants(pid)


def tree_memory(pid):
    """RSS and PSS in MiB of the process and its descendants."""
    rss = pss = 0
    for p in tree(pid):
        try:
            with open(f"/proc/{p}/smaps_rollup") as f:
                for line in f:
                    if line.startswith("Rss:"):
                        rss += int(line.split()[1])
                    elif line.startswith("Pss:"):
                        pss += int(line.split()[1])
        except OSError:
            pass
    return {"rss": rss / 1024, "pss": pss / 1024}


def tree_ticks(pid):
    return sum(t for t in (m.cpu_ticks(p) for p in tree(pid)) if t is not None)


def wait_quiet(pid, t0, cap=180.0, quiet=QUIET_CPU):
    """Seconds from t0 to the last CPU use of the tree once it has been quiet for `quiet` s."""
    last, last_change = tree_ticks(pid), time.monotonic()
    while time.monotonic() - last_change < quiet:
        time.sleep(0.02)
        ticks = tree_ticks(pid)
        if ticks != last:
            last, last_change = ticks, time.monotonic()
        if time.monotonic() - t0 > cap:
            return None
    return last_change - t0


def process_kinds(pid):
    """Counts the descendants by kind: the web engine's --type=…, else the program's name."""
    kinds = {}
    for p in m.descendants(pid):
        try:
            with open(f"/proc/{p}/cmdline", "rb") as f:
                # Zygote children rewrite their title as one string: spaces, not NULs.
                args = f.read().replace(b"\0", b" ").split()
        except OSError:
            continue
        kind = os.path.basename(args[0].decode(errors="replace")) if args and args[0] else "?"
        for a in args:
            if a.startswith(b"--type="):
                kind = a[7:].decode()
        kinds[kind] = kinds.get(kind, 0) + 1
    return kinds


# --- editors ------------------------------------------------------------------

class Tavrel(m.Tavrel):
    close_keys = "ctrl+w"
    focus_keys = None  # its editor takes the focus when a document opens

    def open_command(self, home, path):
        return self.command(home, path)


class Geany(m.Geany):
    close_keys = "ctrl+w"
    # A file handed over to the running instance leaves the focus where it was; F2 is "Switch to Editor".
    focus_keys = "F2"

    def open_command(self, home, path):
        return self.command(home, path)


class Kate(m.Editor):
    close_keys = "ctrl+w"
    focus_keys = None

    def command(self, home, path):
        return [self.program] + ([path] if path else [])

    def open_command(self, home, path):
        return [self.program, "--use"] + ([path] if path else [])

    def title(self, name):
        return f"{re.escape(name)}.* — Kate" if name else "Kate"


# --- one session ----------------------------------------------------------------

def start(editor, display, home, path, opts, log):
    env = m.private_env(display, home)
    m.set_focus(display)
    proc = subprocess.Popen(editor.command(home, path), env=env, cwd=home, stdin=subprocess.DEVNULL,
                            stdout=log, stderr=log, start_new_session=True)
    pattern = editor.title(os.path.basename(path) if path else None)
    window = wait_window(display, pattern, editor, proc, opts.window_timeout)
    return proc, env, window


def wait_window(display, pattern, editor, proc, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        w = m.find_window(display, pattern, editor.not_larger_than)
        if w is not None:
            return w
        if proc.poll() is not None:
            raise RuntimeError(f"exited ({proc.returncode}) before its window showed")
        time.sleep(0.01)
    raise RuntimeError(f"no window matching {pattern!r} after {timeout:.0f} s")


def press_and_wait(display, pid, combo, poller, timeout=120.0):
    """Key, then seconds to the repaint and to the end of the CPU use."""
    poller.baseline()
    t0 = time.monotonic()
    send_keys(display, combo)
    paint = poller.wait_change(t0, timeout)
    busy = wait_quiet(pid, t0)
    return paint, busy


def key_latencies(display, window, pid, opts, where):
    """Median latency of "x"/BackSpace at the caret, which `where` ("ctrl+Home"/"ctrl+End") placed."""
    send_keys(display, where)
    wait_quiet(pid, time.monotonic())
    caret = find_caret(display, window)
    if caret is None:
        # The keyboard focus is not in the text (a handed-over file may leave it
        # elsewhere): click into the middle of the window, where the text is.
        w, h = window_size(display, window)
        click(display, window, (w // 2, h // 2))
        time.sleep(0.2)
        send_keys(display, where)
        wait_quiet(pid, time.monotonic())
        caret = find_caret(display, window)
    if caret is None:
        raise RuntimeError(f"no blinking caret found after {where}")
    size = window_size(display, window)
    rect = clamp_rect((caret[0] - 40, caret[1] - 2, 360, caret[3] + 4), size)
    poller = Poller(display, window, rect)
    times = []
    for k in range(opts.keys):
        poller.baseline()
        t0 = time.monotonic()
        send_keys(display, "x" if k % 2 == 0 else "BackSpace")
        t = poller.wait_change(t0, 30.0)
        if t is None:
            raise RuntimeError(f"a key after {where} changed nothing on screen")
        times.append(t)
        wait_quiet(pid, time.monotonic(), quiet=0.15)
    return times, poller.reads, caret


def session(editor, display, home, path, opts, log):
    r = {"error": None}
    proc = window = None
    try:
        proc, env, window = start(editor, display, home, None, opts, log)
        pid = proc.pid
        m.set_focus(display, window)
        wait_quiet(pid, time.monotonic(), quiet=1.0)
        r["mem_before"] = tree_memory(pid)

        # The running instance opens the file.
        t0 = time.monotonic()
        opener = subprocess.Popen(editor.open_command(home, path), env=env, cwd=home, stdin=subprocess.DEVNULL,
                                  stdout=log, stderr=log, start_new_session=True)
        pattern = editor.title(os.path.basename(path))
        window = wait_window(display, pattern, editor, proc, opts.window_timeout)
        r["open_window"] = time.monotonic() - t0
        r["open_settle"] = wait_quiet(pid, t0, quiet=0.5)
        try:
            opener.wait(30)
        except subprocess.TimeoutExpired:
            opener.kill()
        m.set_focus(display, window)
        if editor.focus_keys:
            send_keys(display, editor.focus_keys)
        time.sleep(0.3)
        wait_quiet(pid, time.monotonic())
        r["mem_open"] = tree_memory(pid)

        # The window left alone: processor time over 10 s, from 40 s after the file was asked for.
        rest = t0 + 40 - time.monotonic()
        if rest > 0:
            time.sleep(rest)
        before = tree_ticks(pid)
        time.sleep(10)
        r["idle_cpu"] = (tree_ticks(pid) - before) / os.sysconf("SC_CLK_TCK") / 10 * 100

        # Ctrl+End a few seconds after opening, before any edit: the jump the
        # user makes first. The same jump after typing at the top follows below.
        def ctrl_end_from_top(caret, name):
            """Ctrl+End from the top: the text area below the first line changes."""
            area = clamp_rect((caret[0] - 40, caret[1] - 2, 500, 240), window_size(display, window))
            poller = Poller(display, window, area)
            r[name], r[name + "_busy"] = press_and_wait(display, pid, "ctrl+End", poller)
            return area, poller.reads

        quiet_opts = argparse.Namespace(**{**vars(opts), "keys": 0})
        _, reads, caret = key_latencies(display, window, pid, quiet_opts, "ctrl+Home")
        reads += ctrl_end_from_top(caret, "ctrl_end_fresh")[1]

        keys_start, reads_start, caret = key_latencies(display, window, pid, opts, "ctrl+Home")
        r["keys_start"] = keys_start
        reads += reads_start
        r["caret_start"] = caret
        area, reads_jump = ctrl_end_from_top(caret, "ctrl_end")
        reads += reads_jump
        keys_end, reads_end, _ = key_latencies(display, window, pid, opts, "ctrl+End")
        r["keys_end"] = keys_end
        reads += reads_end

        send_keys(display, "ctrl+Home")
        wait_quiet(pid, time.monotonic())
        poller = Poller(display, window, area)
        for name, keys in (("select_all", "ctrl+a"), ("delete", "Delete"), ("undo", "ctrl+z")):
            r[name], r[name + "_busy"] = press_and_wait(display, pid, keys, poller)
            if r[name] is None:
                raise RuntimeError(f"{keys} changed nothing on screen")
        reads += poller.reads
        r["read_ms"] = statistics.median(reads) * 1000
        r["mem_edited"] = tree_memory(pid)

        # Back to the saved text, so that closing asks nothing.
        for _ in range(2 * opts.keys + 6):
            send_keys(display, "ctrl+z")
            time.sleep(0.02)
        wait_quiet(pid, time.monotonic())
        t0 = time.monotonic()
        send_keys(display, editor.close_keys)
        gone = time.monotonic() + 60
        while m.find_window(display, pattern, editor.not_larger_than) is not None:
            if time.monotonic() > gone:
                raise RuntimeError("the document did not close (a question left open?)")
            time.sleep(0.02)
        r["close"] = time.monotonic() - t0
        wait_quiet(pid, t0, quiet=1.0)
        time.sleep(opts.after_close)
        r["mem_closed"] = tree_memory(pid)
    except RuntimeError as e:
        r["error"] = str(e)
    finally:
        if proc is not None:
            r["ended"] = m.stop(proc, display, window)
        m.disconnect(display)
    return r


def preview_session(editor, display, home, path, opts, log):
    """Tavrel's process tree before, during and after its first preview."""
    r = {"error": None}
    proc = window = None
    try:
        # The delay before a left preview is discarded; the harness waits that long plus 5 s.
        write_setting(home, "apercu_abandon_secondes", str(int(opts.preview_after)))
        proc, env, window = start(editor, display, home, path, opts, log)
        pid = proc.pid
        m.set_focus(display, window)
        wait_quiet(pid, time.monotonic(), quiet=1.0)
        r["before"] = tree_memory(pid)
        r["kinds_before"] = process_kinds(pid)
        t0 = time.monotonic()
        send_keys(display, "F5")
        deadline = t0 + 60
        while "renderer" not in process_kinds(pid):
            if time.monotonic() > deadline:
                raise RuntimeError("F5 started no renderer")
            time.sleep(0.05)
        wait_quiet(pid, t0, quiet=1.0)
        time.sleep(1)
        r["during"] = tree_memory(pid)
        r["kinds_during"] = process_kinds(pid)
        # Ctrl+Tab goes back to "Edition" from the page.
        t_left = time.monotonic()
        send_keys(display, "ctrl+Tab")
        time.sleep(opts.preview_after + 5 - (time.monotonic() - t_left))
        r["after"] = tree_memory(pid)
        r["kinds_after"] = process_kinds(pid)
        r["after_s"] = time.monotonic() - t_left
        # Back to "Aperçu": a renderer again, and the page drawn.
        t0 = time.monotonic()
        send_keys(display, "F5")
        while "renderer" not in process_kinds(pid):
            if time.monotonic() > t0 + 60:
                raise RuntimeError("F5 after the discard started no renderer")
            time.sleep(0.02)
        r["restore"] = time.monotonic() - t0
        wait_quiet(pid, t0, quiet=1.0)
        r["again"] = tree_memory(pid)
        r["kinds_again"] = process_kinds(pid)
    except RuntimeError as e:
        r["error"] = str(e)
    finally:
        if proc is not None:
            r["ended"] = m.stop(proc, display, window)
        m.disconnect(display)
    return r


def write_setting(home, key, value):
    """A string value under Tavrel's key in its settings file (registre.ini, registry-like)."""
    folder = os.path.join(home, ".config", "Tavrel")
    os.makedirs(folder, exist_ok=True)
    ini = os.path.join(folder, "registre.ini")
    text = open(ini, encoding="utf-8").read() if os.path.exists(ini) else "; Tavrel - registre de l'utilisateur\n"
    lines = [ln for ln in text.splitlines() if not ln.lower().startswith(f'"{key.lower()}"=')]
    section = next((i for i, ln in enumerate(lines) if ln.lower() == "[software/tavrel]"), None)
    if section is None:
        lines += ["", "[Software/Tavrel]"]
        section = len(lines) - 1
    lines.insert(section + 1, f'"{key}"="{value}"')
    with open(ini, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


# --- report ------------------------------------------------------------------

def med(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def fmt_s(v):
    return "—" if v is None else (f"{v * 1000:.0f} ms" if v < 1 else f"{v:.2f} s")


def fmt_mib(v):
    return "—" if v is None else f"{v:.0f}"


def figure(runs, key):
    """Median over runs of a figure (a list of latencies counts by its own median)."""
    if key.startswith("first_"):
        # The first key after a jump, which the median of the keys hides.
        return med([r["keys_" + key[6:]][0] for r in runs if r.get("keys_" + key[6:])])
    vals = []
    for r in runs:
        # A session that failed later still gives what it measured before.
        if r.get(key) is None:
            continue
        v = r[key]
        vals.append(statistics.median(v) if isinstance(v, list) else v)
    return med(vals)


def mem(runs, key, kind):
    return med([r[key][kind] for r in runs if r.get(key)])


def report(results, names, files, previews, opts, kate_note):
    lines = []
    others = [n for n in names if n != "Tavrel"]
    head = "| measure | " + " | ".join(names) + " | goal | met |"
    sep = "|---" * (len(names) + 3) + "|"
    for key, label, fname in files:
        lines += [f"### {label}", "", head, sep]
        res = {n: results[n][key] for n in names}

        def row(title, values, goal="", met=""):
            lines.append(f"| {title} | " + " | ".join(values) + f" | {goal} | {met} |")

        def timed(title, k, goal_fn=None, goal=""):
            vals = {n: figure(res[n], k) for n in names}
            met = ""
            if goal_fn and "Tavrel" in vals and vals["Tavrel"] is not None:
                ok = goal_fn(vals)
                met = "—" if ok is None else ("yes" if ok else "**no**")
            row(title, [fmt_s(vals[n]) for n in names], goal, met)

        timed("open: window shows the file", "open_window")
        timed("open: until idle", "open_settle")
        timed("first key at the start", "first_start")
        timed("key at the start (median)", "keys_start")
        timed("first key at the end", "first_end")
        geany = "Geany" if "Geany" in names else None
        timed("key at the end (median)", "keys_end",
              (lambda v: None if not geany or v[geany] is None else v["Tavrel"] <= 1.5 * v[geany])
              if key == "html50" else None,
              "≤ 1.5 × Geany" if key == "html50" else "")
        timed("Ctrl+End after opening, to the repaint", "ctrl_end_fresh", lambda v: v["Tavrel"] <= 0.2, "≤ 0.2 s")
        timed("Ctrl+End after opening, until idle", "ctrl_end_fresh_busy")
        big = key == "html50"
        timed("Ctrl+End right after keys at the top, to the repaint", "ctrl_end",
              (lambda v: v["Tavrel"] <= 1.0) if big else None, "≤ 1 s" if big else "")
        timed("Ctrl+End right after keys at the top, until idle", "ctrl_end_busy")
        for k, t in (("select_all", "Ctrl+A"), ("delete", "Delete"), ("undo", "Ctrl+Z")):
            sel = big and k == "select_all"
            timed(f"{t}, to the repaint", k, (lambda v: v["Tavrel"] <= 0.5) if sel else None, "≤ 0.5 s" if sel else "")
            timed(f"{t}, until idle", k + "_busy")
        idle = {n: figure(res[n], "idle_cpu") for n in names}
        idle_met = "" if idle.get("Tavrel") is None else ("yes" if idle["Tavrel"] < 0.05 else "**no**")
        row("CPU while idle, 40 s after opening (% of a core, 10 s)",
            ["—" if idle[n] is None else f"{idle[n]:.1f}" for n in names], "0.0 %", idle_met)
        for kind in ("rss", "pss"):
            for k, t in (("mem_before", "before opening"), ("mem_open", "after opening"),
                         ("mem_edited", "after the edits"), ("mem_closed", "after closing")):
                vals = {n: mem(res[n], k, kind) for n in names}
                goal = met = ""
                if k == "mem_closed" and "Tavrel" in vals:
                    goal = "≤ before + 10 MiB"
                    b = mem(res["Tavrel"], "mem_before", kind)
                    if vals["Tavrel"] is not None and b is not None:
                        met = "yes" if vals["Tavrel"] <= b + 10 else "**no**"
                row(f"{kind.upper()} {t} (MiB, process tree)", [fmt_mib(vals[n]) for n in names], goal, met)
        errors = [f"{n} run {i + 1}: {r['error']}" for n in names for i, r in enumerate(res[n]) if r.get("error")]
        if errors:
            lines += ["", "Failed: " + "; ".join(errors)]
        lines.append("")

    reads = [r["read_ms"] for n in names for k in results[n] for r in results[n][k] if r.get("read_ms")]
    if reads:
        lines += [f"Resolution: one read of the watched rectangle takes {statistics.median(reads):.2f} ms "
                  f"(median over every read; max of the runs' medians {max(reads):.2f} ms).", ""]
    if kate_note:
        lines += [kate_note, ""]

    if previews is not None:
        lines += [f"### Tavrel's preview ({PREVIEW_FILE}, process tree)", "",
                  "| moment | RSS (MiB) | PSS (MiB) | processes |", "|---|---|---|---|"]
        ok = [p for p in previews if not p.get("error")]
        for k, t in (("before", "before the first preview"), ("during", "preview shown"),
                     ("after", f"{opts.preview_after:.0f} s + 5 s after leaving it"),
                     ("again", "preview shown again (F5)")):
            kinds = ok[-1][f"kinds_{k}"] if ok else {}
            desc = "1 + " + (", ".join(f"{v} {n}" for n, v in sorted(kinds.items())) or "0")
            lines.append(f"| {t} | {fmt_mib(mem(ok, k, 'rss'))} | {fmt_mib(mem(ok, k, 'pss'))} | {desc} |")
        before, after = mem(ok, "before", "rss"), mem(ok, "after", "rss")
        if before is not None and after is not None:
            lines += ["", f"Goal: RSS after leaving the preview ≤ before + 30 MiB: {after - before:+.0f} MiB, "
                      + ("met." if after <= before + 30 else "**not met**.")]
        restore = med([p.get("restore") for p in ok])
        if restore is not None:
            lines += ["", f"Back to the preview after the discard: renderer running again {fmt_s(restore)} after F5."]
        for i, p in enumerate(previews):
            if p.get("error"):
                lines.append(f"\nFailed run {i + 1}: {p['error']}")
        lines.append("")
    return "\n".join(lines)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--data", help="folder made by gen_data.py")
    ap.add_argument("--work", help="scratch folder for homes and logs")
    ap.add_argument("--tavrel", help="Tavrel's program (left out: the others only)")
    ap.add_argument("--geany", default=shutil.which("geany"))
    ap.add_argument("--kate", default=shutil.which("kate"))
    ap.add_argument("--runs", type=int, default=1, help="sessions per file and editor")
    ap.add_argument("--keys", type=int, default=10, help="keys per latency figure")
    ap.add_argument("--files", default="html10,html50")
    ap.add_argument("--after-close", type=float, default=3.0, help="seconds between closing and the memory figure")
    ap.add_argument("--preview-after", type=float, default=60.0,
                    help="Tavrel's apercu_abandon_secondes; memory is read that long + 5 s after leaving")
    ap.add_argument("--no-preview", action="store_true")
    ap.add_argument("--window-timeout", type=float, default=180.0)
    ap.add_argument("--json", help="also write every session's figures here")
    ap.add_argument("--report-from", help="print the report of a --json file again, measuring nothing")
    opts = ap.parse_args()

    if opts.report_from:
        with open(opts.report_from) as f:
            saved = json.load(f)
        names = list(saved["results"])
        files = [f for f in FILES if f[0] in next(iter(saved["results"].values()))]
        kate_note = None if "Kate" in names else "Kate: not installed (Kate non installé), left out."
        print(report(saved["results"], names, files, saved["previews"], opts, kate_note))
        return
    if not opts.data or not opts.work:
        ap.error("--data and --work are needed to measure")

    editors = []
    if opts.tavrel:
        editors.append(Tavrel("Tavrel", os.path.abspath(opts.tavrel)))
    if opts.geany:
        editors.append(Geany("Geany", opts.geany))
    kate_note = None
    if opts.kate:
        editors.append(Kate("Kate", opts.kate))
    else:
        kate_note = "Kate: not installed (Kate non installé), left out."
    if not editors:
        sys.exit("no editor to measure")
    names = [e.name for e in editors]
    wanted = opts.files.split(",")
    files = [f for f in FILES if f[0] in wanted]

    xvfb = m.XvfbServer()
    results = {n: {f[0]: [] for f in files} for n in names}
    previews = None
    try:
        with open(os.path.join(opts.work, "editing.log"), "ab") as log:
            templates = {}
            for e in editors:
                templates[e.name] = os.path.join(opts.work, f"primed-editing-{e.name}")
                prime_opts = argparse.Namespace(idle=0, idle_focused=0, settle_cap=30.0,
                                                window_timeout=opts.window_timeout)
                m.prime(e, xvfb.display, templates[e.name], prime_opts, log)
            seq = 0
            for run in range(opts.runs):
                for key, label, fname in files:
                    for e in editors:
                        seq += 1
                        home = os.path.join(opts.work, f"edit-home-{seq}")
                        shutil.copytree(templates[e.name], home, symlinks=True)
                        if e.name == "Geany":
                            disable_blink_timeout(home)
                        path = os.path.join(os.path.abspath(opts.data), fname)
                        log.write(f"\n=== {e.name} {key} run {run + 1}\n".encode())
                        log.flush()
                        r = session(e, xvfb.display, home, path, opts, log)
                        results[e.name][key].append(r)
                        shutil.rmtree(home, ignore_errors=True)
                        brief = r["error"] or (
                            f"key start {fmt_s(med(r['keys_start']))}, end {fmt_s(med(r['keys_end']))}, "
                            f"Ctrl+End {fmt_s(r['ctrl_end'])}, RSS {r['mem_before']['rss']:.0f}→"
                            f"{r['mem_open']['rss']:.0f}→{r['mem_closed']['rss']:.0f} MiB")
                        print(f"[{e.name:6} {label}] {brief}", file=sys.stderr, flush=True)
            if opts.tavrel and not opts.no_preview:
                previews = []
                tav = editors[0]
                for run in range(opts.runs):
                    home = os.path.join(opts.work, f"preview-home-{run}")
                    shutil.copytree(templates["Tavrel"], home, symlinks=True)
                    log.write(f"\n=== Tavrel preview run {run + 1}\n".encode())
                    log.flush()
                    p = preview_session(tav, xvfb.display, home, os.path.join(os.path.abspath(opts.data),
                                                                               PREVIEW_FILE), opts, log)
                    previews.append(p)
                    shutil.rmtree(home, ignore_errors=True)
                    brief = p["error"] or (f"RSS {p['before']['rss']:.0f}→{p['during']['rss']:.0f}→"
                                           f"{p['after']['rss']:.0f} MiB, {p['kinds_during']} → {p['kinds_after']}")
                    print(f"[Tavrel preview] {brief}", file=sys.stderr, flush=True)
    finally:
        xvfb.stop()

    if opts.json:
        with open(opts.json, "w") as f:
            json.dump({"results": results, "previews": previews}, f, indent=1)
    print(report(results, names, files, previews, opts, kate_note))


def disable_blink_timeout(home):
    """GTK stops a caret's blinking after 10 s without input; the caret is found by its blinking."""
    folder = os.path.join(home, ".config", "gtk-3.0")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "settings.ini"), "w") as f:
        f.write("[Settings]\ngtk-cursor-blink=true\ngtk-cursor-blink-timeout=2147483647\n")


if __name__ == "__main__":
    main()
