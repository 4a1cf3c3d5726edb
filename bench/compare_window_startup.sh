#!/usr/bin/env bash
# Start-up of the Vignetrix window against an empty QMainWindow, from launch to first paint, each
# started the same way in a real X window (Xvfb). Prints the medians and their ratio.
set -euo pipefail
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a "$0" "$@"
fi
bench_root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$bench_root/build}
cmake -S "$bench_root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)" --target window_startup >/dev/null
runs=${RUNS:-15}

measure() {
  local kind=$1
  for _ in $(seq "$runs"); do
    "$build_dir/bench/window_startup" "$kind" "$(date +%s%N)" 2>/dev/null
  done | sort -n | awk '{ times[NR] = $1 } END { print times[int((NR + 1) / 2)] }'
}

export QT_QPA_PLATFORM=xcb
measure empty >/dev/null
empty=$(measure empty)
window=$(measure window)
printf 'first paint, median of %d: empty QMainWindow %s ms, Vignetrix %s ms, ratio %s\n' \
  "$runs" "$empty" "$window" "$(awk -v a="$window" -v b="$empty" 'BEGIN { printf "%.2f", a / b }')"
