#!/usr/bin/env bash
# Configures and builds Tavrel. Usage: build.sh <Debug|Release> [build-dir] [cmake options...]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TYPE="${1:-Release}"
BUILD="${2:-$ROOT/build/$(echo "$TYPE" | tr 'A-Z' 'a-z')}"
GEN=()
command -v ninja >/dev/null && GEN=(-G Ninja)
cmake -S "$ROOT" -B "$BUILD" "${GEN[@]}" -DCMAKE_BUILD_TYPE="$TYPE" "${@:3}" >/dev/null
cmake --build "$BUILD" --parallel "$(nproc)"
echo "$BUILD"
