#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it on a data root.
# The root is the first argument, or $KAMVEL_ROOT, or the user's XDG data
# directory; a root that does not exist yet is created first.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/install-deps.sh" run

cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAMVEL_TESTS=OFF >/dev/null
cmake --build "$here/build" --target kamvel kvdbf

root="${1:-${KAMVEL_ROOT:-${XDG_DATA_HOME:-$HOME/.local/share}/kamvel}}"
if [ ! -d "$root/DBF" ] && [ ! -d "$root/dbf" ]; then
  echo "Создаю каталог данных $root"
  mkdir -p "$root"
  if "$here/build/bin/kvdbf" 2>&1 | grep -q mkroot; then
    "$here/build/bin/kvdbf" mkroot "$root"
  else
    mkdir -p "$root"/{DBF,WORK,ARC,TXT,Sablon,Help,Ico,doc}
  fi
fi
cd "$root"
exec "$here/build/bin/kamvel"
