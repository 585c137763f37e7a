#!/usr/bin/env bash
# Fails when a text the user reads (program sources, the delivered data set
# and its help texts) carries one of the misspellings once found in them;
# names the lines.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
words='Сответственно|заблокированна|[Оо]тмеченно|диапозон|Коментари|Обьект|[IV] Квартал|налогооблаж'
if found=$(grep -rnIE "$words" src data); then
    echo "Опечатки в текстах программы:" >&2
    echo "$found" >&2
    exit 1
fi
