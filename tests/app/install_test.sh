#!/usr/bin/env bash
# `cmake --install` of a build tree: the program, the tools, the launcher,
# the desktop entry and the icon land in place, the desktop entry is valid,
# and the installed kvdbf builds a data root from the installed data set
# (not from the source tree it was built from).
set -euo pipefail
build="$1"
dest="$(mktemp -d)"
trap 'rm -rf "$dest"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$dest/usr" >/dev/null
for f in bin/kamvel bin/kvdbf bin/kvcalc bin/kvdoc bin/kvarc bin/kvbank bin/kvreport bin/kamvel-start; do
  [ -x "$dest/usr/$f" ] || fail "$f is not installed as a program"
done
for f in share/applications/kamvel.desktop share/icons/hicolor/scalable/apps/kamvel.svg \
         share/kamvel/data/tables/SPR_ORG.csv share/kamvel/data/tables/STRUC.csv; do
  [ -f "$dest/usr/$f" ] || fail "$f is not installed"
done
desktop-file-validate "$dest/usr/share/applications/kamvel.desktop" || fail "the desktop entry is not valid"
grep -q '^Exec=kamvel-start$' "$dest/usr/share/applications/kamvel.desktop" || fail "the desktop entry does not run the launcher"
grep -q '^Icon=kamvel$' "$dest/usr/share/applications/kamvel.desktop" || fail "the desktop entry names no icon"

# The program and the launcher answer in a terminal without a display, and
# the launcher takes no option for the name of a data root to make.
"$dest/usr/bin/kamvel" --version | grep -q '^kamvel ' || fail "kamvel --version does not answer"
"$dest/usr/bin/kamvel" --help | grep -q 'kamvel-start' || fail "kamvel --help does not answer"
(cd "$dest" && env -u DISPLAY -u WAYLAND_DISPLAY "$dest/usr/bin/kamvel-start" --help >/dev/null) \
  || fail "kamvel-start --help fails"
[ ! -e "$dest/--help" ] || fail "kamvel-start --help made a data root named --help"

# Without its list of banks the installed data set gives an empty bank
# table: proof that mkroot read the installed copy.
rm "$dest/usr/share/kamvel/data/tables/SPR_BANK.csv"
"$dest/usr/bin/kvdbf" mkroot "$dest/root" >/dev/null 2>&1 || fail "the installed kvdbf cannot build a root"
[ -f "$dest/root/DBF/SPR_ORG.dbf" ] || fail "the root has no organisations"
banks="$("$dest/usr/bin/kvdbf" dump "$dest/root/DBF/SPR_BANK.dbf" | grep -vc '^#' || true)"
[ "$banks" = 0 ] || fail "mkroot read banks from somewhere else than the installed data ($banks)"
orgs="$("$dest/usr/bin/kvdbf" dump "$dest/root/DBF/SPR_ORG.dbf" | grep -vc '^#' || true)"
[ "$orgs" -gt 0 ] || fail "the installed data set gave no organisations"
echo "install layout ok"
