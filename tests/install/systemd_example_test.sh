#!/usr/bin/env bash
# Installs the build into a temporary prefix, runs the command line of the example service
# vignetrix-clean@.service on a folder as systemd would, and checks both example units with
# systemd-analyze verify. Exits with 77 (skipped) when systemd-analyze is missing, once the run has
# passed. Usage: systemd_example_test.sh BUILD_DIR
set -euo pipefail
source "$(dirname "$0")/install_common.sh" "$1" systemd
examples=$prefix/share/doc/vignetrix/examples
service=$examples/vignetrix-clean@.service
timer=$examples/vignetrix-clean@.timer
for unit in "$service" "$timer"; do
  [ -s "$unit" ] || fail "not installed: $unit"
done
[ "$failures" -eq 0 ] || exit 1

# The instance's folder, with a blank and an accent: systemd hands it over as one argument.
folder="$work/photos/Mes vacances é"
home=$work/home
mkdir -p "$folder/2024" "$home"
printf 'cache' >"$folder/Thumbs.db"
printf 'cache' >"$folder/2024/THUMBS.DB"
printf 'photo' >"$folder/2024/plage.jpg"

# systemd splits the line into words first, then replaces the specifiers in each word; %S is the
# state folder ($XDG_STATE_HOME), in which StateDirectory= makes the service's own.
state=$home/state
read -ra words <<<"$(sed -n 's/^ExecStart=//p' "$service")"
words=("${words[@]//%f/$folder}")
words=("${words[@]//%S/$state}")
state_folder=$(sed -n 's/^StateDirectory=//p' "$service")
[ -n "$state_folder" ] || fail "the service names no StateDirectory= for its log"
mkdir -p "$state/$state_folder"
[ "${words[0]}" = "$prefix/bin/vignetrix-cli" ] ||
  fail "ExecStart names ${words[0]}, not the installed $prefix/bin/vignetrix-cli"
run() {
  env HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" "${words[@]}" \
    </dev/null >"$work/stdout" 2>"$work/stderr"
}
status=0
run || status=$?
[ "$status" -eq 0 ] || fail "the service's command exited with $status: $(cat "$work/stderr")"
for name in Thumbs.db 2024/THUMBS.DB; do
  expect_trashed "$folder" "$name" "$home/data"
done
[ -e "$folder/2024/plage.jpg" ] || fail "plage.jpg was removed"
grep -q '2 fichiers supprimés' "$work/stderr" || fail "no summary on standard error: $(cat "$work/stderr")"
# The log keeps each file, and where it now is.
log=$state/$state_folder/clean.log
[ "$(grep -c '"outcome":"trashed","trash":"'"$home/data/Trash/files/" "$log" 2>/dev/null)" = 2 ] ||
  fail "the log does not hold the two files trashed: $(cat "$log" 2>&1)"

# Next week the folder is clean: that run must not leave the service failed.
status=0
run || status=$?
success=" 0 $(sed -n 's/^SuccessExitStatus=//p' "$service" | tr '\n' ' ') "
[[ "$success" == *" $status "* ]] ||
  fail "a run that finds nothing exits with $status, which the service counts as a failure"

exit_if_failed
if ! command -v systemd-analyze >/dev/null; then
  echo "systemd-analyze is missing (Debian package systemd): the units were not verified"
  exit 77
fi
instance=$(systemd-escape --path "$folder")
mkdir -m 700 "$work/runtime"
# verify resolves Documentation=man: through man, and loads the instances from the template.
output=$(cd "$examples" && XDG_RUNTIME_DIR=$work/runtime MANPATH=$prefix/share/man \
  systemd-analyze --user verify "./vignetrix-clean@$instance.timer" \
  "./vignetrix-clean@$instance.service" 2>&1) || fail "systemd-analyze verify failed: $output"
[ -z "$output" ] || fail "systemd-analyze verify said: $output"
exit_if_failed
echo "systemd example checks passed"
