#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test under CTest.
# Extra arguments go to ctest (for example: -L storage).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/install-deps.sh" test

build="$here/build-test"
# Real files of other programs for the tests: KV_FIXTURES when set, else the
# shared folder beside the checkout, else this machine's shared folder (a
# clone elsewhere, as CI makes, still finds them).
fixtures="${KV_FIXTURES:-$here/../shared/fixtures}"
if [ ! -d "$fixtures" ] && [ -d /work/shared/fixtures ]; then
    fixtures=/work/shared/fixtures
fi
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKAMVEL_SANITIZE=ON -DKV_FIXTURES="$fixtures" >/dev/null
cmake --build "$build"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1
# fontconfig keeps caches for the life of the process: not leaks of ours.
export LSAN_OPTIONS=suppressions=$here/tests/support/lsan.supp
cd "$build"
ctest --output-on-failure --timeout 600 "$@"
