# shellcheck shell=bash
# Sourced by the install tests: a scratch folder removed at exit (with the background processes
# named in background_pids), failures counted by fail(), and the build installed into $prefix.
# Usage: source install_common.sh BUILD_DIR NAME
build_dir=$(cd "$1" && pwd)
work=$(mktemp -d "/tmp/vignetrix-$2.XXXXXX")
# Reachable by the unprivileged user some tests run as.
chmod 755 "$work"
background_pids=()
cleanup() {
  local pid
  for pid in "${background_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
exit_if_failed() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures failed" >&2
    exit 1
  fi
}

prefix=$work/prefix
cmake --install "$build_dir" --prefix "$prefix" >/dev/null

# Fails unless FOLDER/NAME left its place for the trash in DATA_HOME, with trash information whose
# Path= ends in /NAME. Usage: expect_trashed FOLDER NAME DATA_HOME
expect_trashed() {
  local folder=$1 name=$2 data=$3
  [ ! -e "$folder/$name" ] || fail "$name is still in place"
  [ -e "$data/Trash/files/${name##*/}" ] || fail "$name is not in the trash"
  grep -q "^Path=.*/${name}$" "$data/Trash/info/${name##*/}.trashinfo" 2>/dev/null ||
    fail "$name has no trash information"
}
