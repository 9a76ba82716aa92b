#!/usr/bin/env bash
# Installs the language servers the tests run into a cache folder of the build
# tree, once. Without npm or the registry the tests that need them skip.
set -uo pipefail
PREFIX="$1"
BIN="$PREFIX/node_modules/.bin"
if [ -x "$BIN/vscode-html-language-server" ] && [ -x "$BIN/typescript-language-server" ] && [ -x "$BIN/intelephense" ] \
   && [ -f "$PREFIX/node_modules/typescript/lib/tsserver.js" ]; then
  exit 0
fi
if ! command -v npm >/dev/null 2>&1; then
  echo "npm absent : les tests des serveurs de langage seront sautés."
  exit 0
fi
mkdir -p "$PREFIX"
npm install --prefix "$PREFIX" --no-audit --no-fund \
  vscode-langservers-extracted typescript@5 typescript-language-server intelephense \
  || echo "Installation des serveurs de langage impossible : les tests qui les demandent seront sautés."
exit 0
