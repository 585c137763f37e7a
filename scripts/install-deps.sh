#!/usr/bin/env bash
# Installs the system packages, the one place that does:
#   install-deps.sh run    what building and running the program need (scripts/run.sh)
#   install-deps.sh test   that and what the tests, fuzzers, benchmarks and
#                          screenshots need (scripts/test.sh, CI); the default
# Idempotent: packages already present are left alone, so a second run is quick.
set -euo pipefail

what="${1:-test}"
case "$what" in
  run|test) ;;
  *) echo "Использование: $0 [run|test]" >&2; exit 2 ;;
esac

run_packages=(
  # build (ccache is used when present; dpkg-dev lets CPack work out the
  # package's dependencies)
  build-essential cmake ninja-build pkg-config ccache dpkg-dev
  # runtime libraries
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-qpa-plugins libqt6svg6
  libzip-dev libsodium-dev libx11-dev
  # AES of archives written by 7-Zip and others (libcrypto), inflating their entries
  libssl-dev zlib1g-dev
  # pictures of the tool bars (an icon theme, used where the desktop has none)
  adwaita-icon-theme
  # Russian texts of the standard dialogs and context menus
  qt6-translations-l10n
  # a font with Cyrillic letters for the windows and printed forms
  fonts-dejavu-core
)

test_packages=(
  # clang and its runtime for the libFuzzer harnesses; clang-format checks the layout
  clang libclang-rt-14-dev clang-format
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev sqlite3 libxbase64-dev
  # Lua 5.4, the peer of the language benchmark (bench/lang)
  lua5.4 liblua5.4-dev
  # archivers that read our archives and write the ones we restore (tests, bench/archive)
  zip unzip p7zip-full
  # independent readers of our files, used by the interop tests
  python3 python3-dbfread python3-dbf python3-openpyxl libdbd-xbase-perl pgdbf
  # an independent reader and writer of RTF, DOCX and XLSX, and pdftotext,
  # used by the rich-text interop tests
  libreoffice-writer-nogui libreoffice-calc-nogui poppler-utils
  # a real X server for screenshots and keyboard tests, and more fonts
  xvfb xauth x11-utils imagemagick fonts-liberation2
  # drives the program under Xvfb for the screenshots (tools/screenshots.sh)
  xdotool
  # checks the installed desktop entry
  desktop-file-utils
)

packages=("${run_packages[@]}")
if [ "$what" = test ]; then
  packages+=("${test_packages[@]}")
fi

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
