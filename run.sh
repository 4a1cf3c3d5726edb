#!/usr/bin/env bash
# Installs what the build needs from Debian's packages, builds Vignetrix and starts it in the
# caller's own folder. Everything the build prints goes to standard error, and only when
# something was built.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")" && pwd)
build_output=$(mktemp)

build() {
  cd "$source_dir"
  source ./scripts/dependencies.sh
  install_dependencies >&2
  build_dir=${BUILD_DIR:-build}
  if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
  cmake --build "$build_dir" --parallel "$(nproc)" --target vignetrix
  echo "$source_dir/$build_dir/app/vignetrix" >"$build_output.program"
}

if ! (build >"$build_output" 2>&1); then
  cat "$build_output" >&2
  rm -f "$build_output"
  exit 1
fi
if grep -qE 'Building|Linking|Configuring|Generating' "$build_output"; then
  cat "$build_output" >&2
fi
program=$(cat "$build_output.program")
rm -f "$build_output" "$build_output.program"
exec "$program" "$@"
