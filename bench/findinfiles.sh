#!/usr/bin/env bash
# Find in files against ripgrep and grep on ~180 MB of web files.
#
#   bench/findinfiles.sh [--size MB] [--runs N] [--no-build] [--build-dir DIR] [--out FILE]
#
# Builds bench_findinfiles in Release (build/release unless --build-dir), writes
# the tree with bench/gen_webtree.py into a temporary folder (removed at the
# end), reads it once so every tool starts from the page cache, then times each
# case N times (median wall time): Tavrel's searcher alone, the threaded run,
# and the real window (offscreen) from the click on "Rechercher" to its first
# row and to the last one listed; `rg` and `grep -r` with the same options,
# their output written to a file (grep answers /dev/null without searching
# everything). Match counts are compared (rg -o | wc -l).
# Writes bench/results/<date>-findinfiles.md (or --out) with the figures, the
# goals and the load.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
SIZE=180
RUNS=3
BUILD=1
BUILD_DIR="$ROOT/build/release"
OUT=""
while [ $# -gt 0 ]; do
  case "$1" in
    --size) SIZE=$2; shift 2 ;;
    --runs) RUNS=$2; shift 2 ;;
    --no-build) BUILD=0; shift ;;
    --build-dir) BUILD_DIR=$2; shift 2 ;;
    --out) OUT=$2; shift 2 ;;
    *) echo "usage: $0 [--size MB] [--runs N] [--no-build] [--build-dir DIR] [--out FILE]" >&2; exit 2 ;;
  esac
done

command -v rg >/dev/null || {
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get -o DPkg::Lock::Timeout=900 install -y --no-install-recommends ripgrep >/dev/null
}
if [ "$BUILD" = 1 ]; then
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVREL_BUILD_BENCH=ON >/dev/null
  cmake --build "$BUILD_DIR" --target bench_findinfiles >/dev/null
fi
BIN="$BUILD_DIR/bench/bench_findinfiles"
[ -x "$BIN" ] || { echo "missing $BIN" >&2; exit 1; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
TREE="$WORK/site"
GEN=$(python3 "$ROOT/bench/gen_webtree.py" "$TREE" "$SIZE")
BYTES=$(du -sb "$TREE" | cut -f1)
find "$TREE" -type f -exec cat {} + >/dev/null
# The window remembers its fields under a home of its own.
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_DATA_HOME="$WORK/home/.local/share"
export XDG_CACHE_HOME="$WORK/home/.cache" XDG_STATE_HOME="$WORK/home/.local/state"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME"

LOAD_BEFORE=$(cut -d' ' -f1-3 /proc/loadavg)
now() { date +%s.%N; }
# Median wall time of RUNS runs of a command, its output written to a file.
timed() {
  local times=() t0 t1
  for _ in $(seq "$RUNS"); do
    t0=$(now); "$@" >"$WORK/out.txt" 2>/dev/null || true; t1=$(now)
    times+=("$(echo "$t1 - $t0" | bc -l)")
  done
  rm -f "$WORK/out.txt"
  printf '%s\n' "${times[@]}" | sort -g | awk '{a[NR]=$1} END {printf "%.3f", a[int((NR+1)/2)]}'
}
field() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" | head -1; }
median() { sort -g | awk '{a[NR]=$1} END {printf "%.3f", a[int((NR+1)/2)]}'; }

ROWS=()
GOALS=()
# name, goal ratio (or -), tavrel args..., --, rg options..., --, grep options...
case_row() {
  local name=$1 goal=$2; shift 2
  local targs=() ropts=() gopts=()
  while [ "$1" != "--" ]; do targs+=("$1"); shift; done; shift
  while [ "$1" != "--" ]; do ropts+=("$1"); shift; done; shift
  gopts=("$@")
  local firsts=() lasts=() out direct threaded
  for _ in $(seq "$RUNS"); do
    out=$(QT_QPA_PLATFORM=offscreen "$BIN" "$TREE" "${targs[@]}" --repeat 1 --window 2>/dev/null || true)
    direct=$(echo "$out" | grep '^direct' || true)
    threaded=$(echo "$out" | grep '^threaded' || true)
    firsts+=("$(echo "$out" | grep '^window' | field first_row_s)")
    lasts+=("$(echo "$out" | grep '^window' | field painted_s)")
  done
  local tav; tav=$(echo "$direct" | field median_s)
  local hits; hits=$(echo "$direct" | field hits)
  local total; total=$(echo "$threaded" | field total_s)
  local first; first=$(printf '%s\n' "${firsts[@]}" | median)
  local last; last=$(printf '%s\n' "${lasts[@]}" | median)
  local rg; rg=$(timed rg -uu -j2 "${ropts[@]}" "$TREE")
  local grep; grep=$(timed grep -r "${gopts[@]}" "$TREE")
  local rgcount; rgcount=$(rg -uu -o "${ropts[@]}" "$TREE" | wc -l)
  local ratio; ratio=$(echo "$last / $rg" | bc -l | xargs printf '%.2f')
  ROWS+=("| $name | $tav | $total | $first | $last | $rg | $grep | $ratio | $hits / $rgcount |")
  if [ "$goal" != "-" ]; then
    local met=yes
    [ "$(echo "$ratio <= $goal" | bc -l)" = 1 ] || met="**no**"
    GOALS+=("| $name: last row ≤ $goal × rg | $ratio | $met |")
    if [ "$name" = "${name#mot rare}" ]; then
      met=yes
      [ "$(echo "$first <= 0.05" | bc -l)" = 1 ] || met="**no**"
      GOALS+=("| $name: first row ≤ 50 ms | ${first} s | $met |")
    fi
  fi
}

case_row "mot courant « function », casse respectée" 1.5 function --case -- -F function -- -F function
case_row "mot courant « function », sans casse" 1.5 function -- -i -F function -- -i -F function
case_row "mot rare, casse respectée" 1.2 motrare --case -- -F motrare -- -F motrare
case_row "mot rare, sans casse" 1.2 motrare -- -i -F motrare -- -i -F motrare
case_row "mot entier, sans casse" - motcible --word -- -i -w -F motcible -- -i -w -F motcible
case_row "expression id=\"n[0-9]+7\"" - 'id="n[0-9]+7"' --regex --case -- -e 'id="n[0-9]+7"' -- -E -e 'id="n[0-9]+7"'

LOAD_AFTER=$(cut -d' ' -f1-3 /proc/loadavg)
[ -n "$OUT" ] || OUT="$ROOT/bench/results/$(date -u +%F)-findinfiles.md"
mkdir -p "$(dirname "$OUT")"
{
  echo "# Find in files against ripgrep and grep, $(date -u '+%F %H:%M') UTC"
  echo
  echo "- Commit: $(git -C "$ROOT" rev-parse --short HEAD)$(git -C "$ROOT" diff --quiet HEAD -- src bench || echo ' (with local changes)')"
  echo "- Build: Release, \`bench/bench_findinfiles\`; $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores"
  echo "- Load average (1, 5, 15 min): $LOAD_BEFORE before, $LOAD_AFTER after. The machine is shared: wall times carry the others' work."
  echo "- Tree: $GEN ($((BYTES / 1024 / 1024)) MiB on disk), made by \`bench/gen_webtree.py\`, read once before the runs (page cache warm)."
  echo "- $(rg --version | head -1), $(grep --version | head -1), locale: ${LC_ALL:-${LANG:-C}}. Each time is the median of $RUNS runs, in seconds;"
  echo "  rg and grep write their lines to a file (\`rg -uu -j2\`: no ignore files, two threads, as many as the cores)."
  echo "- Tavrel: \"direct\" is the searcher alone (called from one thread; it reads and matches on its worker threads);"
  echo "  \"threaded\" the run the window uses; \"first row\" and \"last row\" the real window (offscreen platform) from the click"
  echo "  on \"Rechercher\" to its first row, and to the end of the search with every row listed and the list painted."
  echo
  echo "| case | Tavrel direct | Tavrel threaded | window: first row | window: last row | rg | grep -r | last row ÷ rg | matches Tavrel / rg -o |"
  echo "|---|---|---|---|---|---|---|---|---|"
  printf '%s\n' "${ROWS[@]}"
  echo
  echo "| goal | measured | met |"
  echo "|---|---|---|"
  printf '%s\n' "${GOALS[@]}"
} >"$OUT"
cat "$OUT"
