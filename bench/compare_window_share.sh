#!/usr/bin/env bash
# The window on the modelled network share (bench/share_model.sh), one run each:
# - its search (bench/window_search, the real window offscreen, timed from the command to the
#   summary) against vignetrix-cli -s (the whole process) at 0.5 ms and 2 ms per call, as a
#   ratio, with the window's results checked identical and in the same order as the CLI's;
# - with a folder that never answers, the real program in a real window under Xvfb, keys sent
#   through the X server's test extension, read through AT-SPI (bench/window_share_hang.py):
#   Escape to the question, "Oui" (by Alt+O and by Return) to the summary, Ctrl+Q and the close
#   button to the end of the process.
# As root: mounting the share model needs it.
set -euo pipefail
source "$(dirname "$0")/standard_tree.sh"
source "$(dirname "$0")/share_model.sh"
build_benchmarks window_search vignetrix vignetrix-cli latency_share
install_missing fusermount3:fuse3 xvfb-run:xvfb xauth:xauth xdotool:xdotool \
  dbus-run-session:dbus-daemon /usr/libexec/at-spi-bus-launcher:at-spi2-core
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || install_packages python3-pyatspi
make_share_tree

cli="$build_dir/cli/vignetrix-cli"
work=$(mktemp -d)
trap 'remove_share_mount; rm -rf "$work"' EXIT

milliseconds_now() { date +%s%N | awk '{ printf "%.1f", $1 / 1e6 }'; }

for delay in 500 2000; do
  mount_share "$delay"
  # The share keeps what it looked up for a second: each walk starts after that.
  sleep 1.5
  start=$(milliseconds_now)
  "$cli" -s "$mount_point" >"$work/cli" 2>/dev/null
  cli_ms=$(awk -v a="$(milliseconds_now)" -v b="$start" 'BEGIN { printf "%.1f", a - b }')
  window=$(QT_QPA_PLATFORM=offscreen "$build_dir/bench/window_search" --search-only \
    --list "$work/window" --wait-ms 1500 "$mount_point" "Vignettes Windows (thumbs.db)")
  unmount_share
  window_ms=$(value "$window" search_wall_ms)
  cut -f2- "$work/cli" >"$work/cli_paths"
  if [ -s "$work/window" ] && cmp -s "$work/cli_paths" "$work/window"; then
    same="identical and in the same order"
  else
    same="DIFFERENT"
  fi
  printf 'share, %s µs per call: window search %s ms, vignetrix-cli -s %s ms: ratio %s (target <= 1.3); %s results, %s\n' \
    "$delay" "$window_ms" "$cli_ms" "$(ratio "$window_ms" "$cli_ms")" "$(wc -l <"$work/window")" "$same"
done

echo "== share, 2000 µs per call, \"Album 00/Event 00\" never answers"
mount_share 2000 --hang "Album 00/Event 00" --ignore-interrupts
mkdir "$work/program"
cp "$build_dir/app/vignetrix" "$build_dir/app/vignetrix-volume-server" "$work/program/"
if ! xvfb-run -a dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately & launcher=$!
  /usr/bin/python3 "$@"; status=$?
  kill $launcher; wait; exit $status' timing "$bench_root/bench/window_share_hang.py" \
  "$work/program/vignetrix" "$mount_point" '\Album 00\Event 00' \
  "$bench_root/tests/ui/main_window/close_window.py" ctrl+q close >"$work/hang" 2>"$work/hang.log"; then
  cat "$work/hang.log" >&2
  exit 1
fi
while read -r closing answer question summary ended; do
  printf 'Escape to the question %4s ms (target <= 200); "Oui" by %-6s to the summary %4s ms (target <= 200); %-6s to the end %4s ms (target <= 1000)\n' \
    "$question" "$answer" "$summary" "$closing" "$ended"
done < <(grep -E '^(ctrl\+q|close) ' "$work/hang")
unmount_share
