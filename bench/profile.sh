#!/usr/bin/env bash
# Profiles Tavrel's start with one file: launch under a private Xvfb and home, record until the
# window shows (or until the process settles), close it, print the functions that took the time.
#
# Usage: bench/profile.sh [--settle] [--first-run] [--callgrind] [--program PATH | --geany] FILE
#   --settle     keep recording until the process stops using CPU, not only until the window shows
#   --first-run  start with an empty home (default: a home that has seen one start and close)
#   --callgrind  valgrind's callgrind instead of perf (exact counts, about 50 times slower)
#   --program    the program to profile (default build/release/tavrel, built if missing)
#   --geany      profile Geany instead, for comparison
# The raw profile is kept in build/profile/ for perf report / callgrind_annotate.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TOOL=perf UNTIL=window FIRST=no PROGRAM="$ROOT/build/release/tavrel" EDITOR_KIND=Tavrel
while [ $# -gt 1 ]; do
  case "$1" in
    --settle) UNTIL=settle; shift ;;
    --first-run) FIRST=yes; shift ;;
    --callgrind) TOOL=callgrind; shift ;;
    --program) PROGRAM="$(realpath "$2")"; shift 2 ;;
    --geany) PROGRAM="$(command -v geany)"; EDITOR_KIND=Geany; shift ;;
    *) echo "Option inconnue : $1" >&2; exit 2 ;;
  esac
done
if [ $# -ne 1 ] || [ ! -f "$1" ]; then
  sed -n '2,12p' "$0" >&2
  exit 2
fi
FILE="$(realpath "$1")"

need=()
command -v Xvfb >/dev/null || need+=(xvfb)
if [ "$TOOL" = perf ]; then
  command -v perf >/dev/null || need+=(linux-perf)
else
  command -v valgrind >/dev/null || need+=(valgrind)
fi
if [ ${#need[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=900 install -y --no-install-recommends "${need[@]}"
fi
[ -x "$PROGRAM" ] || "$ROOT/scripts/build.sh" Release "$ROOT/build/release" >/dev/null

OUT="$ROOT/build/profile"
mkdir -p "$OUT"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/tavrel-profile.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT

if [ "$TOOL" = perf ]; then
  RAW="$OUT/perf.data"
  # DWARF unwinding: the Release build keeps no frame pointers.
  WRAP=(perf record -q -F 499 --call-graph dwarf,16384 -o "$RAW" --)
else
  RAW="$OUT/callgrind.out"
  WRAP=(valgrind -q --tool=callgrind --callgrind-out-file="$RAW" --)
fi

/usr/bin/python3 - "$ROOT/bench" "$WORK" "$EDITOR_KIND" "$PROGRAM" "$FILE" "$UNTIL" "$FIRST" "${WRAP[@]}" <<'PY'
import argparse, os, subprocess, sys, time
sys.path.insert(0, sys.argv[1])
import measure as m

work, kind, program, path, until, first, wrap = sys.argv[2:8] + [sys.argv[8:]]
editor = getattr(m, kind)(kind, program)
xvfb = m.XvfbServer()
try:
    home = os.path.join(work, "home")
    opts = argparse.Namespace(window_timeout=1800.0, settle_cap=1800.0, idle=0)
    with open(os.path.join(work, "tavrel.log"), "ab") as log:
        if first == "yes":
            os.makedirs(home)
        else:
            m.prime(editor, xvfb.display, home, opts, log)
        env = m.private_env(xvfb.display, home)
        pattern = editor.title(os.path.basename(path))
        m.set_focus(xvfb.display)
        t0 = time.monotonic()
        proc = subprocess.Popen(wrap + editor.command(home, path), env=env, cwd=home, stdout=log, stderr=log,
                                start_new_session=True)
        window = None
        while window is None:
            if proc.poll() is not None:
                sys.exit(f"{kind} ended before its window showed")
            window = m.find_window(xvfb.display, pattern, editor.not_larger_than)
            time.sleep(0.05)
        print(f"window after {time.monotonic() - t0:.2f} s (profiled)", file=sys.stderr)
        m.set_focus(xvfb.display)
        if until == "settle":
            # Under perf the editor is perf's child; valgrind runs it in its own process.
            pid = (m.descendants(proc.pid) or [proc.pid])[0]
            last, quiet = m.cpu_ticks(pid), time.monotonic()
            while time.monotonic() - quiet < 1.0:
                time.sleep(0.1)
                t = m.cpu_ticks(pid)
                if t != last:
                    last, quiet = t, time.monotonic()
            print(f"settled after {quiet - t0:.2f} s (profiled)", file=sys.stderr)
        m.request_close(xvfb.display, window)
        try:
            proc.wait(120)
        except subprocess.TimeoutExpired:
            proc.terminate()
            proc.wait()
finally:
    xvfb.stop()
PY

if [ "$TOOL" = perf ]; then
  tidy() { grep -E '^ +[0-9]' | sed -E 's/[[:space:]]+-[[:space:]]+-[[:space:]]*$//'; }
  echo "## Self time (top 40 functions)"
  perf report -i "$RAW" --stdio --no-children --sort dso,symbol -g none --percent-limit 0.5 2>/dev/null |
    tidy | head -n 40 || true
  echo
  echo "## Time including callees (top 40 named functions)"
  perf report -i "$RAW" --stdio --children --sort dso,symbol -g none --percent-limit 2 2>/dev/null |
    tidy | grep -vE '\[\.\] 0x[0-9a-f]+$' | head -n 40 || true
  echo
  echo "Raw profile: ${RAW#"$ROOT/"} (perf report -i ${RAW#"$ROOT/"})"
else
  echo "## Inclusive cost (top 40)"
  callgrind_annotate --inclusive=yes "$RAW" 2>/dev/null | grep -E '^ *[0-9,]+ ' | head -n 40 || true
  echo
  echo "## Self cost (top 40)"
  callgrind_annotate "$RAW" 2>/dev/null | grep -E '^ *[0-9,]+ ' | head -n 40 || true
  echo
  echo "Raw profile: ${RAW#"$ROOT/"} (callgrind_annotate ${RAW#"$ROOT/"})"
fi
