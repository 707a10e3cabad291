#!/usr/bin/env bash
# Installs the build into a temporary prefix and uses the library as another
# program would: a C program compiled with what pkg-config says of boxmoor.pc
# and run against the installed library, and the Python module installed by
# pip from the source tree into a virtual environment.
set -euo pipefail
cmake=$1
build=$2
source=$3
python=${4:-python3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PKGSYSTEM_ENABLE_FSYNC=0

prefix=$work/usr
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
libdir=$(find "$prefix" -name 'libboxmoor.so.1' -printf '%h\n' | head -1)
[ -n "$libdir" ] || { echo "no libboxmoor.so.1 installed" >&2; exit 1; }
[ -f "$prefix/include/boxmoor.h" ] || { echo "no boxmoor.h installed" >&2; exit 1; }

cat >"$work/use.c" <<'C'
#include <boxmoor.h>
#include <stdio.h>
#include <string.h>

int main(int argc, char** argv) {
    if (boxmoor_api_version() != BOXMOOR_API_VERSION)
        return 2;
    boxmoor_builder* builder = boxmoor_builder_new();
    if (boxmoor_builder_add_buffer(builder, "\\hello.txt", "hello", 5, 6) != BOXMOOR_OK ||
        boxmoor_builder_save(builder, argv[1], NULL, NULL) != BOXMOOR_OK)
        return 3;
    boxmoor_builder_free(builder);
    boxmoor_archive* archive = boxmoor_archive_new();
    char text[5];
    size_t count = 0;
    if (boxmoor_archive_open(archive, argv[1]) != BOXMOOR_OK ||
        boxmoor_archive_read(archive, "/HELLO.TXT", text, sizeof text, &count) != BOXMOOR_OK ||
        count != 5 || memcmp(text, "hello", 5) != 0)
        return 4;
    if (boxmoor_archive_open(archive, argv[2]) != BOXMOOR_E_INVALIDARG ||
        strstr(boxmoor_archive_error(archive), argv[2]) == NULL)
        return 5;
    boxmoor_archive_free(archive);
    puts("the C program read what it built");
    return argc == 3 ? 0 : 6;
}
C
export PKG_CONFIG_PATH=$libdir/pkgconfig
# shellcheck disable=SC2046
cc -std=c99 -Wall -Werror -o "$work/use" "$work/use.c" $(pkg-config --cflags --libs boxmoor)
LD_LIBRARY_PATH=$libdir "$work/use" "$work/built.Arch00" "$work/missing.Arch00"

if ! "$python" -m venv --system-site-packages "$work/venv" >/dev/null 2>&1; then
  echo "skipped the pip install: $python cannot make a virtual environment"
  exit 0
fi
cp -r "$source/python" "$work/module"
"$work/venv/bin/pip" install --quiet --no-index --no-build-isolation "$work/module"
(cd "$work" && LD_LIBRARY_PATH=$libdir "$work/venv/bin/python" -c '
import boxmoor, sys
with boxmoor.open(sys.argv[1]) as archive:
    assert archive.read("\\hello.txt") == b"hello"
print("the module pip installed read it too")
' "$work/built.Arch00")
