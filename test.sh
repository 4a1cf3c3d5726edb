#!/usr/bin/env bash
# Installs what the build needs from Debian's packages, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source ./scripts/dependencies.sh
prepare_build -DVIGNETRIX_WARNINGS_AS_ERRORS=ON
cmake --build "$build_dir" --parallel "$(nproc)"
cd "$build_dir"
xvfb-run -a ctest --output-on-failure --timeout 300 --parallel "$(nproc)"
