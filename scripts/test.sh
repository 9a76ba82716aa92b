#!/usr/bin/env bash
# Installs what is missing, builds Tavrel and runs every test under CTest.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$ROOT/scripts/install-deps.sh"
# Warnings are errors in the test build.
"$ROOT/scripts/build.sh" Debug "$ROOT/build/debug" -DTAVREL_WERROR=ON >/dev/null
export QT_QPA_PLATFORM=offscreen
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
cd "$ROOT/build/debug"
ctest --output-on-failure --parallel 2 "$@"
