#!/usr/bin/env bash
# Sources the bash completion and asks it what a few command lines complete
# to, in a folder of archives, scripts, other files and a subfolder.
set -uo pipefail

completion=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir "sub folder"
touch one.Arch00 TWO.ARCH00 build.Arch00s notes.txt "sub folder/inner.Arch00"

# shellcheck source=/dev/null
source "$completion"
complete -p boxmoor | grep -q -- '-F _boxmoor boxmoor' || { echo "FAIL: not registered"; exit 1; }

failures=0
# Completes the words of $1 (the last one being the word typed) and compares
# the sorted replies with $2 (one per line).
check() {
  read -r -a COMP_WORDS <<<"$1"
  if [[ $1 == *" " ]]; then COMP_WORDS+=(""); fi
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _boxmoor boxmoor "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort)
  if [ "$got" != "$(printf '%b' "$2" | sort)" ]; then
    echo "FAIL: '$1' completes to:"; echo "$got"
    failures=$((failures + 1))
  fi
}

check "boxmoor -D" "-Decompress"
check "boxmoor --" "--test\n--list\n--json\n--mount\n--version\n--help"
check "boxmoor -S" "-Silent"
check "boxmoor " "one.Arch00\nTWO.ARCH00\nsub folder"
check "boxmoor -Config " "build.Arch00s\nsub folder"
check "boxmoor /config b" "build.Arch00s"
check "boxmoor -Decompress " "sub folder"
check "boxmoor -Decompress out o" "one.Arch00"
check "boxmoor --list --json " "one.Arch00\nTWO.ARCH00\nsub folder"
check "boxmoor --mount one.Arch00 " "sub folder"
check "boxmoor -Window " ""

if [ "$failures" -ne 0 ]; then
  echo "$failures completion checks failed"
  exit 1
fi
echo "completion checks passed"
