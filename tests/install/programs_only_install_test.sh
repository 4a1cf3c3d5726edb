#!/usr/bin/env bash
# Installs from a build folder that holds nothing but what run.sh makes: the configuration run.sh
# writes, then the two programs and the window's volume server (copied from BUILD_DIR rather than
# compiled again). The install must find all it needs, and end with the installation's marker.
# Usage: programs_only_install_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$(cd "$1" && pwd)
built=$(cd "$2" && pwd)
work=$(mktemp -d /tmp/vignetrix-programs-only.XXXXXX)
trap 'rm -rf "$work"' EXIT

# shellcheck source=../../scripts/dependencies.sh
source "$source_dir/scripts/dependencies.sh"
cmake -S "$source_dir" -B "$work/build" "${build_flags[@]}" -DBUILD_TESTING=OFF \
  -DVIGNETRIX_BENCHMARKS=OFF >"$work/configure.log" 2>&1 || {
  cat "$work/configure.log" >&2
  exit 1
}
for program in app/vignetrix app/vignetrix-volume-server cli/vignetrix-cli; do
  mkdir -p "$work/build/$(dirname "$program")"
  cp -p "$built/$program" "$work/build/$program"
done

status=0
cmake --install "$work/build" --prefix "$work/prefix" >"$work/install.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  echo "FAIL: cmake --install after a build of the programs alone exited with $status:" >&2
  tail -n 5 "$work/install.log" >&2
  exit 1
fi
missing=()
for file in bin/vignetrix bin/vignetrix-cli libexec/vignetrix/vignetrix-volume-server \
  share/man/man1/vignetrix.1.gz share/man/man1/vignetrix-cli.1.gz share/doc/vignetrix/changelog.gz \
  share/doc/vignetrix/examples/vignetrix-clean@.service share/vignetrix/installed; do
  [ -s "$work/prefix/$file" ] || missing+=("$file")
done
if [ ${#missing[@]} -ne 0 ]; then
  echo "FAIL: not installed: ${missing[*]}" >&2
  exit 1
fi
echo "install after a build of the programs alone passed"
