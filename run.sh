#!/usr/bin/env bash
# Installs what the build needs from Debian's packages, builds Vignetrix and starts it.
set -euo pipefail
cd "$(dirname "$0")"
source ./scripts/dependencies.sh
prepare_build
cmake --build "$build_dir" --parallel "$(nproc)" --target vignetrix-cli
exec "$build_dir/cli/vignetrix-cli" "$@"
