#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each from its seed corpus for SECONDS (default
# 20) seconds. New inputs go to a scratch copy of the corpus; a crash leaves its input in
# build-fuzz/crashes and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
source ./scripts/dependencies.sh
install_dependencies
build_dir=${FUZZ_BUILD_DIR:-build-fuzz}
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -g -O1"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIGNETRIX_FUZZ=ON \
  -DVIGNETRIX_WARNINGS_AS_ERRORS=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" "$@" >/dev/null
# The fuzz targets and what they link, not the programs.
targets=()
for source in tests/fuzz/*_fuzzer.cpp; do
  targets+=(--target "$(basename "$source" .cpp)")
done
cmake --build "$build_dir" --parallel "$(nproc)" "${targets[@]}"
mkdir -p "$build_dir/crashes"
export ASAN_OPTIONS=detect_leaks=0
export QT_QPA_PLATFORM=offscreen
status=0
for source in tests/fuzz/*_fuzzer.cpp; do
  name=$(basename "$source" .cpp)
  fuzzer=$build_dir/tests/fuzz/$name
  corpus=$build_dir/corpus/$name
  mkdir -p "$corpus"
  cp -r tests/fuzz/corpus/"$name"/. "$corpus"/ 2>/dev/null || true
  echo "== $name, $seconds s"
  if ! "$fuzzer" -max_total_time="$seconds" -timeout=10 \
    -artifact_prefix="$build_dir/crashes/$name-" "$corpus" >"$build_dir/$name.log" 2>&1; then
    tail -n 40 "$build_dir/$name.log"
    status=1
  else
    grep -E '^(#[0-9]+\s+DONE|Done)' "$build_dir/$name.log" | tail -n 1 || true
  fi
done
exit "$status"
