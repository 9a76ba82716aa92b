#!/usr/bin/python3
"""Replace all: 100,000 matches in a 10 MB document, Tavrel beside Geany.

Each editor is started under a private Xvfb with a fresh home and the same
generated file, and driven from the keyboard as a user would: the replace
dialog (Tavrel: Ctrl+R, "&Tout remplacer"; Geany: Ctrl+H, "Replace All" >
"In Document"), the text to find, the replacement, then the replace-all key.
Measured from that last key until the process stops using CPU: the CPU time
used and the wall time. The document is then saved (Ctrl+S) and the file
checked: every match replaced, nothing else changed.

Usage: replace_all.py --tavrel build/release/tavrel [--geany PATH] [--runs N] [--out FILE]
Prints Markdown and writes it to --out (bench/results/replace-all-<date>.md).
"""

import argparse
import os
import platform
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import measure  # noqa: E402

FIND = "motcible"
REPLACEMENT = "remplacement"
MATCHES = 100_000
LINE = 100  # bytes per line, line end included: 10,000,000 bytes in all


def make_document(path):
    lines = []
    for i in range(MATCHES):
        head = f"<tr><td>{i:06d}</td><td>{FIND}</td><td>"
        tail = "</td></tr>\n"
        lines.append(head + ("remplissage " * 10)[:LINE - len(head) - len(tail)] + tail)
    text = "".join(lines)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    return text


def expected_after(text):
    return text.replace(FIND, REPLACEMENT)


class Driver:
    def __init__(self, name, program, command, title, dialog, open_keys, run_keys):
        self.name, self.program = name, program
        self.command, self.title, self.dialog = command, title, dialog
        self.open_keys, self.run_keys = open_keys, run_keys


def drivers(opts):
    out = []
    if opts.tavrel:
        out.append(Driver("Tavrel", opts.tavrel,
                          lambda home, path: [opts.tavrel, path],
                          lambda path: f"^Tavrel - {os.path.basename(path)}$",
                          "^Remplacer$", ["ctrl+r"], ["alt+t"]))
    if opts.geany:
        out.append(Driver("Geany", opts.geany,
                          lambda home, path: [opts.geany, "-c", os.path.join(home, ".config", "geany"), path],
                          lambda path: f"^{os.path.basename(path)} - .* - Geany",
                          "^Replace$", ["ctrl+h"], ["alt+p", "alt+i"]))
    return out


def xdo(env, *args):
    subprocess.run(["xdotool", *args], env=env, check=True)


def wait_for(display, pattern, timeout, not_larger_than=None):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        w = measure.find_window(display, pattern, not_larger_than)
        if w is not None:
            return w
        time.sleep(measure.POLL_WINDOW)
    raise RuntimeError(f"no window matching {pattern!r}")


QUIET = 1.0  # seconds without CPU use that count as done (a loaded machine may pause a process briefly)


def settle(pid, since, cap=300):
    """Waits until the process has used no CPU for QUIET s; returns the time of its last change."""
    last = measure.cpu_ticks(pid)
    last_change = since
    deadline = since + cap
    while time.monotonic() - last_change < QUIET:
        time.sleep(0.02)
        ticks = measure.cpu_ticks(pid)
        if ticks is None:
            raise RuntimeError("exited")
        if ticks != last:
            last, last_change = ticks, time.monotonic()
        if time.monotonic() > deadline:
            raise RuntimeError("never settled")
    return last_change


def one_run(driver, display, work, text):
    home = tempfile.mkdtemp(prefix=f"{driver.name.lower()}-", dir=work)
    path = os.path.join(home, "remplacer-10mb.html")
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    env = measure.private_env(display, home)
    log = open(os.path.join(home, "editor.log"), "w")
    measure.set_focus(display)
    proc = subprocess.Popen(driver.command(home, path), env=env, cwd=home, stdin=subprocess.DEVNULL,
                            stdout=log, stderr=log, start_new_session=True)
    window = None
    try:
        window = wait_for(display, driver.title(path), 120, measure.Tavrel.not_larger_than)
        settle(proc.pid, time.monotonic())
        measure.set_focus(display, window)
        time.sleep(0.2)
        for k in driver.open_keys:
            xdo(env, "key", "--clearmodifiers", k)
        dialog = wait_for(display, driver.dialog, 30)
        measure.set_focus(display, dialog)
        time.sleep(0.3)
        xdo(env, "type", "--delay", "10", FIND)
        xdo(env, "key", "Tab")
        xdo(env, "type", "--delay", "10", REPLACEMENT)
        for k in driver.run_keys[:-1]:
            xdo(env, "key", "--clearmodifiers", k)
        settle(proc.pid, time.monotonic())
        before = measure.cpu_ticks(proc.pid)
        t0 = time.monotonic()
        xdo(env, "key", "--clearmodifiers", driver.run_keys[-1])
        end = settle(proc.pid, t0)
        after = measure.cpu_ticks(proc.pid)
        result = {"cpu": (after - before) / measure.CLK_TCK, "wall": end - t0}
        if after == before:
            result["error"] = "no work seen after the replace-all key"
        # Save and check the file.
        measure.set_focus(display, window)
        time.sleep(0.2)
        xdo(env, "key", "--clearmodifiers", "ctrl+s")
        deadline = time.monotonic() + 60
        want = expected_after(text)
        while time.monotonic() < deadline:
            with open(path, encoding="utf-8") as f:
                if f.read() == want:
                    break
            time.sleep(0.2)
        else:
            result["error"] = "the saved file is not the expected text"
        return result
    finally:
        measure.stop(proc, display, window)
        measure.disconnect(display)
        log.close()


def fmt(values, unit):
    if not values:
        return "failed"
    med = statistics.median(values)
    text = f"{med:.2f}{unit}"
    if len(values) > 1:
        text += f" ({min(values):.2f}–{max(values):.2f})"
    return text


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tavrel")
    ap.add_argument("--geany", default=shutil.which("geany"))
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "results",
                                                  time.strftime("replace-all-%Y-%m-%d.md")))
    opts = ap.parse_args()
    # The editors start in their private homes: paths given relative to here must still work.
    opts.tavrel = opts.tavrel and os.path.abspath(opts.tavrel)
    opts.geany = opts.geany and os.path.abspath(opts.geany)
    work = tempfile.mkdtemp(prefix="tavrel-replace-")
    text = make_document(os.path.join(work, "source.html"))
    server = measure.XvfbServer()
    load_before = os.getloadavg()
    results = {}
    try:
        ds = drivers(opts)
        for _ in range(opts.runs):
            # Editors alternate within each round, so that load from other work hits both alike.
            for d in ds:
                try:
                    r = one_run(d, server.display, work, text)
                except Exception as e:  # noqa: BLE001 - reported, the other runs go on
                    r = {"error": str(e)}
                results.setdefault(d.name, []).append(r)
                print(f"{d.name}: {r}", file=sys.stderr)
    finally:
        server.stop()
        shutil.rmtree(work, ignore_errors=True)
    load_after = os.getloadavg()

    lines = ["# Replace all: 100,000 matches in a 10 MB document", ""]
    commit = subprocess.run(["git", "rev-parse", "--short", "HEAD"], capture_output=True, text=True,
                            cwd=os.path.dirname(os.path.abspath(__file__))).stdout.strip()
    lines += [f"Date: {time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())}; commit {commit}; "
              f"{platform.machine()}, {os.cpu_count()} cores; load average {load_before[0]:.2f} before, "
              f"{load_after[0]:.2f} after; {opts.runs} runs per editor, alternating.", "",
              f"File: {MATCHES:,} lines of {LINE} bytes (10,000,000 bytes), each holding \"{FIND}\" once; "
              f"replaced by \"{REPLACEMENT}\" from the keyboard through each editor's replace dialog; "
              "measured from the replace-all key until the process stops using CPU; the saved file is "
              "checked afterwards.", "",
              "| figure | " + " | ".join(results) + (" | ratio Tavrel / Geany |" if len(results) == 2 else " |"),
              "|---|" + "---|" * len(results) + ("---|" if len(results) == 2 else "")]
    for key, label in (("cpu", "CPU time (s)"), ("wall", "Wall time (s)")):
        cells, medians = [], []
        for name, runs in results.items():
            values = [r[key] for r in runs if not r.get("error")]
            cells.append(fmt(values, ""))
            medians.append(statistics.median(values) if values else None)
        row = f"| {label} | " + " | ".join(cells) + " |"
        if len(results) == 2:
            row += f" {medians[0] / medians[1]:.2f} |" if all(medians) else " — |"
        lines.append(row)
    errors = [f"- {name}: {r['error']}" for name, runs in results.items() for r in runs if r.get("error")]
    if errors:
        lines += ["", "Failed runs:", *errors]
    report = "\n".join(lines) + "\n"
    print(report)
    if opts.out:
        with open(opts.out, "w") as f:
            f.write(report)


if __name__ == "__main__":
    main()
