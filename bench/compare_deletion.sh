#!/usr/bin/env bash
# The deletion of 2,000 listed files with the check that each is still the file the search saw,
# against the same deletion without it, for good and to the trash, in one run.
set -euo pipefail
source "$(dirname "$0")/standard_tree.sh"
prepare_benchmarks make_tree deletion_identity
"$build_dir/bench/deletion_identity" "${DELETION_FOLDER:-/tmp}" "${RUNS:-7}"
