#!/usr/bin/env bash
# Installs what is missing, builds Tavrel in Release and starts it.
# Usage: scripts/run.sh [FILE]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/build.sh" Release "$ROOT/build/release" >/dev/null
ARGS=()
if [ $# -gt 0 ]; then
  ARGS=("$(realpath -m "$1")")
fi
exec "$ROOT/build/release/tavrel" "${ARGS[@]}"
