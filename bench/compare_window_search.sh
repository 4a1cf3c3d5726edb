#!/usr/bin/env bash
# The window's search (run offscreen) against vignetrix-cli on the standard tree: CPU time for
# "thumbs.db" and for every file ("*"), memory per listed entry, the worst gap between two moments
# at which the window can see Escape, and the per-entry cost of the list commands on a short and
# a long list (equal costs mean linear commands).
set -euo pipefail
source "$(dirname "$0")/standard_tree.sh"
prepare_benchmarks make_tree window_search vignetrix-cli
export QT_QPA_PLATFORM=offscreen
runs=${RUNS:-3}

# The median of the runs' lines "key value" for each key, plus the user+system CPU seconds and
# the peak memory in KiB of the whole process ("cpu_s", "peak_kib").
window_run() {
  for _ in $(seq "$runs"); do
    /usr/bin/time -f 'cpu_s %U %S\npeak_kib %M' "$build_dir/bench/window_search" "$tree" "$1" \
      2>&1 | awk '$1 == "cpu_s" { print "cpu_s", $2 + $3; next } NF == 2 { print }'
  done | median_by_key
}

cli_run() {
  for _ in $(seq "$runs"); do
    /usr/bin/time -f 'cpu_s %U %S\npeak_kib %M' "$build_dir/cli/vignetrix-cli" -f "$1" "$tree" \
      2>&1 >/dev/null | awk '$1 == "cpu_s" { print "cpu_s", $2 + $3; next } $1 == "peak_kib"'
  done | median_by_key
}

median_by_key() {
  python3 -c '
import sys, statistics
values = {}
for line in sys.stdin:
    key, value = line.split()
    values.setdefault(key, []).append(float(value))
for key, list_ in values.items():
    print(key, statistics.median(list_))
'
}

per_entry_ns() { awk -v ms="$1" -v n="$2" 'BEGIN { printf "%.0f", ms * 1e6 / n }'; }

thumbs_window=$(window_run "Vignettes Windows (thumbs.db)")
thumbs_cli=$(cli_run "Vignettes Windows (thumbs.db)")
all_window=$(window_run "Tout (*)")
all_cli=$(cli_run "Tout (*)")

thumbs_entries=$(value "$thumbs_window" entries)
all_entries=$(value "$all_window" entries)
echo "standard tree: $tree"
printf '"thumbs.db": %s entries; window search CPU %s s, vignetrix-cli %s s: ratio %s (target <= 1.5)\n' \
  "$thumbs_entries" "$(value "$thumbs_window" search_cpu_s)" "$(value "$thumbs_cli" cpu_s)" \
  "$(ratio "$(value "$thumbs_window" search_cpu_s)" "$(value "$thumbs_cli" cpu_s)")"
printf '"*": %s entries; window search CPU %s s, vignetrix-cli %s s: ratio %s (target <= 2.5)\n' \
  "$all_entries" "$(value "$all_window" search_cpu_s)" "$(value "$all_cli" cpu_s)" \
  "$(ratio "$(value "$all_window" search_cpu_s)" "$(value "$all_cli" cpu_s)")"
per_entry_bytes() {
  awk -v a="$(value "$all_window" "$1")" -v b="$(value "$thumbs_window" "$1")" \
    -v n="$all_entries" -v m="$thumbs_entries" 'BEGIN { printf "%.0f", (a - b) * 1024 / (n - m) }'
}
printf 'memory per listed entry: %s bytes (peak %s KiB with "*", %s KiB with "thumbs.db", at the end of the search; target <= 250)\n' \
  "$(per_entry_bytes search_peak_kib)" "$(value "$all_window" search_peak_kib)" \
  "$(value "$thumbs_window" search_peak_kib)"
printf 'with the deletion pass, which works on a copy of the entries: %s bytes per entry (peak %s KiB with "*")\n' \
  "$(per_entry_bytes peak_kib)" "$(value "$all_window" peak_kib)"
printf 'worst gap between two event passes: %s ms, %s ms of it CPU ("thumbs.db"); %s ms, %s ms of it CPU ("*")\n' \
  "$(value "$thumbs_window" worst_pump_gap_ms)" "$(value "$thumbs_window" worst_pump_gap_cpu_ms)" \
  "$(value "$all_window" worst_pump_gap_ms)" "$(value "$all_window" worst_pump_gap_cpu_ms)"
for command in select_all invert delete_pass; do
  short=$(per_entry_ns "$(value "$thumbs_window" "${command}_ms")" "$thumbs_entries")
  long=$(per_entry_ns "$(value "$all_window" "${command}_ms")" "$all_entries")
  printf '%s: %s ns per entry over %s entries, %s ns per entry over %s entries\n' \
    "$command" "$short" "$thumbs_entries" "$long" "$all_entries"
done
