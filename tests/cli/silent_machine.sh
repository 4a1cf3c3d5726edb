#!/bin/sh
# Runs a program on a machine of its own whose only volumes are a small RAM disk (its root, C:)
# and a user-space file system of the given type that never answers, mounted at /silent: the
# first call that needs that volume's server waits for good, as on a network share whose server
# went away. Run it in a mount namespace of its own: unshare -m --propagation private.
#
#   silent_machine.sh FOLDER TYPE PROGRAM [ARGUMENT]...
#
# FOLDER, an empty folder, becomes the machine's root; PROGRAM is copied there with the libraries
# it needs and runs as /bin/PROGRAM. The connection to the silent volume stays open in it, unread.
set -eu
root=$1
type=$2
program=$3
shift 3
mount -t tmpfs -o size=256m,mode=0755 tmpfs "$root"
mkdir -p "$root/bin" "$root/proc" "$root/silent" "$root/tmp"
cp "$program" "$root/bin/"
for library in $(ldd "$program" | grep -o '/[^ ]*'); do
  mkdir -p "$root$(dirname "$library")"
  cp "$library" "$root$library"
done
exec 9<>/dev/fuse
mount -i -t "$type" -o fd=9,rootmode=40000,user_id=0,group_id=0,allow_other silent \
  "$root/silent"
mount -t proc proc "$root/proc"
exec chroot "$root" "/bin/$(basename "$program")" "$@"
