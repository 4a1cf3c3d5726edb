#!/usr/bin/env bash
# The window's permanent deletion (run offscreen) against "vignetrix-cli -d -y" on the same folder,
# at 40,000 and at 200,000 files, in CPU time. Each run deletes a fresh copy of the folder.
#   deletion: the window's deletion pass against the CLI's deletion (its run with -d -y less its
#             run that only searches)
#   whole:    the window's search and deletion against the CLI's run with -d -y
# A per-file cost that grows with the list shows as a ratio that grows from the first size to the
# second.
set -euo pipefail
source "$(dirname "$0")/standard_tree.sh"
prepare_benchmarks window_deletion vignetrix-cli
export QT_QPA_PLATFORM=offscreen
runs=${RUNS:-3}
work=$(mktemp -d "${DELETION_FOLDER:-/tmp}/vignetrix-deletion.XXXXXX")
trap 'rm -rf "$work"' EXIT
filter="Caches (*.tmp)"

# FOLDER COUNT: COUNT files in folders of 50, as a search of a real tree finds them.
make_folder() {
  python3 - "$1" "$2" <<'PYTHON'
import os, sys
root, count = sys.argv[1], int(sys.argv[2])
for index in range(count):
    folder = os.path.join(root, f"d{index // 50:05d}")
    if index % 50 == 0:
        os.makedirs(folder)
    open(os.path.join(folder, f"cache{index:07d}.tmp"), "w").close()
PYTHON
}

median() { python3 -c 'import sys, statistics; print(statistics.median(float(l) for l in sys.stdin))'; }
cli_cpu() {
  /usr/bin/time -f 'cpu_s %U %S' "$build_dir/cli/vignetrix-cli" "$@" 2>&1 >/dev/null |
    awk '$1 == "cpu_s" { print $2 + $3 }'
}

for count in 40000 200000; do
  window_deletion=() window_whole=() cli_whole=() cli_search=()
  for _ in $(seq "$runs"); do
    make_folder "$work/tree" "$count"
    cli_search+=("$(cli_cpu -f "$filter" "$work/tree")")
    output=$("$build_dir/bench/window_deletion" "$work/tree" "$filter")
    if [ "$(value "$output" left)" != 0 ] || [ "$(value "$output" entries)" != "$count" ]; then
      echo "the window left files: $output" >&2
      exit 1
    fi
    window_deletion+=("$(value "$output" delete_cpu_s)")
    window_whole+=("$(awk -v a="$(value "$output" search_cpu_s)" -v b="$(value "$output" delete_cpu_s)" \
      'BEGIN { print a + b }')")
    rm -rf "$work/tree"
    make_folder "$work/tree" "$count"
    cli_whole+=("$(cli_cpu -d -y -f "$filter" "$work/tree")")
    rm -rf "$work/tree"
  done
  window_deletion_s=$(printf '%s\n' "${window_deletion[@]}" | median)
  window_whole_s=$(printf '%s\n' "${window_whole[@]}" | median)
  cli_whole_s=$(printf '%s\n' "${cli_whole[@]}" | median)
  cli_search_s=$(printf '%s\n' "${cli_search[@]}" | median)
  cli_deletion_s=$(awk -v a="$cli_whole_s" -v b="$cli_search_s" 'BEGIN { print a - b }')
  printf '%s files: deletion CPU window %s s, vignetrix-cli %s s: ratio %s (target <= 1.5)\n' \
    "$count" "$window_deletion_s" "$cli_deletion_s" "$(ratio "$window_deletion_s" "$cli_deletion_s")"
  printf '%s files: search and deletion CPU window %s s, vignetrix-cli -d -y %s s: ratio %s\n' \
    "$count" "$window_whole_s" "$cli_whole_s" "$(ratio "$window_whole_s" "$cli_whole_s")"
done
