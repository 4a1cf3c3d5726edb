# Sourced by the comparison scripts: builds the benchmark tools and the standard tree once.

bench_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${BUILD_DIR:-$bench_root/build}
tree=${STANDARD_TREE:-/tmp/vignetrix-standard-tree}

install_packages() {
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "$@"
}

# install_missing COMMAND:PACKAGE...: installs from Debian's packages those whose command is missing.
install_missing() {
  local missing=() pair
  for pair in "$@"; do
    command -v "${pair%%:*}" >/dev/null || missing+=("${pair#*:}")
  done
  [ ${#missing[@]} -eq 0 ] || install_packages "${missing[@]}"
}

# build_benchmarks TARGET...: the tools the benchmarks time, and the tools they time them with.
build_benchmarks() {
  install_missing hyperfine:hyperfine python3:python3 /usr/bin/time:time
  cmake -S "$bench_root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build_dir" --parallel "$(nproc)" --target "$@" >/dev/null
}

# prepare_benchmarks TARGET...: as build_benchmarks, with make_tree among them, and the tree.
prepare_benchmarks() {
  build_benchmarks "$@"
  [ -d "$tree" ] || "$build_dir/bench/make_tree" "$tree"
}

# Times the commands side by side and prints each one's median and its ratio to the first. With
# COLD=1 (as root) the page cache is dropped before every run; hyperfine_options, when set, replace
# the warm-up and run counts.
compare_commands() {
  local json prepare=() options=(--warmup 2 --runs "${RUNS:-10}")
  json=$(mktemp)
  [ "${COLD:-0}" = 1 ] && prepare=(--prepare 'sync; echo 3 > /proc/sys/vm/drop_caches')
  [ -n "${hyperfine_options+set}" ] && options=("${hyperfine_options[@]}")
  hyperfine "${options[@]}" --style basic --export-json "$json" \
    --output=null "${prepare[@]}" "$@" >/dev/null
  python3 - "$json" <<'PYTHON'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
reference = results[0]["median"]
for result in results:
    print(f'{result["median"] * 1000:9.2f} ms  {result["median"] / reference:5.2f}x  {result["command"]}')
PYTHON
  rm -f "$json"
}

# value LINES KEY: the value of the line "KEY value" among the lines.
value() { awk -v key="$2" '$1 == key { print $2 }' <<<"$1"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# The peak resident memory of one run, in MiB.
peak_memory() {
  /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1 | awk '{ printf "%.1f MiB", $1 / 1024 }'
}
