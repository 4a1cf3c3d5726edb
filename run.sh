#!/usr/bin/env bash
# Installs what the programs need from Debian's packages, builds vignetrix and vignetrix-cli and
# starts the window in the caller's own folder, passing on the arguments (a folder to open).
# A first build says so at once; any build shows its progress on one line of standard error; a
# run with nothing to build prints nothing. A failed build prints its whole output.
set -euo pipefail
caller_dir=$PWD
source_dir=$(cd "$(dirname "$0")" && pwd)
cd "$source_dir"
source ./scripts/dependencies.sh
log=$(mktemp)
trap 'rm -f "$log"' EXIT

program=$(realpath -m "$build_dir/app/vignetrix")
if [ ! -x "$program" ]; then
  echo "Vignetrix : première compilation, quelques minutes…" >&2
fi
if ! install_dependencies program >"$log"; then
  cat "$log" >&2
  exit 1
fi
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  # The tests and benchmarks are configured by test.sh, with the same compiler flags.
  if ! cmake -S . -B "$build_dir" "${build_flags[@]}" -DBUILD_TESTING=OFF \
    -DVIGNETRIX_BENCHMARKS=OFF >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
  fi
fi

# One line, rewritten as the build goes: the share of the build done.
show_progress() {
  local line shown=
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$log"
    if [[ $line =~ ^\[\ *([0-9]+)%\]\ (Building|Linking) ]]; then
      printf '\rCompilation : %3d %%' "${BASH_REMATCH[1]}" >&2
      shown=1
    fi
  done
  [ -z "$shown" ] || printf '\n' >&2
}

: >"$log"
if ! cmake --build "$build_dir" --parallel "$(nproc)" --target vignetrix vignetrix-cli 2>&1 |
  show_progress; then
  cat "$log" >&2
  exit 1
fi
trap - EXIT
rm -f "$log"

# A folder named relative to the caller's folder is passed as an absolute path; any other
# argument (a switch, an absolute or DOS path) goes on as typed.
arguments=()
for argument in "$@"; do
  if [ -n "$argument" ] && [ "${argument#/}" = "$argument" ] && [ -d "$caller_dir/$argument" ]; then
    argument=$(CDPATH='' cd -- "$caller_dir/$argument" && pwd)
  fi
  arguments+=("$argument")
done
cd "$caller_dir"
exec "$program" "${arguments[@]}"
