#!/usr/bin/env bash
# Installs every system package the build, the program and the tests need.
# Idempotent: packages already present are left alone, so a second run is quick.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev ccache
  # runtime libraries
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-qpa-plugins libqt6svg6
  # pictures of the tool bars (an icon theme, used where the desktop has none)
  adwaita-icon-theme
  # Russian texts of the standard dialogs and context menus
  qt6-translations-l10n
  libzip-dev libsodium-dev libx11-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev sqlite3 libxbase64-dev
  # Lua 5.4, the peer of the language benchmark (bench/lang)
  lua5.4 liblua5.4-dev
  # archivers that read our archives and write the ones we restore (tests, bench/archive)
  zip unzip p7zip-full
  # independent readers of our files, used by the interop tests
  python3 python3-dbfread python3-dbf libdbd-xbase-perl pgdbf
  # an independent reader and writer of RTF, DOCX and XLSX, and pdftotext,
  # used by the rich-text interop tests
  libreoffice-writer-nogui libreoffice-calc-nogui poppler-utils
  # a real X server for screenshots and keyboard tests, and fonts with Cyrillic
  xvfb xauth x11-utils imagemagick fonts-dejavu-core fonts-liberation2
  # drives the program under Xvfb for the screenshots (tools/screenshots.sh)
  xdotool
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
