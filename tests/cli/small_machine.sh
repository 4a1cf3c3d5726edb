#!/bin/sh
# Makes a machine of its own in FOLDER, an empty folder that becomes a root: a small RAM disk
# mounted there (C: once a program runs chrooted in it) holding PROGRAM as /bin/PROGRAM with the
# libraries it needs, /proc, an empty folder /volume on which to mount a second volume, and
# /data/Thumbs.db (one byte), what a search of C: finds. Run it in a mount namespace of its own.
#
#   small_machine.sh FOLDER PROGRAM
set -eu
root=$1
program=$2
mount -t tmpfs -o size=256m,mode=0755 tmpfs "$root"
mkdir -p "$root/bin" "$root/proc" "$root/volume" "$root/tmp" "$root/data"
printf x >"$root/data/Thumbs.db"
cp "$program" "$root/bin/"
for library in $(ldd "$program" | grep -o '/[^ ]*'); do
  mkdir -p "$root$(dirname "$library")"
  cp "$library" "$root$library"
done
mount -t proc proc "$root/proc"
