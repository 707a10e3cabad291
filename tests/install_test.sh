#!/usr/bin/env bash
# Installs the build into a temporary prefix, and once more staged below a
# DESTDIR, and checks what lands where: the program, the desktop entries (as
# desktop-file-validate judges them, and the same text the installed program
# registers at its start), the MIME package, the icons and the manual page.
set -euo pipefail

cmake=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The databases of a throw-away prefix need no syncing to disk.
export PKGSYSTEM_ENABLE_FSYNC=0

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

prefix=$work/usr
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
share=$prefix/share

[ -x "$prefix/bin/boxmoor" ] || fail "no executable bin/boxmoor"

# PNG width and height are the big-endian words at bytes 16 and 20.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }'; }
for size in 16 22 24 32 48 64 128 256; do
  icon=$share/icons/hicolor/${size}x${size}/apps/boxmoor.png
  if [ ! -f "$icon" ]; then fail "no $size pixel icon"; continue; fi
  [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "$icon is $(png_size "$icon")"
done
grep -q '<svg ' "$share/icons/hicolor/scalable/apps/boxmoor.svg" || fail "no scalable icon"

entries=(Hollowmere.Arch00.0 Hollowmere.Arch00s.0)
for id in "${entries[@]}"; do
  entry=$share/applications/$id.desktop
  report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate $id: $report"
  grep -Eq 'error|warning' <<<"$report" && fail "desktop-file-validate $id: $report"
done
grep -qx "Exec=$prefix/bin/boxmoor %f" "$share/applications/Hollowmere.Arch00.0.desktop" ||
  fail "the archive entry does not open with the installed program"
grep -qx "Exec=$prefix/bin/boxmoor -Config %f" "$share/applications/Hollowmere.Arch00s.0.desktop" ||
  fail "the script entry does not build with the installed program"
grep -q '<glob pattern="\*.Arch00"/>' "$share/mime/packages/boxmoor.xml" || fail "no archive glob"
# A direct install brings the prefix's type database up to date.
[ -f "$share/mime/application/x-vorn-archive-script.xml" ] || fail "the MIME database was not updated"

# The installed program registers itself with the same text, when the desktop
# has neither its entries nor a text editor for the script's Edit.
home=$work/home
mkdir -p "$home"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
  XDG_DATA_DIRS="$home/none" XDG_CONFIG_DIRS="$home/none" \
  "$prefix/bin/boxmoor" -Silent "$home/missing.Arch00" || status=$?
[ "$status" = 87 ] || fail "the run on a missing archive exited with $status"
for file in applications/Hollowmere.Arch00.0.desktop applications/Hollowmere.Arch00s.0.desktop \
            mime/packages/boxmoor.xml; do
  cmp -s "$share/$file" "$home/data/$file" || fail "$file differs from what the program registers"
done

# The manual page renders without a complaint and names every exit status.
page=$share/man/man1/boxmoor.1
if rendered=$(MANWIDTH=80 man --warnings -l "$page" 2>"$work/man.err"); then
  [ -s "$work/man.err" ] && fail "man: $(cat "$work/man.err")"
  for text in NAME SYNOPSIS -Decompress -Config -Window -Silent "ARCHIVE SCRIPTS" "EXIT STATUS" \
              EXAMPLES; do
    grep -q -- "$text" <<<"$rendered" || fail "the manual page lacks $text"
  done
  for code in 0 1 4 5 14 87; do
    grep -Eq "^ {7}$code( |$)" <<<"$rendered" || fail "the manual page lacks exit status $code"
  done
else
  fail "man -l failed: $(cat "$work/man.err")"
fi

# A package build stages everything below DESTDIR, the entries naming the
# final place and no database touched.
DESTDIR=$work/stage "$cmake" --install "$build" --prefix /usr >/dev/null
grep -qx "Exec=/usr/bin/boxmoor %f" "$work/stage/usr/share/applications/Hollowmere.Arch00.0.desktop" ||
  fail "the staged entry does not name /usr/bin/boxmoor"
[ -x "$work/stage/usr/bin/boxmoor" ] || fail "nothing staged in bin"
[ -e "$work/stage/usr/share/mime/mime.cache" ] && fail "a staged install updated the MIME database"

if [ "$failures" -ne 0 ]; then
  echo "$failures install checks failed" >&2
  exit 1
fi
echo "install checks passed"
