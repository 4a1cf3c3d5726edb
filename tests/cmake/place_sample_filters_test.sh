#!/usr/bin/env bash
# The sample filters beside the built programs: put where a program has none, never over a filters
# file of the user's, following the sample while nobody changed the copy. Then the built programs
# themselves: each has a filters file beside it, which the command-line program lists.
# Usage: place_sample_filters_test.sh CMAKE SOURCE_DIR WINDOW_FOLDER CLI_FOLDER
set -euo pipefail
cmake=$1 source_dir=$2 window_folder=$3 cli_folder=$4
script=$source_dir/cmake/PlaceSampleFilters.cmake
work=$(mktemp -d /tmp/vignetrix-sample-filters.XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

printf '[Filtres]\nAncien=old.db\n' >"$work/old-sample.ini"
printf '[Filtres]\nNouveau=new.db\n' >"$work/new-sample.ini"
printf '[Filtres]\nMien=mine.db\n' >"$work/mine.ini"
place() {
  "$cmake" -D SAMPLE="$work/$1" -D FOLDER="$work/program" -D RECORD="$work/record/program.ini" \
    -P "$script"
}
# Each case: how the folder is before the build, the sample the build places, and what the
# program's filters file must then hold.
run_case() {
  local name=$1 before=$2 sample=$3 expected=$4
  rm -rf "$work/program" "$work/record"
  mkdir -p "$work/program"
  case $before in
    none) ;;
    mine) cp "$work/mine.ini" "$work/program/Vignetrix.ini" ;;
    placed) place old-sample.ini ;;
    placed-then-edited)
      place old-sample.ini
      cp "$work/mine.ini" "$work/program/Vignetrix.ini"
      ;;
    placed-then-removed)
      place old-sample.ini
      rm "$work/program/Vignetrix.ini"
      ;;
    linked) ln -s "$work/mine.ini" "$work/program/Vignetrix.ini" ;;
  esac
  place "$sample" || fail "$name: the script failed"
  cmp -s "$work/program/Vignetrix.ini" "$work/$expected" ||
    fail "$name: the program's filters file is not $expected"
}
run_case "no filters file" none new-sample.ini new-sample.ini
run_case "the user's own file" mine new-sample.ini mine.ini
run_case "a placed sample nobody changed" placed new-sample.ini new-sample.ini
run_case "a placed sample the user changed" placed-then-edited new-sample.ini mine.ini
run_case "a placed sample the user removed" placed-then-removed new-sample.ini new-sample.ini
run_case "a link of the user's" linked new-sample.ini mine.ini
[ -L "$work/program/Vignetrix.ini" ] || fail "the user's link was replaced"

for folder in "$window_folder" "$cli_folder"; do
  [ -s "$folder/Vignetrix.ini" ] || fail "no filters file beside the program built in $folder"
done
if [ ! -e "$cli_folder/Vignetrix.ini" ]; then
  :
elif cmp -s "$cli_folder/Vignetrix.ini" "$source_dir/resources/Vignetrix.ini"; then
  "$cli_folder/vignetrix-cli" --list-filters | grep -qx 'Vignettes Windows Media Center (ehthumbs.db)' ||
    fail "the built vignetrix-cli does not list the sample filters"
else
  echo "the filters file beside the built vignetrix-cli is the user's: its listing is not checked"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failed" >&2
  exit 1
fi
echo "sample filters checks passed"
