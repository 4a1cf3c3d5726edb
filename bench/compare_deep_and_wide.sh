#!/usr/bin/env bash
# vignetrix-cli against the bare readdir walker, bfs and find on chains of 1,500, 3,000 and 6,000
# nested folders and on one folder of 200,000 files, each with one Thumbs.db; then how the time of
# vignetrix-cli grows with depth.
set -euo pipefail
source "$(dirname "$0")/standard_tree.sh"
prepare_benchmarks bare_walker vignetrix-cli
command -v bfs >/dev/null || {
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends bfs
}

chain=${DEEP_TREE:-/tmp/vignetrix-deep-chain}
wide=${WIDE_FOLDER:-/tmp/vignetrix-wide-folder}
python3 - "$chain" "$wide" <<'PYTHON'
import os, sys
chain, wide = sys.argv[1], sys.argv[2]
for levels, path in ((3000, chain), (1500, chain + "-1500"), (6000, chain + "-6000")):
    if os.path.isdir(path):
        continue
    os.makedirs(path)
    # One name at a time: the whole path is far longer than the system takes at once.
    here = os.open(path, os.O_RDONLY | os.O_DIRECTORY)
    for _ in range(levels):
        os.mkdir("d", dir_fd=here)
        deeper = os.open("d", os.O_RDONLY | os.O_DIRECTORY, dir_fd=here)
        os.close(here)
        here = deeper
    os.close(os.open("Thumbs.db", os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=here))
    os.close(here)
if not os.path.isdir(wide):
    os.makedirs(wide)
    for index in range(200000):
        open(os.path.join(wide, f"photo-{index:06d}.jpg"), "w").close()
    open(os.path.join(wide, "Thumbs.db"), "w").close()
PYTHON

# The bare walker holds one descriptor per level, as a plain recursive walk does.
ulimit -n "$(ulimit -Hn)"
for folder in "$chain" "$wide"; do
  echo "== $folder"
  compare_commands \
    "$build_dir/bench/bare_walker $folder thumbs.db" \
    "$build_dir/cli/vignetrix-cli -s $folder" \
    "bfs $folder -iname thumbs.db" \
    "find $folder -iname thumbs.db"
done

echo "== depth: vignetrix-cli on 1,500, 3,000 and 6,000 levels"
compare_commands \
  "$build_dir/cli/vignetrix-cli -s $chain-1500" \
  "$build_dir/cli/vignetrix-cli -s $chain" \
  "$build_dir/cli/vignetrix-cli -s $chain-6000"
