#!/bin/sh
# Time to fill the list view with a folder of 100,000 files of an archive of
# 200,000 files, to its first paint (offscreen), and the peak memory, beside
# a QStandardItemModel holding the same cells; also the document's listing
# alone and 100,000 rows added and removed one notification at a time. Each
# runs in its own process so that the memory figures do not mix.
#   tests/views/bench_list_view.sh [BUILD_DIR]
set -eu
build=${1:-build}
bench=$build/tests/boxmoor_views_bench
archive=$build/tests/views-bench-200k.Arch00
[ -x "$bench" ] || { echo "build the target boxmoor_views_bench in $build first" >&2; exit 1; }
"$bench" "$archive" >/dev/null # builds the archive once
for run in 1 2 3; do
  "$bench" "$archive"
  "$bench" "$archive" --peer
done
# The other modes of the list: icons, small icons, list, tiles.
for mode in 0 2 3 4; do
  "$bench" "$archive" --mode "$mode" | head -n 1
done
