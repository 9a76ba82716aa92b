#!/usr/bin/env bash
# Find in files against grep on ~200 MB of web files.
#
#   bench/findinfiles.sh [--size MB] [--runs N] [--no-build]
#
# Builds bench_findinfiles in Release (build-bench-findinfiles/), writes the tree
# with bench/gen_webtree.py into a temporary folder (removed at the end), reads
# it once so every tool starts from the page cache, then times each case N
# times (median wall time): Tavrel's searcher, `grep -r` and, for plain text,
# `grep -rF`. The match counts of both sides are compared (grep -o | wc -l).
# Writes bench/results/<date>-findinfiles.md with the figures and the load.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
SIZE=200
RUNS=3
BUILD=1
while [ $# -gt 0 ]; do
  case "$1" in
    --size) SIZE=$2; shift 2 ;;
    --runs) RUNS=$2; shift 2 ;;
    --no-build) BUILD=0; shift ;;
    *) echo "usage: $0 [--size MB] [--runs N] [--no-build]" >&2; exit 2 ;;
  esac
done

BUILD_DIR="$ROOT/build-bench-findinfiles"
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

LOAD_BEFORE=$(cut -d' ' -f1-3 /proc/loadavg)
now() { date +%s.%N; }
# Median wall time of RUNS runs of a command (output discarded).
timed() {
  local times=() t0 t1
  for _ in $(seq "$RUNS"); do
    t0=$(now); "$@" >/dev/null 2>&1 || true; t1=$(now)
    times+=("$(echo "$t1 - $t0" | bc -l)")
  done
  printf '%s\n' "${times[@]}" | sort -g | awk '{a[NR]=$1} END {printf "%.3f", a[int((NR+1)/2)]}'
}
field() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" | head -1; }

ROWS=()
case_row() {  # name, tavrel args..., -- , grep command..., -- , count command...
  local name=$1; shift
  local targs=() gcmds=() ccmd=()
  while [ "$1" != "--" ]; do targs+=("$1"); shift; done; shift
  local out; out=$("$BIN" "$TREE" "${targs[@]}" --repeat "$RUNS" || true)
  local direct; direct=$(echo "$out" | grep '^direct')
  local threaded; threaded=$(echo "$out" | grep '^threaded')
  local tav; tav=$(echo "$direct" | field median_s)
  local hits; hits=$(echo "$direct" | field hits)
  local first; first=$(echo "$threaded" | field first_batch_s)
  local total; total=$(echo "$threaded" | field total_s)
  local batches; batches=$(echo "$threaded" | field batches)
  local line="| $name | $tav | $total | $first | $batches | $hits"
  while [ $# -gt 0 ]; do
    local cmd=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do cmd+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    if [ "${cmd[0]}" = "count" ]; then
      line+=" | $("${cmd[@]:1}" | wc -l)"
    else
      line+=" | \`${cmd[*]//$TREE/DIR}\` $(timed "${cmd[@]}")"
    fi
  done
  ROWS+=("$line |")
}

WORD=motcible
RE='id="n[0-9]+7"'
case_row "mot, casse respectée" "$WORD" --case -- \
  grep -r "$WORD" "$TREE" -- grep -rF "$WORD" "$TREE" -- count grep -rFo "$WORD" "$TREE"
case_row "mot rare, casse respectée" motrare --case -- \
  grep -r motrare "$TREE" -- grep -rF motrare "$TREE" -- count grep -rFo motrare "$TREE"
case_row "mot, sans casse" "$WORD" -- \
  grep -ri "$WORD" "$TREE" -- grep -riF "$WORD" "$TREE" -- count grep -riFo "$WORD" "$TREE"
case_row "mot entier, sans casse" "$WORD" --word -- \
  grep -riw "$WORD" "$TREE" -- grep -riwF "$WORD" "$TREE" -- count grep -riwFo "$WORD" "$TREE"
case_row "expression $RE" "$RE" --regex --case -- \
  grep -rE "$RE" "$TREE" -- grep -rP "$RE" "$TREE" -- count grep -rEo "$RE" "$TREE"

LOAD_AFTER=$(cut -d' ' -f1-3 /proc/loadavg)
RESULTS="$ROOT/bench/results"
mkdir -p "$RESULTS"
OUT="$RESULTS/$(date -u +%F)-findinfiles.md"
{
  echo "# Find in files against grep, $(date -u '+%F %H:%M') UTC"
  echo
  echo "- Commit: $(git -C "$ROOT" rev-parse --short HEAD)$(git -C "$ROOT" diff --quiet HEAD -- src bench || echo ' (with local changes)')"
  echo "- Build: Release, \`bench/bench_findinfiles\`; $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores"
  echo "- Load average (1, 5, 15 min): $LOAD_BEFORE before, $LOAD_AFTER after. The machine is shared: wall times carry the others' work."
  echo "- Tree: $GEN ($((BYTES / 1024 / 1024)) MiB on disk), made by \`bench/gen_webtree.py\`, read once before the runs (page cache warm)."
  echo "- $(grep --version | head -1), locale: ${LC_ALL:-${LANG:-C}}. Each time is the median of $RUNS runs, in seconds."
  echo "- Tavrel: \"direct\" is the searcher on one thread (read, decode UTF-8/Windows-1252, match, places of the matches);"
  echo "  \"threaded\" is the run the window uses (own thread, batches to the event loop): total time, time to the first batch, batches."
  echo
  echo "| case | Tavrel direct | Tavrel threaded | first batch | batches | Tavrel matches | grep | grep (2nd form) | grep -o matches |"
  echo "|---|---|---|---|---|---|---|---|---|"
  printf '%s\n' "${ROWS[@]}"
  echo
  echo "grep counts matching lines' matches with -o; the two counts agree when the searchers agree."
  echo "grep stops decoding at nothing (bytes), while Tavrel decodes every file to UTF-16 and reports line, column and an excerpt per match."
} >"$OUT"
cat "$OUT"
