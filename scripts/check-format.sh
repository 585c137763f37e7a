#!/usr/bin/env bash
# Fails when a C++ file of the repository is not laid out by its .clang-format;
# names the files that differ and the command that mends them.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
if ! command -v clang-format >/dev/null; then
    echo "clang-format не установлен (scripts/install-deps.sh test)" >&2
    exit 1
fi
report=$(git ls-files -z '*.cpp' '*.h' | xargs -0 -n 200 clang-format --dry-run 2>&1 | grep -o '^[^:]*:[0-9]*:[0-9]*: warning' | cut -d: -f1 | sort -u || true)
if [ -n "$report" ]; then
    echo "Не отформатированы (исправить: clang-format -i ФАЙЛ):" >&2
    echo "$report" >&2
    exit 1
fi
