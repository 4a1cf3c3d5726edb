#!/usr/bin/env bash
# Builds the tests of the read-ahead walk and of the command line on a share with ThreadSanitizer
# (g++) and runs them: the walk's readers, and a walk on the share model stopped by Ctrl+C while a
# call hangs. Not run by CI: it is a build of its own, minutes long for these few targets.
set -euo pipefail
cd "$(dirname "$0")/.."
source ./scripts/dependencies.sh
install_dependencies
build_dir=${THREAD_SANITIZED_BUILD_DIR:-build-tsan}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIGNETRIX_WARNINGS_AS_ERRORS=ON \
  -DVIGNETRIX_BENCHMARKS=OFF -DBUILD_TESTING=ON -DCMAKE_CXX_FLAGS=-fsanitize=thread \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread "$@"
cmake --build "$build_dir" --parallel "$(nproc)" --target core_folder_read_ahead_test cli_share_walk_test
# A report ends the program that makes it, the command line run by a test too: its exit status
# fails the test.
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
"$build_dir/tests/core_folder_read_ahead_test"
"$build_dir/tests/cli_share_walk_test"
