#!/usr/bin/env bash
# vignetrix-cli against fd -j16, bfs and find on a modelled network share (the latency_share FUSE
# view, every metadata call delayed 0.5 ms then 2 ms) over 1,200 folders of 12 photos with a
# Thumbs.db in half of them, then 1 ms per call with nothing kept by the kernel's caches (-u
# against -s), and on the standard tree with a warm and a cold page cache. Ratios are to fd -j16,
# one run each. Then a share whose server never answers, as sshfs or rclone once
# the network is gone (bench/share_hang_end.py): how soon each program ends when that share is
# mounted beside the folder it searches, and when the server goes away in the middle of a search
# of the share, after one Ctrl+C and after two. As root: mounting and dropping the page cache need
# it.
set -euo pipefail
source "$(dirname "$0")/standard_tree.sh"
source "$(dirname "$0")/share_model.sh"
prepare_benchmarks make_tree bare_walker vignetrix-cli latency_share
install_missing bfs:bfs fdfind:fd-find fusermount3:fuse3
make_share_tree

cli="$build_dir/cli/vignetrix-cli"
counts=$(mktemp)
trap 'remove_share_mount; rm -f "$counts"' EXIT

# The calls one walk makes, per folder, each on a share of its own so that no cache is shared.
calls_per_folder() {
  mount_share 500 --count-file "$counts"
  "$@" >/dev/null
  unmount_share
  python3 - "$counts" "$(find "$share_tree" -type d | wc -l)" <<'PYTHON'
import sys
counts = dict(line.split() for line in open(sys.argv[1]))
folders = int(sys.argv[2])
metadata = sum(int(count) for kind, count in counts.items() if kind not in ("forget", "read"))
print(f"{metadata / folders:5.2f} calls per folder  "
      + " ".join(f"{kind} {count}" for kind, count in counts.items() if count != "0"))
PYTHON
}

# What the share gives must be what the folder itself gives, in the same order.
mount_share 0
"$cli" -s "$share_tree" >"$counts.local"
"$cli" -s "$mount_point" >"$counts.share"
unmount_share
python3 - "$counts.local" "$counts.share" "$(basename "$share_tree")" <<'PYTHON'
import sys
def below_root(path, marker):
    return [line.split(marker, 1)[1] for line in open(path)]
local = below_root(sys.argv[1], sys.argv[3] + "\\")
share = below_root(sys.argv[2], ":\\")
same = local == share and len(local) > 0
print(f"share and local folder: {len(share)} and {len(local)} results,",
      "identical and in the same order" if same else "DIFFERENT")
PYTHON
rm -f "$counts.local" "$counts.share"

for delay in 500 2000; do
  echo "== share, $delay µs per call"
  mount_share "$delay"
  # The share keeps what it looked up for a second: each walk starts after that.
  hyperfine_options=(--runs 1 --warmup 0 --prepare 'sleep 1.5')
  compare_commands \
    "fdfind -j16 -u -i '^thumbs\\.db\$' $mount_point" \
    "$cli -s $mount_point" \
    "bfs $mount_point -iname thumbs.db" \
    "find $mount_point -iname thumbs.db"
  unmount_share
done

echo "== share without client cache (as sshfs -o cache=no), 1000 µs per call"
mount_share 1000 --no-cache
hyperfine_options=(--runs 3 --warmup 1)
compare_commands \
  "fdfind -j16 -u -i '^thumbs\\.db\$' $mount_point" \
  "$cli -u $mount_point" \
  "$cli -s $mount_point"
unmount_share

echo "== share, calls per folder"
echo "vignetrix-cli: $(calls_per_folder "$cli" -s "$mount_point")"
echo "find:          $(calls_per_folder find "$mount_point" -iname thumbs.db)"

echo "== a share whose server never answers, mounted beside the folder searched"
mount_share 0 --hang . --ignore-interrupts
for command in "$cli -s $share_tree" "$cli -u $share_tree" "find $share_tree -iname thumbs.db" \
  "fdfind -j16 -u -i ^thumbs\.db\$ $share_tree"; do
  python3 "$bench_root/bench/share_hang_end.py" beside "$mount_point" $command
done
unmount_share

echo "== the server goes away in the middle of a search of the share"
for presses in 1 2; do
  for command in "$cli -s $mount_point" "$cli -u $mount_point" \
    "find $mount_point -iname thumbs.db" "fdfind -j16 -u -i ^thumbs\.db\$ $mount_point"; do
    mount_share 2000 --ignore-interrupts
    printf '%s Ctrl+C: ' "$presses"
    python3 "$bench_root/bench/share_hang_end.py" midwalk "$mount_point" "$share_pid" "$presses" \
      $command
    unmount_share
  done
done

for cache in warm cold; do
  echo "== standard tree, $cache page cache"
  hyperfine_options=(--runs 1 --warmup 1)
  [ "$cache" = cold ] && hyperfine_options=(--runs 1 --warmup 0 --prepare 'sync; echo 3 > /proc/sys/vm/drop_caches')
  compare_commands \
    "fdfind -j16 -u -i '^thumbs\\.db\$' $tree" \
    "$cli -s $tree" \
    "$build_dir/bench/bare_walker $tree thumbs.db" \
    "bfs $tree -iname thumbs.db" \
    "find $tree -iname thumbs.db"
done
