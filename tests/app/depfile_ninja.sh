#!/usr/bin/env bash
# The dependency file of a build, read by the real ninja (deps = gcc), in a
# folder of its own:
#  - after the first build ninja has nothing to do, and what it stored names
#    the script, every folder walked and every file taken in, names with
#    spaces, '#', '$' and ':' included;
#  - touching a taken file (one with such a name as well), adding a file to a
#    walked folder or editing the script makes it build again;
#  - a name ninja cannot read ('&') is said on stderr; the build succeeds;
#  - GNU make reads the same rule.
# The script is no input in build.ninja: only the dependency file names it.
#   depfile_ninja.sh BOXMOOR NINJA
set -euo pipefail
boxmoor=$1 ninja=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work/tmp XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$TMPDIR" "$work/b"
cd "$work/b"

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# UTF-16 LE with its byte-order mark and CR LF, as scripts are written.
write_script() {
  { printf '\xff\xfe'; printf '%s\r\n' "$@" | iconv -f UTF-8 -t UTF-16LE; } > "$work/b/build.Arch00s"
}

mkdir -p "tree/sub dir" "tree/hash#x" "tree/dollar\$y" "tree/co:lon" "tree/plain"
echo one > "tree/a b.txt"
echo two > "tree/sub dir/c#d.txt"
echo three > "tree/hash#x/e\$f.txt"
echo four > "tree/co:lon/g:h.txt"
echo five > "tree/plain/i.txt"
echo six > "tree/plain/back\\ slash.txt"
echo seven > "tree/plain/and&.txt"
write_script '[General]' 'Version=2' 'Packed=out.Arch00' 'NoCRCFile=' \
  '[Folder Include]' 'tree\=Files:True, Folders:True'

cat > build.ninja <<EOF
rule pack
  command = $boxmoor -Config $work/b/build.Arch00s --depfile \$out.d
  depfile = \$out.d
  deps = gcc
build out.Arch00: pack
EOF

first=$("$ninja" 2>&1) || fail "the first build: $first"
echo "$first"
# The target as ninja names it (the command runs in the build folder), so
# that Make and ninja without "deps" match it as well.
deps=$("$ninja" -t deps out.Arch00)
[[ "$deps" == "out.Arch00: #deps "* ]] || fail "no deps stored for out.Arch00: $deps"
grep -q "Warning: not named in the dependency file, which build tools could not read back with this name: $work/b/tree/plain/and&.txt" <<<"$first" ||
  fail "the name with '&' is not said"

up_to_date() {
  local plan
  plan=$("$ninja" -n 2>&1)
  grep -q "no work to do" <<<"$plan"
}
up_to_date || fail "work left right after the build"

stored=$(tail -n +2 <<<"$deps" | sed 's/^    //' | sed '/^$/d' | sort)
expected=$(sort <<EOF
$work/b/build.Arch00s
$work/b/tree
$work/b/tree/a b.txt
$work/b/tree/co:lon
$work/b/tree/co:lon/g:h.txt
$work/b/tree/dollar\$y
$work/b/tree/hash#x
$work/b/tree/hash#x/e\$f.txt
$work/b/tree/plain
$work/b/tree/plain/back\\ slash.txt
$work/b/tree/plain/i.txt
$work/b/tree/sub dir
$work/b/tree/sub dir/c#d.txt
EOF
)
[ "$stored" = "$expected" ] || fail "ninja stored other dependencies:
$stored
expected:
$expected"

# A change on a coarse file system clock could carry the output's own time:
# it is touched again until it is newer.
changed() {
  local tries=0 output=${2:-out.Arch00}
  touch "$1"
  until [ "$1" -nt "$output" ]; do
    tries=$((tries + 1))
    [ "$tries" -lt 1000 ] || fail "$1 never got newer than $output"
    touch "$1"
  done
}

rebuilds_after() {
  local what=$1
  if up_to_date; then
    fail "no rebuild after $what"
  fi
  "$ninja" > /dev/null 2>&1 || fail "the build after $what"
  up_to_date || fail "work left after rebuilding for $what"
}

changed "tree/a b.txt"
rebuilds_after "touching a file"

changed "tree/hash#x/e\$f.txt"
rebuilds_after "touching a file named with # and \$"

changed "tree/co:lon/g:h.txt"
rebuilds_after "touching a file named with :"

echo new > "tree/sub dir/new.txt"
[ "tree/sub dir" -nt out.Arch00 ] || changed "tree/sub dir"
rebuilds_after "adding a file to a walked folder"
deps=$("$ninja" -t deps out.Arch00)
grep -q "^    $work/b/tree/sub dir/new.txt\$" <<<"$deps" ||
  fail "the added file is not among the dependencies"

write_script '[General]' 'Version=2' 'Packed=out.Arch00' \
  '[Folder Include]' 'tree\=Files:True, Folders:True'
[ build.Arch00s -nt out.Arch00 ] || changed build.Arch00s
rebuilds_after "editing the script"

# The same rule read by GNU make, where it is installed: up to date after the
# build, out of date once a file named with ':' or '\ ' changes.
if command -v make > /dev/null; then
  write_script '[General]' 'Version=2' 'Packed=made.Arch00' \
    '[Folder Include]' 'tree\=Files:True, Folders:True'
  mv build.Arch00s made.Arch00s
  printf 'made.Arch00:\n\t%s -Silent -Config %s --depfile made.Arch00.d\n-include made.Arch00.d\n' \
    "$boxmoor" "$work/b/made.Arch00s" > Makefile
  make > /dev/null || fail "the make build"
  make -q || fail "make has work left right after the build"
  for input in "tree/co:lon/g:h.txt" "tree/plain/back\\ slash.txt" "tree/dollar\$y"; do
    changed "$input" made.Arch00
    if make -q; then
      fail "make sees no change after touching $input"
    fi
    make > /dev/null || fail "the make build after touching $input"
    make -q || fail "make has work left after rebuilding for $input"
  done
fi

echo "depfile_ninja: all cases passed"
