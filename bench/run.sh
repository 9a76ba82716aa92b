#!/usr/bin/env bash
# Measures Tavrel against Geany as a user meets them, then runs the micro-benchmarks.
# Prints a Markdown report and writes it to bench/results/<date>.md.
#
# Usage: bench/run.sh [--runs N] [--idle S] [--idle-focused S] [--cases KEY,...] [--geany-only]
#                     [--no-build] [--no-micro] [--no-whole]
#                     [--editing | --editing-only] [--editing-runs N] [--keys N] [--files html10,html50]
#                     [--preview-after S] [--no-preview] [--findinfiles | --findinfiles-only]
#                     [--startup | --startup-only] [--startup-runs N] [--churn S]
# Case keys: none-first none html1 html10 html10-first html50 php10 cp1252
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PY=/usr/bin/python3

MEASURE_ARGS=()
EDITING_ARGS=()
STARTUP_ARGS=()
TAVREL=yes BUILD=yes MICRO=yes WHOLE=yes EDITING=no STARTUP=no FINDINFILES=no
while [ $# -gt 0 ]; do
  case "$1" in
    --runs|--idle|--idle-focused|--cases) MEASURE_ARGS+=("$1" "$2"); shift 2 ;;
    --editing) EDITING=yes; shift ;;
    --editing-only) EDITING=yes WHOLE=no MICRO=no; shift ;;
    --editing-runs) EDITING_ARGS+=(--runs "$2"); shift 2 ;;
    --keys|--files|--preview-after) EDITING_ARGS+=("$1" "$2"); shift 2 ;;
    --no-preview) EDITING_ARGS+=("$1"); shift ;;
    --startup) STARTUP=yes; shift ;;
    --startup-only) STARTUP=yes WHOLE=no MICRO=no; shift ;;
    --startup-runs) STARTUP_ARGS+=(--runs "$2"); shift 2 ;;
    --churn) STARTUP_ARGS+=(--churn "$2"); shift 2 ;;
    --findinfiles) FINDINFILES=yes; shift ;;
    --findinfiles-only) FINDINFILES=yes WHOLE=no MICRO=no; shift ;;
    --geany-only) TAVREL=no; shift ;;
    --no-build) BUILD=no; shift ;;
    --no-micro) MICRO=no; shift ;;
    --no-whole) WHOLE=no; shift ;;
    -h|--help) sed -n '2,10p' "$0"; exit 0 ;;
    *) echo "Option inconnue : $1" >&2; exit 2 ;;
  esac
done

"$ROOT/scripts/install-deps.sh"
need=()
for cmd in geany Xvfb; do
  command -v "$cmd" >/dev/null || need+=("$cmd")
done
if [ ${#need[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get -o DPkg::Lock::Timeout=900 install -y --no-install-recommends geany xvfb
fi

WORK="$(mktemp -d "${TMPDIR:-/tmp}/tavrel-bench.XXXXXX")"
# What the editors printed and every launch's figures outlive the run, for a failed launch's cause.
KEEP="$ROOT/build/bench-last"
keep_logs() {
  rm -rf "$KEEP"
  mkdir -p "$KEEP"
  cp "$WORK"/*.log "$WORK"/*.json "$WORK"/launches/*.log "$WORK"/editing/*.log "$WORK"/startup/*.log "$KEEP"/ 2>/dev/null || true
  rm -rf "$WORK"
}
trap keep_logs EXIT
load_before="$(uptime)"

# Tavrel's program; when it does not build, Geany alone is measured and the report says why.
TAVREL_BIN=""
TAVREL_NOTE="not measured (--geany-only)"
if [ "$TAVREL" = yes ]; then
  if [ "$BUILD" = yes ]; then
    echo "Construction de Tavrel (Release)…" >&2
    # The tests are not needed here and would double the build.
    if ! "$ROOT/scripts/build.sh" Release "$ROOT/build/release" -DTAVREL_BUILD_TESTS=OFF >"$WORK/build.log" 2>&1; then
      tail -n 20 "$WORK/build.log" >&2
    fi
  fi
  if [ -x "$ROOT/build/release/tavrel" ]; then
    TAVREL_BIN="$ROOT/build/release/tavrel"
    TAVREL_NOTE="build/release/tavrel (Release), built $(date -r "$TAVREL_BIN" '+%F %T')"
  else
    TAVREL_NOTE="not measured: build/release/tavrel did not build"
  fi
fi

if [ "$WHOLE" = yes ] || [ "$EDITING" = yes ]; then
  echo "Fichiers de mesure…" >&2
  "$PY" "$ROOT/bench/gen_data.py" "$WORK/data" >"$WORK/data.txt"
fi

WHOLE_MD="$WORK/whole.md"
if [ "$WHOLE" = yes ]; then
  mkdir -p "$WORK/launches"
  args=(--data "$WORK/data" --work "$WORK/launches" --json "$WORK/launches.json" "${MEASURE_ARGS[@]}")
  [ -n "$TAVREL_BIN" ] && args+=(--tavrel "$TAVREL_BIN")
  "$PY" "$ROOT/bench/measure.py" "${args[@]}" >"$WHOLE_MD"
fi

# Editing a large page, and Tavrel's preview memory.
EDITING_MD="$WORK/editing.md"
if [ "$EDITING" = yes ]; then
  echo "Édition de gros fichiers…" >&2
  mkdir -p "$WORK/editing"
  args=(--data "$WORK/data" --work "$WORK/editing" --json "$WORK/editing.json" "${EDITING_ARGS[@]}")
  [ -n "$TAVREL_BIN" ] && args+=(--tavrel "$TAVREL_BIN")
  "$PY" "$ROOT/bench/editing.py" "${args[@]}" >"$EDITING_MD"
fi

# Start-up weight and CPU while files come and go, beside Geany.
STARTUP_MD="$WORK/startup.md"
if [ "$STARTUP" = yes ]; then
  echo "Démarrage et fichiers qui changent…" >&2
  mkdir -p "$WORK/startup"
  args=(--work "$WORK/startup" "${STARTUP_ARGS[@]}")
  [ -n "$TAVREL_BIN" ] && args+=(--tavrel "Tavrel=$TAVREL_BIN")
  "$PY" "$ROOT/bench/startup.py" "${args[@]}" >"$STARTUP_MD"
fi

# Find in files beside ripgrep and grep, on a generated tree of web files.
FINDINFILES_MD="$WORK/findinfiles.md"
if [ "$FINDINFILES" = yes ]; then
  echo "Recherche dans les fichiers…" >&2
  fargs=(--out "$FINDINFILES_MD")
  [ "$BUILD" = yes ] || fargs+=(--no-build)
  "$ROOT/bench/findinfiles.sh" "${fargs[@]}" >/dev/null || echo "_The find-in-files run failed._" >"$FINDINFILES_MD"
fi

# Micro-benchmarks: every bench_* program that bench/CMakeLists.txt builds.
MICRO_MD="$WORK/micro.md"
: >"$MICRO_MD"
if [ "$MICRO" = yes ]; then
  if [ -f "$ROOT/bench/CMakeLists.txt" ]; then
    echo "Micro-benchmarks…" >&2
    GEN=()
    command -v ninja >/dev/null && GEN=(-G Ninja)
    # Only the bench_* targets: the rest of the tree need not build for them.
    targets=()
    if cmake -S "$ROOT" -B "$ROOT/build/bench" "${GEN[@]}" -DCMAKE_BUILD_TYPE=Release \
         -DTAVREL_BUILD_BENCH=ON -DTAVREL_BUILD_TESTS=OFF >"$WORK/micro-build.log" 2>&1; then
      mapfile -t targets < <(cmake --build "$ROOT/build/bench" --target help 2>/dev/null |
                             grep -oE '\bbench_[A-Za-z0-9_]+' | sort -u)
    fi
    if [ ${#targets[@]} -gt 0 ] &&
       cmake --build "$ROOT/build/bench" --parallel "$(nproc)" --target "${targets[@]}" \
         >>"$WORK/micro-build.log" 2>&1; then
      jsons=()
      while IFS= read -r exe; do
        name="$(basename "$exe")"
        echo "  $name" >&2
        if QT_QPA_PLATFORM=offscreen "$exe" --benchmark_out="$WORK/$name.json" \
             --benchmark_out_format=json >"$WORK/$name.txt" 2>&1; then
          jsons+=("$WORK/$name.json")
        else
          echo "_${name} failed:_ $(tail -n 3 "$WORK/$name.txt" | tr '\n' ' ')" >>"$MICRO_MD"
          echo >>"$MICRO_MD"
        fi
      done < <(find "$ROOT/build/bench" -type f -name 'bench_*' -perm -u+x ! -name '*.*' | sort)
      if [ ${#jsons[@]} -gt 0 ]; then
        "$PY" "$ROOT/bench/micro_table.py" "${jsons[@]}" >>"$MICRO_MD"
      elif [ ! -s "$MICRO_MD" ]; then
        echo "_No bench_* program was built._" >>"$MICRO_MD"
      fi
    else
      tail -n 20 "$WORK/micro-build.log" >&2
      echo "_The micro-benchmarks did not build._" >>"$MICRO_MD"
    fi
  else
    echo "_Skipped: bench/CMakeLists.txt is absent._" >>"$MICRO_MD"
  fi
fi
load_after="$(uptime)"

REPORT="$WORK/report.md"
{
  echo "# Benchmark $(date '+%F %H:%M')"
  echo
  echo "- Commit: $(git -C "$ROOT" rev-parse --short HEAD 2>/dev/null || echo '?')$(git -C "$ROOT" diff --quiet HEAD 2>/dev/null || echo ' (with local changes)')"
  echo "- Tavrel: $TAVREL_NOTE"
  echo "- Geany: $(geany --version 2>/dev/null | head -n 1)"
  echo "- Machine: $(nproc) cores, $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -n 1), $(free -g | awk '/^Mem:/ {print $2}') GiB"
  echo "- Load before: \`${load_before# }\`"
  echo "- Load after: \`${load_after# }\`"
  echo "- Method: private Xvfb 1280×800×24, fresh HOME and XDG_* folders per launch, median (min–max) over each run;"
  echo "  \"normal start\" homes have seen one start and close without a file, \"first run\" homes are empty."
  if [ "$WHOLE" = yes ] || [ "$EDITING" = yes ]; then
    echo "- Files: $(awk -F'\t' '{printf "%s%s %.1f MiB", (NR>1?", ":""), $1, $2/1048576}' "$WORK/data.txt")"
  fi
  if [ "$WHOLE" = yes ]; then
    echo
    echo "## Whole program"
    echo
    cat "$WHOLE_MD"
  fi
  if [ "$EDITING" = yes ]; then
    echo
    echo "## Editing large pages"
    echo
    cat "$EDITING_MD"
  fi
  if [ "$STARTUP" = yes ]; then
    echo
    echo "## Start-up and files changing on disk"
    echo
    cat "$STARTUP_MD"
  fi
  if [ "$FINDINFILES" = yes ]; then
    echo
    echo "## Find in files"
    echo
    sed '1d' "$FINDINFILES_MD"
  fi
  if [ "$MICRO" = yes ]; then
    echo
    echo "## Micro-benchmarks"
    echo
    cat "$MICRO_MD"
  fi
} >"$REPORT"

mkdir -p "$ROOT/bench/results"
stem="$(date +%F)"
[ "$EDITING" = yes ] && [ "$WHOLE" = no ] && [ "$MICRO" = no ] && [ "$STARTUP" = no ] && stem="$stem-editing"
[ "$STARTUP" = yes ] && [ "$WHOLE" = no ] && [ "$MICRO" = no ] && [ "$EDITING" = no ] && stem="$stem-startup"
[ "$FINDINFILES" = yes ] && [ "$EDITING" = no ] && [ "$WHOLE" = no ] && [ "$MICRO" = no ] && stem="$stem-findinfiles"
out="$ROOT/bench/results/$stem.md"
n=2
while [ -e "$out" ]; do
  out="$ROOT/bench/results/$stem-$n.md"
  n=$((n + 1))
done
cp "$REPORT" "$out"
cat "$REPORT"
echo >&2
echo "Écrit : ${out#"$ROOT/"} (journaux : ${KEEP#"$ROOT/"}/)" >&2
