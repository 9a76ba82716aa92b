#!/usr/bin/python3
"""Start-up weight and CPU while files come and go on disk, Tavrel beside Geany.

Each launch gets a fresh HOME and XDG_* folders under a private Xvfb (the
harness of measure.py), from a home that has seen one start and close. Cases:

- file: one small page. Tavrel's explorer shows the page's folder (its
  `repertoire` setting). Figures: time to window, CPU used in the first 10 s
  after the launch, resident memory 10 s after the launch; then CPU over 30 s
  while another process creates and deletes 100 files a second in that folder.
- project: Tavrel opens a project (".ptv") whose first file is a small page;
  its explorer shows its home folder. CPU over 30 s while files come and go at
  the same rate in the project's folder. Geany opens the page itself.

Standard library only. Prints Markdown.
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import measure as m  # noqa: E402

FIRST = 10.0       # seconds of start-up whose CPU is counted
CHURN_RATE = 100   # files created and deleted per second

CHURNER = r"""
import os, sys, time
folder, rate = sys.argv[1], int(sys.argv[2])
period = 1.0 / rate
n = 0
previous = None
next_at = time.monotonic()
while True:
    name = os.path.join(folder, "churn-%d.tmp" % n)
    with open(name, "wb") as f:
        f.write(b"x")
    if previous:
        os.remove(previous)
    previous, n = name, n + 1
    next_at += period
    delay = next_at - time.monotonic()
    if delay > 0:
        time.sleep(delay)
"""

PAGE = ("<!DOCTYPE html>\n<html>\n<head>\n\t<meta charset=\"utf-8\">\n\t<title>Accueil</title>\n</head>\n"
        "<body>\n<h1>Bienvenue</h1>\n<p>Une petite page, comme on en ouvre tous les jours.</p>\n</body>\n</html>\n")


class Case:
    def __init__(self, key, label):
        self.key, self.label = key, label


CASES = [Case("file", "one small page, explorer on its folder"),
         Case("project", "a project of one small page")]


def make_data(root):
    """The page's folder, the project's folder, and their files."""
    site = os.path.join(root, "site")
    project = os.path.join(root, "projet")
    os.makedirs(site, exist_ok=True)
    os.makedirs(project, exist_ok=True)
    for d in (site, project):
        with open(os.path.join(d, "index.html"), "w", encoding="utf-8") as f:
            f.write(PAGE)
        for sub in ("images", "css", "scripts"):
            os.makedirs(os.path.join(d, sub), exist_ok=True)
    ptv = os.path.join(project, "site.ptv")
    with open(ptv, "w", encoding="utf-8") as f:
        f.write("[Fichiers]\n0=%s\n" % os.path.join(project, "index.html"))
    return site, project, ptv


def set_explorer_folder(home, folder):
    """Writes Tavrel's `repertoire` into the store the priming start left."""
    path = os.path.join(home, ".config", "Tavrel", "registre.ini")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    value = '"repertoire"="%s"' % folder.replace("\\", "\\\\").replace('"', '\\"')
    if re.search(r'^"repertoire"=.*$', text, flags=re.M):
        text = re.sub(r'^"repertoire"=.*$', lambda _: value, text, flags=re.M)
    else:
        # Beside the other settings of the program.
        anchor = re.search(r'^"(filtre|cc|ligne)"=.*$', text, flags=re.M)
        if not anchor:
            raise RuntimeError("no settings section in " + path)
        text = text[:anchor.end()] + "\n" + value + text[anchor.end():]
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def launch(editor, display, home, arg, title_name, churn_folder, opts, log):
    env = m.private_env(display, home)
    cmd = editor.command(home, arg)
    pattern = editor.title(title_name)
    result = {"error": None}
    m.set_focus(display)
    t0 = time.monotonic()
    proc = subprocess.Popen(cmd, env=env, cwd=home, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                            start_new_session=True)
    window = None
    churner = None
    try:
        while window is None:
            window = m.find_window(display, pattern, editor.not_larger_than)
            now = time.monotonic()
            if window is not None:
                result["window"] = now - t0
            elif proc.poll() is not None:
                result["error"] = f"exited ({proc.returncode}) before its window showed"
                return result
            elif now - t0 > opts.window_timeout:
                result["error"] = f"no window matching {pattern!r}"
                return result
            else:
                time.sleep(m.POLL_WINDOW)
        m.set_focus(display)
        time.sleep(max(0.0, t0 + FIRST - time.monotonic()))
        ticks = m.cpu_ticks(proc.pid)
        if ticks is None:
            result["error"] = "exited during its first seconds"
            return result
        result["first_cpu"] = ticks / m.CLK_TCK
        result["rss"] = m.rss_mib(proc.pid)
        result["children"] = len(m.descendants(proc.pid))

        churner = subprocess.Popen([sys.executable, "-c", CHURNER, churn_folder, str(CHURN_RATE)],
                                   stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        time.sleep(1.0)  # the churn under way before counting
        a = m.cpu_ticks(proc.pid)
        time.sleep(opts.churn)
        b = m.cpu_ticks(proc.pid)
        if a is None or b is None:
            result["error"] = "exited while files came and went"
            return result
        result["churn_cpu"] = 100.0 * (b - a) / m.CLK_TCK / opts.churn
        return result
    finally:
        if churner is not None:
            churner.kill()
            churner.wait()
            for name in os.listdir(churn_folder):
                if name.startswith("churn-"):
                    os.remove(os.path.join(churn_folder, name))
        result["ended"] = m.stop(proc, display, window)
        m.disconnect(display)


FIGURES = [
    ("window", "Time to window (s)", "{:.2f}"),
    ("first_cpu", f"CPU used in the first {FIRST:.0f} s after the launch (s)", "{:.2f}"),
    ("rss", f"Resident memory {FIRST:.0f} s after the launch (MiB)", "{:.0f}"),
    ("churn_cpu", f"CPU while {CHURN_RATE} files a second are created and deleted (% of a core)", "{:.1f}"),
]


def report(results, editors, cases, opts):
    names = [e.name for e in editors]
    lines = []
    others = [n for n in names if n != "Geany"] if "Geany" in names else []
    for key, title, fmt in FIGURES:
        lines += [f"### {title}", ""]
        head = "| case | " + " | ".join(f"{n} median (min–max)" for n in names)
        head += "".join(f" | {n} / Geany" for n in others) + " |"
        lines += [head, "|---" * (len(names) + 1 + len(others)) + "|"]
        for c in cases:
            if key != "churn_cpu" and c.key != "file":
                continue
            cells, meds = [], {}
            for n in names:
                med, text = m.summary(results[n][c.key], key, fmt)
                cells.append(text)
                meds[n] = med
            row = f"| {c.label} | " + " | ".join(cells)
            row += "".join(f" | {m.ratio(meds[n], meds['Geany'], key)[1]}" for n in others)
            lines.append(row + " |")
        lines.append("")
    lines += ["<details><summary>Every launch</summary>", "",
              "| editor | case | run | window (s) | CPU first 10 s (s) | RSS (MiB) | churn CPU (%) | processes | note |",
              "|---|---|---|---|---|---|---|---|---|"]
    for n in names:
        for c in cases:
            for i, r in enumerate(results[n][c.key], 1):
                def f(k, p):
                    return p.format(r[k]) if r.get(k) is not None else ""
                note = r.get("error") or ("killed: ignored the close request" if r.get("ended") == "killed" else "")
                lines.append(f"| {n} | {c.key} | {i} | {f('window', '{:.3f}')} | {f('first_cpu', '{:.2f}')} | "
                             f"{f('rss', '{:.1f}')} | {f('churn_cpu', '{:.2f}')} | "
                             f"{'1 + ' + str(r['children']) if 'children' in r else ''} | {note} |")
    lines += ["", "</details>", ""]
    return "\n".join(lines)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--work", required=True, help="scratch folder for data, homes and logs")
    ap.add_argument("--tavrel", action="append", default=[],
                    help="Tavrel's program; NAME=PATH to measure several builds side by side")
    ap.add_argument("--geany", default=shutil.which("geany"))
    ap.add_argument("--no-geany", action="store_true")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--churn", type=float, default=30.0, help="seconds measured while files come and go")
    ap.add_argument("--cases", default=",".join(c.key for c in CASES))
    ap.add_argument("--window-timeout", type=float, default=180.0)
    ap.add_argument("--settle-cap", type=float, default=30.0)
    opts = ap.parse_args()

    editors = []
    for spec in opts.tavrel:
        name, _, path = spec.rpartition("=")
        editors.append(m.Tavrel(name or "Tavrel", os.path.abspath(path)))
    if opts.geany and not opts.no_geany:
        editors.append(m.Geany("Geany", opts.geany))
    if not editors:
        sys.exit("no editor to measure")
    cases = [c for c in CASES if c.key in opts.cases.split(",")]
    site, project, ptv = make_data(os.path.join(opts.work, "data"))

    xvfb = m.XvfbServer()
    results = {e.name: {c.key: [] for c in cases} for e in editors}
    quick = argparse.Namespace(**vars(opts))
    quick.idle = quick.idle_focused = 0
    try:
        with open(os.path.join(opts.work, "startup-editors.log"), "ab") as log:
            templates = {}
            for e in editors:
                templates[e.name] = os.path.join(opts.work, f"primed-{e.name}")
                m.prime(e, xvfb.display, templates[e.name], quick, log)
            seq = 0
            total = opts.runs * len(cases) * len(editors)
            for run in range(opts.runs):
                for c in cases:
                    for e in editors:
                        seq += 1
                        home = os.path.join(opts.work, f"home-{seq}")
                        shutil.copytree(templates[e.name], home, symlinks=True)
                        is_tavrel = isinstance(e, m.Tavrel)
                        page = os.path.join(site if c.key == "file" else project, "index.html")
                        if c.key == "file":
                            arg, churn = page, site
                            if is_tavrel:
                                set_explorer_folder(home, site)
                        else:
                            arg, churn = (ptv if is_tavrel else page), project
                        log.write(f"\n=== {e.name} {c.key} run {run + 1}\n".encode())
                        log.flush()
                        r = launch(e, xvfb.display, home, arg, "index.html", churn, opts, log)
                        results[e.name][c.key].append(r)
                        shutil.rmtree(home, ignore_errors=True)
                        brief = r["error"] or (f"window {r['window']:.2f} s, first {FIRST:.0f} s CPU "
                                               f"{r['first_cpu']:.2f} s, RSS {r['rss']:.0f} MiB, "
                                               f"churn {r['churn_cpu']:.1f} %")
                        print(f"[{seq}/{total}] {e.name:8} {c.key:8} {brief}", file=sys.stderr, flush=True)
    finally:
        xvfb.stop()
    print(report(results, editors, cases, opts))


if __name__ == "__main__":
    main()
