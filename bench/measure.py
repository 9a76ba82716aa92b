#!/usr/bin/python3
"""Whole-program figures for Tavrel and Geany, as a user meets them.

Each launch gets a fresh HOME and XDG_* folders under a private Xvfb. Per
launch: seconds to a visible window whose title names the file, seconds until
the process stops using CPU ("settle"), VmRSS of the main process after
settling, CPU use during the idle period that follows. Prints Markdown.

Standard library only; libX11 (through ctypes) finds the windows, sets the
keyboard focus and asks windows to close the way a window manager would.
"""

import argparse
import ctypes
import json
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import time

CLK_TCK = os.sysconf("SC_CLK_TCK")
POLL_WINDOW = 0.010
POLL_CPU = 0.050
QUIET = 0.5


class Case:
    def __init__(self, key, label, file, first_run=False):
        self.key, self.label, self.file, self.first_run = key, label, file, first_run


CASES = [
    Case("none-first", "no file, first run", None, True),
    Case("none", "no file", None),
    Case("html1", "1 MB HTML", "page-1mb.html"),
    Case("html10", "10 MB HTML", "page-10mb.html"),
    Case("html10-first", "10 MB HTML, first run", "page-10mb.html", True),
    Case("html50", "50 MB HTML", "page-50mb.html"),
    Case("php10", "10 MB PHP", "script-10mb.php"),
    Case("cp1252", "10 MB Windows-1252 CR LF", "ancien-10mb.html"),
]


class Editor:
    # Windows no larger than this are not the main window (a splash, say).
    not_larger_than = None

    def __init__(self, name, program):
        self.name, self.program = name, program

    def command(self, home, path):
        raise NotImplementedError

    def title(self, name):
        raise NotImplementedError


class Tavrel(Editor):
    # The splash is titled "Tavrel" too, like the main window without a file.
    not_larger_than = (382, 209)

    def command(self, home, path):
        return [self.program] + ([path] if path else [])

    def title(self, name):
        # An empty start shows its untitled page: "Tavrel - Sans Titre.htm".
        return f"^Tavrel - {re.escape(name)}$" if name else "^Tavrel - "


class Geany(Editor):
    def command(self, home, path):
        return [self.program, "-c", os.path.join(home, ".config", "geany")] + ([path] if path else [])

    def title(self, name):
        # "page.html - /folder - Geany"; an empty start shows "untitled - Geany".
        return f"^{re.escape(name)} - .* - Geany" if name else " - Geany$"


# --- X -----------------------------------------------------------------------
#
# One Xlib connection (through ctypes) serves every query. Starting xdotool
# every 10 ms made the X server reset about one connection in a hundred, and
# an editor that met such a reset died before showing its window.

def _display_ok(display):
    x = _xlib()
    d = x.XOpenDisplay(display.encode())
    if d:
        x.XCloseDisplay(d)
    return bool(d)


class XvfbServer:
    def __init__(self, first=140, last=400):
        self.proc = None
        for n in range(first, last):
            if os.path.exists(f"/tmp/.X{n}-lock") or os.path.exists(f"/tmp/.X11-unix/X{n}"):
                continue
            proc = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline and proc.poll() is None:
                time.sleep(0.1)
                if _display_ok(f":{n}"):
                    self.proc, self.display = proc, f":{n}"
                    return
            # Another server took the number meanwhile: try the next one.
            if proc.poll() is None:
                proc.terminate()
                proc.wait()
        raise RuntimeError("no free X display number")

    def stop(self):
        disconnect(getattr(self, "display", None))
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait()


class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _XClientMessageEvent), ("pad", ctypes.c_long * 24)]


class _XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


_XErrorHandler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
# A window may vanish between listing and asking: such errors are expected, not fatal.
_ignore_x_errors = _XErrorHandler(lambda d, e: 0)
_lib = None
_connections = {}


def _xlib():
    global _lib
    if _lib:
        return _lib
    x = ctypes.CDLL("libX11.so.6")
    vp, ul, i, ui = ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_uint
    x.XOpenDisplay.restype = vp
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ul
    x.XInternAtom.argtypes = [vp, ctypes.c_char_p, i]
    x.XSendEvent.argtypes = [vp, ul, i, ctypes.c_long, ctypes.POINTER(_XEvent)]
    x.XSetInputFocus.argtypes = [vp, ul, i, ul]
    x.XWarpPointer.argtypes = [vp, ul, ul, i, i, ui, ui, i, i]
    x.XDefaultRootWindow.restype = ul
    x.XDefaultRootWindow.argtypes = [vp]
    x.XQueryTree.argtypes = [vp, ul, ctypes.POINTER(ul), ctypes.POINTER(ul),
                             ctypes.POINTER(ctypes.POINTER(ul)), ctypes.POINTER(ui)]
    x.XGetWindowAttributes.argtypes = [vp, ul, ctypes.POINTER(_XWindowAttributes)]
    x.XGetWindowProperty.argtypes = [vp, ul, ul, ctypes.c_long, ctypes.c_long, i, ul, ctypes.POINTER(ul),
                                     ctypes.POINTER(i), ctypes.POINTER(ul), ctypes.POINTER(ul),
                                     ctypes.POINTER(ctypes.c_void_p)]
    x.XFree.argtypes = [vp]
    x.XFlush.argtypes = [vp]
    x.XSync.argtypes = [vp, i]
    x.XCloseDisplay.argtypes = [vp]
    x.XSetErrorHandler.argtypes = [_XErrorHandler]
    x.XSetErrorHandler(_ignore_x_errors)
    _lib = x
    return x


def _connection(display):
    if display not in _connections:
        x = _xlib()
        # Right after its last client left, the server is resetting and may refuse for a moment.
        deadline = time.monotonic() + 5
        while not (d := x.XOpenDisplay(display.encode())) and time.monotonic() < deadline:
            time.sleep(0.05)
        if not d:
            raise RuntimeError(f"cannot open X display {display}")
        _connections[display] = d
    return _xlib(), _connections[display]


def disconnect(display):
    """Lets the server reset once the program under test has gone too.

    Xvfb resets when its last client leaves, as a new session's server starts
    clean. A connection kept across launches would keep what one program left
    on the root window for the next one: GTK caches its GL visuals there, and a
    Geany that finds them skips loading Mesa (about 50 MiB and 0.3 s less).
    """
    d = _connections.pop(display, None)
    if d:
        _xlib().XCloseDisplay(d)


def _title(x, d, window):
    for name, kind in ((b"_NET_WM_NAME", b"UTF8_STRING"), (b"WM_NAME", b"STRING")):
        actual, fmt, n, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.c_void_p()
        ok = x.XGetWindowProperty(d, window, x.XInternAtom(d, name, 0), 0, 4096, 0, 0, ctypes.byref(actual),
                                  ctypes.byref(fmt), ctypes.byref(n), ctypes.byref(after), ctypes.byref(data))
        if ok == 0 and data.value:
            raw = ctypes.string_at(data.value, n.value)
            x.XFree(data)
            if raw:
                return raw.decode("utf-8" if kind == b"UTF8_STRING" else "latin-1", "replace")
    return ""


def find_window(display, pattern, not_larger_than=None):
    """First viewable top-level window whose title matches pattern (as xdotool search --onlyvisible --name)."""
    x, d = _connection(display)
    root, parent = ctypes.c_ulong(), ctypes.c_ulong()
    children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    if not x.XQueryTree(d, x.XDefaultRootWindow(d), ctypes.byref(root), ctypes.byref(parent),
                        ctypes.byref(children), ctypes.byref(count)):
        return None
    windows = [children[k] for k in range(count.value)]
    if children:
        x.XFree(children)
    regex = re.compile(pattern)
    for w in windows:
        attrs = _XWindowAttributes()
        if not x.XGetWindowAttributes(d, w, ctypes.byref(attrs)) or attrs.map_state != 2:  # IsViewable
            continue
        if not_larger_than and attrs.width <= not_larger_than[0] and attrs.height <= not_larger_than[1]:
            continue
        if regex.search(_title(x, d, w)):
            return w
    return None


def set_focus(display, window=None):
    """Keyboard focus to one window, or to none at all.

    Without a window manager the server's focus follows the pointer, so
    whether a caret blinks would depend on each window's size. Figures are taken
    with the focus set on purpose instead: none while loading and idling, the
    window itself for the focused idle period.
    """
    x, d = _connection(display)
    if window is None:
        x.XWarpPointer(d, 0, x.XDefaultRootWindow(d), 0, 0, 0, 0, 1279, 799)
        x.XSetInputFocus(d, 0, 0, 0)  # None, RevertToNone, CurrentTime
    else:
        x.XSetInputFocus(d, window, 2, 0)  # RevertToParent
    x.XSync(d, 0)


def request_close(display, window):
    """Sends WM_DELETE_WINDOW, as a window manager's close button does."""
    x, d = _connection(display)
    ev = _XEvent()
    ev.xclient.type = 33  # ClientMessage
    ev.xclient.window = window
    ev.xclient.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
    ev.xclient.format = 32
    ev.xclient.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
    x.XSendEvent(d, window, 0, 0, ctypes.byref(ev))
    x.XSync(d, 0)


# --- /proc -------------------------------------------------------------------

def cpu_ticks(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])
    except (OSError, IndexError):
        return None


def rss_mib(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return None


def descendants(pid):
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    ppid = int(f.read().rsplit(")", 1)[1].split()[1])
                children.setdefault(ppid, []).append(int(entry))
            except (OSError, IndexError, ValueError):
                pass
    found, todo = [], [pid]
    while todo:
        for c in children.get(todo.pop(), []):
            found.append(c)
            todo.append(c)
    return found


# --- one launch --------------------------------------------------------------

def private_env(display, home):
    rt = os.path.join(home, "run")
    tmp = os.path.join(home, "tmp")
    for d in (rt, tmp):
        os.makedirs(d, exist_ok=True)
    os.chmod(rt, 0o700)
    env = {k: v for k, v in os.environ.items() if not k.startswith(("XDG_", "WAYLAND", "QT_", "DBUS_", "GTK_"))}
    env.update({
        "DISPLAY": display,
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
        "XDG_CACHE_HOME": os.path.join(home, ".cache"),
        "XDG_STATE_HOME": os.path.join(home, ".local", "state"),
        "XDG_RUNTIME_DIR": rt,
        # Local sockets named after the user land in TMPDIR: keeps other people's instances apart.
        "TMPDIR": tmp,
        # No session bus: both editors fail to reach it at once rather than waiting.
        "DBUS_SESSION_BUS_ADDRESS": f"unix:path={rt}/no-bus",
        "NO_AT_BRIDGE": "1",
        "LANG": os.environ.get("LANG") or "C.UTF-8",
    })
    return env


def stop(proc, display, window, grace=15):
    """Closes the window as a user would; signals only if that fails. Says how it ended."""
    ended = "exited"
    if proc.poll() is None and window is not None:
        ended = "closed"
        request_close(display, window)
        try:
            proc.wait(grace)
        except subprocess.TimeoutExpired:
            pass
    for sig in (signal.SIGTERM, signal.SIGKILL):
        if proc.poll() is not None:
            break
        ended = "killed"
        try:
            os.killpg(proc.pid, sig)
        except ProcessLookupError:
            break
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            pass
    # Helpers the editor started in its own group (a web engine, say) go too.
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    return ended


def launch(editor, display, home, path, opts, log):
    env = private_env(display, home)
    cmd = editor.command(home, path)
    pattern = editor.title(os.path.basename(path) if path else None)
    result = {"error": None}
    set_focus(display)
    t0 = time.monotonic()
    proc = subprocess.Popen(cmd, env=env, cwd=home, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                            start_new_session=True)
    window = None
    try:
        deadline = t0 + opts.window_timeout
        while window is None:
            window = find_window(display, pattern, editor.not_larger_than)
            now = time.monotonic()
            if window is not None:
                result["window"] = now - t0
            elif proc.poll() is not None:
                result["error"] = f"exited ({proc.returncode}) before its window showed"
                return result
            elif now > deadline:
                result["error"] = f"no window matching {pattern!r} after {opts.window_timeout:.0f} s"
                return result
            else:
                time.sleep(POLL_WINDOW)

        # Without a window manager, programs focus their own window on showing it; a blinking
        # caret would then decide when the process looks settled.
        set_focus(display)
        last = cpu_ticks(proc.pid)
        last_change = t0 + result["window"]
        settle_deadline = t0 + opts.settle_cap
        settled = True
        while time.monotonic() - last_change < QUIET:
            time.sleep(POLL_CPU)
            ticks = cpu_ticks(proc.pid)
            if ticks is None:
                result["error"] = "exited while settling"
                return result
            if ticks != last:
                last, last_change = ticks, time.monotonic()
            if time.monotonic() > settle_deadline:
                settled = False
                break
        result["settle"] = (last_change - t0) if settled else opts.settle_cap
        result["settled"] = settled
        result["rss"] = rss_mib(proc.pid)
        result["children"] = len(descendants(proc.pid))

        for key, seconds in (("idle", opts.idle), ("idle_focused", opts.idle_focused)):
            if seconds <= 0:
                continue
            set_focus(display, window if key == "idle_focused" else None)
            time.sleep(0.2)
            a = cpu_ticks(proc.pid)
            time.sleep(seconds)
            b = cpu_ticks(proc.pid)
            if a is None or b is None:
                result["error"] = "exited while idling"
                return result
            result[key] = 100.0 * (b - a) / CLK_TCK / seconds
        return result
    finally:
        result["ended"] = stop(proc, display, window)
        disconnect(display)


def prime(editor, display, home, opts, log):
    """A home that has seen one ordinary start and close: later starts are normal starts."""
    os.makedirs(home, exist_ok=True)
    quick = argparse.Namespace(**vars(opts))
    quick.idle = quick.idle_focused = 0
    quick.settle_cap = min(opts.settle_cap, 30)
    r = launch(editor, display, home, None, quick, log)
    if r["error"]:
        raise RuntimeError(f"{editor.name}: priming start failed: {r['error']}")
    for d in ("run", "tmp"):
        shutil.rmtree(os.path.join(home, d), ignore_errors=True)


# --- report ------------------------------------------------------------------

FIGURES = [
    ("window", "Time to window (s)", "{:.2f}"),
    ("settle", "Settle time (s)", "{:.2f}"),
    ("rss", "Resident memory after settling (MiB)", "{:.0f}"),
    ("idle", "CPU while idle after settling, no keyboard focus (%)", "{:.1f}"),
    ("idle_focused", "CPU while idle with keyboard focus, caret blinking (%)", "{:.1f}"),
]


def summary(runs, key, fmt):
    values = [r[key] for r in runs if not r.get("error") and r.get(key) is not None]
    failed = sum(1 for r in runs if r.get("error"))
    if not values:
        return None, ("failed" if failed else "—")
    med = statistics.median(values)
    text = fmt.format(med)
    if len(values) > 1:
        text += f" ({fmt.format(min(values))}–{fmt.format(max(values))})"
    if key == "settle" and any(not r.get("settled", True) for r in runs if not r.get("error")):
        text += " ⚠ cap"
    if failed:
        text += f" [{failed} failed]"
    return med, text


def ratio(a, b, key):
    if a is None or b is None:
        return None, "—"
    if b == 0:
        return None, "= 0" if a == 0 else "∞"
    return a / b, f"{a / b:.2f}"


def report(results, editors, cases, opts):
    names = [e.name for e in editors]
    lines = []
    for key, title, fmt in FIGURES:
        if not any(r.get(key) is not None for n in names for c in cases for r in results[n][c.key]):
            continue
        lines += [f"### {title}", ""]
        head = "| case | " + " | ".join(f"{n} median (min–max)" for n in names)
        head += " | Tavrel / Geany |" if len(names) == 2 else " |"
        lines += [head, "|---" * (len(names) + 1 + (len(names) == 2)) + "|"]
        for c in cases:
            cells, meds = [], []
            for n in names:
                med, text = summary(results[n][c.key], key, fmt)
                cells.append(text)
                meds.append(med)
            row = f"| {c.label} | " + " | ".join(cells)
            if len(names) == 2:
                row += f" | {ratio(meds[0], meds[1], key)[1]}"
            lines.append(row + " |")
        lines.append("")

    lines += ["### Processes after settling (main + descendants, median)", "",
              "| case | " + " | ".join(names) + " |", "|---" * (len(names) + 1) + "|"]
    for c in cases:
        cells = []
        for n in names:
            v = [r["children"] for r in results[n][c.key] if "children" in r]
            cells.append(f"1 + {statistics.median(v):.0f}" if v else "—")
        lines.append(f"| {c.label} | " + " | ".join(cells) + " |")
    lines.append("")

    if names == ["Tavrel", "Geany"]:
        lines += ["### Goals", "", "| goal | measured | met |", "|---|---|---|"]
        for ck in ("html10", "html50"):
            c = next((c for c in cases if c.key == ck), None)
            if not c:
                continue
            for key, limit, label in (("window", 0.8, "time to window ≤ 0.8 × Geany"),
                                      ("settle", 0.8, "settle ≤ 0.8 × Geany"),
                                      ("rss", 1.0, "RSS ≤ Geany")):
                r, text = ratio(summary(results["Tavrel"][ck], key, "{}")[0],
                                summary(results["Geany"][ck], key, "{}")[0], key)
                met = "—" if r is None else ("yes" if r <= limit else "**no**")
                lines.append(f"| {c.label}: {label} | {text} | {met} |")
        idle = [r["idle"] for c in cases for r in results["Tavrel"][c.key] if r.get("idle") is not None]
        if idle:
            met = "yes" if max(idle) == 0 else "**no**"
            lines.append(f"| idle CPU 0.0 % (every case) | max {max(idle):.1f} % | {met} |")
        lines.append("")

    lines += ["<details><summary>Every launch</summary>", "",
              "| editor | case | run | window | settle | RSS | idle | idle focused | note |",
              "|---|---|---|---|---|---|---|---|---|"]
    for n in names:
        for c in cases:
            for i, r in enumerate(results[n][c.key], 1):
                f = lambda k, p: (p.format(r[k]) if r.get(k) is not None else "")
                notes = [r.get("error") or "", "" if r.get("settled", True) else "did not settle",
                         "killed: ignored the close request" if r.get("ended") == "killed" else ""]
                note = "; ".join(n for n in notes if n)
                lines.append(f"| {n} | {c.label} | {i} | {f('window', '{:.3f}')} | {f('settle', '{:.2f}')} | "
                             f"{f('rss', '{:.1f}')} | {f('idle', '{:.1f}')} | {f('idle_focused', '{:.1f}')} | {note} |")
    lines += ["", "</details>", ""]
    return "\n".join(lines)


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--data", required=True, help="folder made by gen_data.py")
    ap.add_argument("--work", required=True, help="scratch folder for homes and logs")
    ap.add_argument("--tavrel", help="Tavrel's program (left out: Geany only)")
    ap.add_argument("--geany", default=shutil.which("geany"))
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--idle", type=float, default=10.0, help="seconds of idling measured after settling")
    ap.add_argument("--idle-focused", type=float, default=5.0,
                    help="seconds of idling then measured with the window focused")
    ap.add_argument("--cases", default=",".join(c.key for c in CASES))
    ap.add_argument("--window-timeout", type=float, default=180.0)
    ap.add_argument("--settle-cap", type=float, default=180.0)
    ap.add_argument("--json", help="also write every launch's figures here")
    opts = ap.parse_args()

    editors = []
    if opts.tavrel:
        editors.append(Tavrel("Tavrel", os.path.abspath(opts.tavrel)))
    if opts.geany:
        editors.append(Geany("Geany", opts.geany))
    if not editors:
        sys.exit("no editor to measure")
    wanted = opts.cases.split(",")
    cases = [c for c in CASES if c.key in wanted]

    xvfb = XvfbServer()
    results = {e.name: {c.key: [] for c in cases} for e in editors}
    try:
        with open(os.path.join(opts.work, "editors.log"), "ab") as log:
            templates = {}
            for e in editors:
                templates[e.name] = os.path.join(opts.work, f"primed-{e.name}")
                prime(e, xvfb.display, templates[e.name], opts, log)
            seq = 0
            total = opts.runs * len(cases) * len(editors)
            # Rounds go over every case and editor in turn, so a burst of load hits all alike.
            for run in range(opts.runs):
                for c in cases:
                    for e in editors:
                        seq += 1
                        home = os.path.join(opts.work, f"home-{seq}")
                        if c.first_run:
                            os.makedirs(home)
                        else:
                            shutil.copytree(templates[e.name], home, symlinks=True)
                        path = os.path.join(os.path.abspath(opts.data), c.file) if c.file else None
                        log.write(f"\n=== {e.name} {c.key} run {run + 1}\n".encode())
                        log.flush()
                        r = launch(e, xvfb.display, home, path, opts, log)
                        results[e.name][c.key].append(r)
                        shutil.rmtree(home, ignore_errors=True)
                        brief = r["error"] or (f"window {r['window']:.2f} s, settle {r['settle']:.2f} s, "
                                               f"RSS {r['rss']:.0f} MiB, idle {r.get('idle', 0):.1f} %")
                        print(f"[{seq}/{total}] {e.name:6} {c.label:28} {brief}", file=sys.stderr, flush=True)
    finally:
        xvfb.stop()

    if opts.json:
        with open(opts.json, "w") as f:
            json.dump(results, f, indent=1)
    print(report(results, editors, cases, opts))


if __name__ == "__main__":
    main()
