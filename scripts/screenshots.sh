#!/usr/bin/env bash
# Takes the screenshots of the windows on the delivered data set under a
# virtual X server the size of a common laptop screen (1366x768), for a
# person to look at: every test named
# Screenshots.* of every test program, written into DIR (default
# ./screenshots).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$(realpath -m "${1:-screenshots}")"
bash "$here/scripts/install-deps.sh" test
build="$here/build"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"
mkdir -p "$out"
for t in "$build"/bin/test_*; do
  "$t" --gtest_list_tests 2>/dev/null | grep -q '^Screenshots\.' || continue
  echo "== $(basename "$t")"
  KV_SCREENSHOT_DIR="$out" QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1366x768x24" "$t" --gtest_filter='Screenshots.*'
done
ls -1 "$out"
