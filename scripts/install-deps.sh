#!/usr/bin/env bash
# Installs the Debian packages needed to build, run and test Tavrel.
# Idempotent: only missing packages are installed. Works as root or through sudo.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev libqscintilla2-qt6-dev qt6-webengine-dev libqt6webenginewidgets6
  qt6-translations-l10n libqscintilla2-qt6-l10n
  libcurl4-openssl-dev libsodium-dev libsimpleini-dev libgl1-mesa-dev libpcre2-dev libhunspell-dev libgit2-dev libxcb1-dev
  # spelling dictionaries (French, American English)
  hunspell-fr hunspell-en-us
  # page checks and cleaning
  libtidy-dev
  # runtime look
  fonts-liberation libqt6svg6
  # the default browser (xdg-open) and file types (file)
  xdg-utils file
  # tests, screenshots and benchmarks
  xvfb xauth xdotool openbox x11-utils imagemagick python3-pyftpdlib python3-openssl openssh-server openssh-client libbenchmark-dev poppler-utils git
  # PHP pages previewed through its built-in server
  php-cli
  # language servers (installed with npm) run on node
  nodejs
  # packaging and its checks
  dpkg-dev desktop-file-utils appstream
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# Some node builds bring their own npm; Debian's npm only where none is found.
if ! command -v npm >/dev/null 2>&1 && ! dpkg-query -W -f='${Status}' npm 2>/dev/null | grep -q "install ok installed"; then
  missing+=(npm)
fi

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

echo "Installation des paquets manquants : ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get -o DPkg::Lock::Timeout=900 install -y --no-install-recommends "${missing[@]}"
