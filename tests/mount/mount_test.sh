#!/usr/bin/env bash
# boxmoor --mount against a batch extraction of the same archive: the trees
# alike (diff -r), reads at random offsets alike (dd skip= | cmp, and preads
# out of order on one open file), EIO once the archive file changes, and the
# program ending on fusermount3 -u and on Ctrl+C with the folder unmounted.
set -euo pipefail
program=$1
python=${2:-python3}

skip() {
  echo "skipped: $*"
  exit 77
}
[ -c /dev/fuse ] || skip "no /dev/fuse on this machine"
command -v fusermount3 >/dev/null || skip "no fusermount3 (Debian package fuse3)"
# fusermount3 keeps the mount table there; without it no mount can be undone.
[ -e /etc/mtab ] || skip "no /etc/mtab, which fusermount3 needs to unmount"

work=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    fusermount3 -u "$work/m" 2>/dev/null || kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

mounted() { grep -q " $work/m fuse" /proc/mounts; }

# Mounts in the background and waits until the folder shows the archive.
mount_archive() {
  "$program" --mount "$work/built.Arch00" "$work/m" 2>"$work/log" &
  pid=$!
  for _ in $(seq 200); do
    mounted && return 0
    if ! kill -0 "$pid" 2>/dev/null; then
      cat "$work/log" >&2
      grep -q "cannot mount" "$work/log" && skip "this machine refuses FUSE mounts"
      echo "the mount ended before it showed" >&2
      exit 1
    fi
    sleep 0.05
  done
  echo "the folder never showed the archive" >&2
  exit 1
}

ends_unmounted() {
  local status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || { echo "the mount ended with $status" >&2; exit 1; }
  if mounted; then echo "still mounted" >&2; exit 1; fi
}

# A tree with a large stored file, a large compressed one, small and empty
# files, and a deep folder.
tree=$work/tree
mkdir -p "$tree/data/deep/er/still" "$tree/media" "$work/m" "$work/x"
head -c 3000000 /dev/urandom >"$tree/media/noise.bin"
(yes "the quick brown fox jumps over the lazy dog $RANDOM" || true) | head -c 6000000 >"$tree/data/text.txt"
head -c 200000 /dev/urandom | base64 >"$tree/data/deep/er/still/mixed.txt"
: >"$tree/data/empty.txt"
echo small >"$tree/data/deep/small.txt"
{
  printf '\xff\xfe'
  sed 's/$/\r/' <<'SCRIPT' | iconv -f UTF-8 -t UTF-16LE
[General]
Version=2
Packed=../built.Arch00
Default Extension Include=True
Level=6
[Folder Include]
data\=Files:True, Folders:True
media\=Files:True, Folders:True
[Extension Level]
bin=0
SCRIPT
} >"$tree/build.Arch00s"
"$program" -Silent -Config "$tree/build.Arch00s"
"$program" -Silent -Decompress "$work/x" "$work/built.Arch00"

status=0
"$program" --mount "$work/missing.Arch00" "$work/m" 2>"$work/log" || status=$?
[ "$status" -eq 1 ] && grep -q "missing.Arch00: No such file" "$work/log" ||
  { echo "a missing archive: status $status, $(cat "$work/log")" >&2; exit 1; }

mount_archive
diff -r "$work/m" "$work/x"

for file in media/noise.bin data/text.txt data/deep/er/still/mixed.txt; do
  size=$(stat -c %s "$work/x/$file")
  for _ in $(seq 15); do
    skip_bytes=$(((RANDOM * 32768 + RANDOM) % size))
    count=$((RANDOM % 300000 + 1))
    cmp <(dd if="$work/m/$file" iflag=skip_bytes,count_bytes skip="$skip_bytes" count="$count" \
            bs=65536 status=none) \
        <(dd if="$work/x/$file" iflag=skip_bytes,count_bytes skip="$skip_bytes" count="$count" \
            bs=65536 status=none)
  done
done

# Out of order on one open file, then a change of the archive file.
"$python" - "$work" <<'PY'
import errno, os, random, sys
work = sys.argv[1]
rng = random.Random(3)
for name in ["data/text.txt", "media/noise.bin"]:
    mounted = os.open(f"{work}/m/{name}", os.O_RDONLY)
    extracted = os.open(f"{work}/x/{name}", os.O_RDONLY)
    size = os.fstat(extracted).st_size
    assert os.fstat(mounted).st_size == size
    for _ in range(150):
        at, count = rng.randrange(size), rng.randrange(1, 200_000)
        assert os.pread(mounted, count, at) == os.pread(extracted, count, at), (name, at, count)
    os.close(extracted)
    os.close(mounted)
held = os.open(f"{work}/m/data/text.txt", os.O_RDONLY)
os.utime(f"{work}/built.Arch00")
for attempt in (lambda: os.pread(held, 4096, 10_000_000 % 5_000_000),
                lambda: os.open(f"{work}/m/data/deep/small.txt", os.O_RDONLY)):
    try:
        attempt()
    except OSError as error:
        assert error.errno == errno.EIO, error
    else:
        raise AssertionError("a read of the changed archive went through")
PY
fusermount3 -u "$work/m"
ends_unmounted

# With job control the mount runs as from a terminal: a shell script's
# background jobs would otherwise ignore SIGINT, which libfuse respects.
set -m
mount_archive
kill -INT "$pid"
ends_unmounted
echo "mount: trees alike, random reads alike, EIO after a change, unmounted both ways"
