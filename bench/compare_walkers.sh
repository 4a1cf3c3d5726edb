#!/usr/bin/env bash
# The walk through the platform layer against the bare readdir walker, on the standard tree.
set -euo pipefail
source "$(dirname "$0")/standard_tree.sh"
prepare_benchmarks make_tree bare_walker platform_walk

bare="$build_dir/bench/bare_walker $tree thumbs.db"
platform="$build_dir/bench/platform_walk $tree thumbs.db"
compare_commands "$bare" "$platform"
echo "peak memory: bare walker $(peak_memory $bare), platform walk $(peak_memory $platform)"
