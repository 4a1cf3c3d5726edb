#!/usr/bin/env bash
# Start-up of vignetrix-cli against the bare readdir walker, both on an empty folder: what the
# program costs before it has anything to read. Prints the medians, their ratio and what each
# program loads.
set -euo pipefail
bench_root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$bench_root/build}
cmake -S "$bench_root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)" --target bare_walker vignetrix-cli >/dev/null

empty=$(mktemp -d)
trap 'rm -rf "$empty"' EXIT
bare=("$build_dir/bench/bare_walker" "$empty" thumbs.db)
cli=("$build_dir/cli/vignetrix-cli" -f thumbs.db "$empty")
json=$(mktemp)
# Without a shell between runs, and the CLI's "nothing found" exit status is not a failure.
hyperfine --shell=none --ignore-failure --warmup 20 --runs "${RUNS:-300}" --style basic \
  --export-json "$json" --output=null "${bare[*]}" "${cli[*]}" >/dev/null
python3 - "$json" <<'PYTHON'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
reference = results[0]["median"]
for result in results:
    print(f'{result["median"] * 1000:7.2f} ms  {result["median"] / reference:5.2f}x  {result["command"]}')
PYTHON
rm -f "$json"
for program in "${bare[0]}" "${cli[0]}"; do
  echo "$(basename "$program"): $(ldd "$program" | wc -l) shared libraries," \
    "Qt: $(ldd "$program" | grep -o 'libQt6[A-Za-z]*' | sort -u | tr '\n' ' ')"
done
