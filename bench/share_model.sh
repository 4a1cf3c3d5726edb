# Sourced after standard_tree.sh by the share benchmarks: the share tree (1,200 folders of 12
# photos with a Thumbs.db in half of them, made once) and the share model (latency_share) mounted
# over it at mount_point. The caller's exit trap calls remove_share_mount.

# The calling script runs again in a mount namespace of its own: a share left without answers
# never reaches the other programs of the machine.
if [ -z "${VIGNETRIX_PRIVATE_MOUNTS:-}" ]; then
  VIGNETRIX_PRIVATE_MOUNTS=1 exec unshare --mount --propagation private "$BASH" "$0" "$@"
fi

share_tree=${SHARE_TREE:-/tmp/vignetrix-share-tree}
share_model="$build_dir/tests/share_model/latency_share"
mount_point=$(mktemp -d)

make_share_tree() {
  python3 - "$share_tree" <<'PYTHON'
import os, sys
root = sys.argv[1]
if not os.path.isdir(root):
    for folder in range(1200):
        path = os.path.join(root, f"Album {folder // 30:02d}", f"Event {folder % 30:02d}")
        os.makedirs(path)
        for photo in range(12):
            open(os.path.join(path, f"IMG_{photo:04d}.JPG"), "w").close()
        if folder % 2 == 0:
            open(os.path.join(path, "Thumbs.db" if folder % 4 else "thumbs.DB"), "w").close()
PYTHON
}

# mount_share DELAY_US [LATENCY_SHARE_OPTION]...: every metadata call waits DELAY_US; the options
# are latency_share's (--count-file FILE, --hang FOLDER, --ignore-interrupts). Whether it is
# mounted is read from the mount table: a look at the mount point would wait for good on a share
# that never answers.
mount_share() {
  local delay=$1
  shift
  "$share_model" --delay-us "$delay" "$@" "$share_tree" "$mount_point" &
  share_pid=$!
  until grep -qF " $mount_point " /proc/self/mountinfo; do
    kill -0 "$share_pid" 2>/dev/null || { echo "latency_share did not mount" >&2; return 1; }
    sleep 0.05
  done
}

# Lazily, as a share that went away: a call that never answers does not keep it. libfuse cancels
# its threads as it ends, and one cancelled while it prints to standard error leaves that stream
# locked: a model still there 5 s after its mount went is killed.
unmount_share() {
  # Already gone when a benchmark took it away to free a program caught in it.
  fusermount3 -u -z "$mount_point" 2>/dev/null || true
  local _
  for _ in $(seq 50); do
    kill -0 "$share_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$share_pid" 2>/dev/null; then
    kill -9 "$share_pid"
    wait "$share_pid" || true
  else
    wait "$share_pid"
  fi
}

remove_share_mount() {
  fusermount3 -u -z "$mount_point" 2>/dev/null || true
  rmdir "$mount_point"
}
