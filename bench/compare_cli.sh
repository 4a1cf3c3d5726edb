#!/usr/bin/env bash
# vignetrix-cli against the bare readdir walker and find, on the standard tree.
set -euo pipefail
source "$(dirname "$0")/standard_tree.sh"
prepare_benchmarks make_tree bare_walker vignetrix-cli

bare="$build_dir/bench/bare_walker $tree thumbs.db"
cli="$build_dir/cli/vignetrix-cli -s $tree"
find="find $tree -iname thumbs.db -printf '%s %p\n'"
compare_commands "$bare" "$cli" "$find"
echo "peak memory: bare walker $(peak_memory $bare), vignetrix-cli $(peak_memory $cli)"
