#!/usr/bin/env bash
# Installs what the build and the tests need from Debian's packages, builds everything (reusing
# what run.sh built) and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source ./scripts/dependencies.sh
prepare_build
cmake --build "$build_dir" --parallel "$(nproc)"
cd "$build_dir"
xvfb-run -a ctest --output-on-failure --timeout 300 --parallel "$(nproc)"
