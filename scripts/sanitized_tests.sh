#!/usr/bin/env bash
# Builds the whole suite with AddressSanitizer and UndefinedBehaviorSanitizer (g++) and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
source ./scripts/dependencies.sh
install_dependencies
build_dir=${SANITIZED_BUILD_DIR:-build-sanitized}
flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
# Line tables are all a report's stack needs; full debug information only slows the build.
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
  -DVIGNETRIX_WARNINGS_AS_ERRORS=ON -DVIGNETRIX_BENCHMARKS=OFF \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" "$@"
cmake --build "$build_dir" --parallel "$(nproc)"
export ASAN_OPTIONS=detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/leak_suppressions.txt:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$build_dir"
# The installed-tree test packages and installs a build; it says nothing about memory errors.
xvfb-run -a ctest --output-on-failure --timeout 600 --parallel "$(nproc)" --exclude-regex '^InstallTest$'
