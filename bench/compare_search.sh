#!/usr/bin/env bash
# The search engine, headless (core over the Linux platform layer), against the bare readdir
# walker and find, on the standard tree: one pattern, then five filter entries at once.
set -euo pipefail
source "$(dirname "$0")/standard_tree.sh"
prepare_benchmarks make_tree bare_walker headless_search

bare="$build_dir/bench/bare_walker $tree thumbs.db"
search="$build_dir/bench/headless_search $tree"
all_filters="$build_dir/bench/headless_search --all-filters $tree"
find="find $tree -iname thumbs.db -printf '%s %p\n'"
compare_commands "$bare" "$search" "$all_filters" "$find"
echo "peak memory: bare walker $(peak_memory $bare), search $(peak_memory $search)," \
  "all filters $(peak_memory $all_filters)"
