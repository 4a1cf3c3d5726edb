#!/usr/bin/env bash
# Start-up of vignetrix-cli against the bare readdir walker, both on an empty folder: what the
# program costs before it has anything to read. Prints the medians, their ratio and what each
# program loads.
set -euo pipefail
source "$(dirname "$0")/standard_tree.sh"
cmake -S "$bench_root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)" --target bare_walker vignetrix-cli >/dev/null

empty=$(mktemp -d)
trap 'rm -rf "$empty"' EXIT
bare=("$build_dir/bench/bare_walker" "$empty" thumbs.db)
cli=("$build_dir/cli/vignetrix-cli" -f thumbs.db "$empty")
# Without a shell between runs, and the CLI's "nothing found" exit status is not a failure.
hyperfine_options=(--shell=none --ignore-failure --warmup 20 --runs "${RUNS:-300}")
compare_commands "${bare[*]}" "${cli[*]}"
for program in "${bare[0]}" "${cli[0]}"; do
  echo "$(basename "$program"): $(ldd "$program" | wc -l) shared libraries," \
    "Qt: $(ldd "$program" | grep -o 'libQt6[A-Za-z]*' | sort -u | tr '\n' ' ')"
done
