#!/usr/bin/env bash
# Runs run.sh from other folders than the checkout, with a stand-in for the window: a build folder
# whose two program targets have nothing to build, and whose app/vignetrix writes down the folder
# it was started in and its arguments. Checks that a folder named relative to the caller reaches
# the program as that folder, and that any other argument goes on as typed.
# Usage: run_script_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$(cd "$1" && pwd)
work=$(mktemp -d /tmp/vignetrix-run-script.XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

mkdir -p "$work/stand-in"
cat >"$work/stand-in/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(StandIn NONE)
add_custom_target(vignetrix)
add_custom_target(vignetrix-cli)
CMAKE
cmake -S "$work/stand-in" -B "$work/build" >/dev/null
mkdir -p "$work/build/app"
cat >"$work/build/app/vignetrix" <<'PROGRAM'
#!/bin/sh
pwd >"$VIGNETRIX_RECORD"
for argument in "$@"; do
  printf '%s\n' "$argument" >>"$VIGNETRIX_RECORD"
done
PROGRAM
chmod +x "$work/build/app/vignetrix"

caller=$work/caller
mkdir -p "$caller/Mes photos/2012" "$caller/Images"

# Runs run.sh from FOLDER with the arguments after "--", and compares the program's folder and
# arguments, one per line, with EXPECTED. Usage: expect_start FOLDER EXPECTED -- ARGUMENT...
expect_start() {
  local folder=$1 expected=$2
  shift 3
  local record=$work/record
  rm -f "$record"
  if ! (cd "$folder" && BUILD_DIR=$work/build VIGNETRIX_RECORD=$record "$source_dir/run.sh" "$@") \
    >"$work/output" 2>&1; then
    fail "run.sh $* failed: $(cat "$work/output")"
    return
  fi
  local started
  started=$(cat "$record" 2>/dev/null || echo "(the program was not started)")
  [ "$started" = "$expected" ] ||
    fail "run.sh $* from $folder started the program as:
$started
instead of:
$expected"
}

expect_start "$caller" "$caller" --
expect_start "$caller" "$caller
$caller" -- .
expect_start "$caller" "$caller
$caller/Mes photos/2012" -- 'Mes photos/2012'
expect_start "$caller/Mes photos" "$caller/Mes photos
$caller/Images" -- ../Images
# A switch, a folder that is not there, an absolute and a DOS path go on unchanged.
expect_start "$caller" "$caller
/noversion
$caller/Images
ailleurs
$work
C:\\DATA" -- /noversion Images ailleurs "$work" 'C:\DATA'

if [ "$failures" -ne 0 ]; then
  echo "$failures failed" >&2
  exit 1
fi
echo "run.sh checks passed"
