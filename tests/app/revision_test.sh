#!/usr/bin/env bash
# The build's revision header: what it says in a repository (clean, changed,
# a new commit, a tag) and outside one, that an unchanged revision leaves the
# file untouched (so nothing recompiles), that a packager's text with quotes
# still compiles, and that the program built here shows its own header.
#   revision_test.sh CMAKE SCRIPT CXX BOXMOOR HEADER
set -euo pipefail
cmake=$1 script=$2 cxx=$3 boxmoor=$4 built_header=$5

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
repo=$work/repo
header=$work/Revision.h
failures=0

git_in() { git -C "$repo" -c user.name=Test -c user.email=test@example.invalid "$@"; }
write_header() { "$cmake" -DSOURCE_DIR="$repo" -DOUTPUT="$header" "$@" -P "$script"; }
revision_of() { sed -n 's/^#define BOXMOOR_BUILD_STRING "\(.*\)"$/\1/p' "$1"; }

# Checks that the header names revision $2 after case $1.
expect() {
  local got
  got=$(revision_of "$header")
  if [ "$got" != "$2" ]; then
    echo "FAILED $1: the header names '$got', expected '$2'" >&2
    failures=$((failures + 1))
  fi
}

git=$(command -v git)
mkdir "$repo"
git_in init -q
echo one >"$repo/file.txt"
git_in add file.txt
git_in commit -q -m one
first=$(git_in rev-parse --short HEAD)
write_header -DGIT_EXECUTABLE="$git"
expect "a clean tree" "$first"

touch -d @1000000000 "$header"
write_header -DGIT_EXECUTABLE="$git"
if [ "$(stat -c %Y "$header")" != 1000000000 ]; then
  echo "FAILED an unchanged revision: the header was rewritten" >&2
  failures=$((failures + 1))
fi

echo untracked >"$repo/new.txt"
write_header -DGIT_EXECUTABLE="$git"
expect "an untracked file" "$first"

echo two >"$repo/file.txt"
write_header -DGIT_EXECUTABLE="$git"
expect "a changed tracked file" "$first-dirty"

git_in commit -q -a -m two
second=$(git_in rev-parse --short HEAD)
write_header -DGIT_EXECUTABLE="$git"
expect "a new commit" "$second"

git_in tag -a -m release v1.0
write_header -DGIT_EXECUTABLE="$git"
expect "a tagged commit" "v1.0"

write_header -DGIT_EXECUTABLE=
expect "no git" "local"

rm -rf "$repo/.git"
write_header -DGIT_EXECUTABLE="$git"
expect "a tree outside a repository" "local"

# A packager's text as it stands, quotes and backslashes included.
write_header '-DFIXED=1.0 "nightly" \build'
cat >"$work/show.cpp" <<'CPP'
#include "Revision.h"
#include <cstdio>
int main() { std::puts(BOXMOOR_BUILD_STRING); }
CPP
if "$cxx" -I"$work" -o "$work/show" "$work/show.cpp"; then
  shown=$("$work/show")
  if [ "$shown" != '1.0 "nightly" \build' ]; then
    echo "FAILED a fixed text: it compiled to '$shown'" >&2
    failures=$((failures + 1))
  fi
else
  echo "FAILED a fixed text: the header does not compile" >&2
  failures=$((failures + 1))
fi

# The program shows the revision of the header it was built with.
expected=$(revision_of "$built_header")
line=$(env -u DISPLAY -u WAYLAND_DISPLAY "$boxmoor" --version | sed -n 2p)
if [ -z "$expected" ] || [[ "$line" != "Version: "*" - $expected" ]]; then
  echo "FAILED the program's version line: '$line', expected the revision '$expected'" >&2
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "revision: all cases passed"
exit "$((failures > 0))"
