#!/usr/bin/env bash
# Checks the smb.conf lines that README.md and vignetrix-cli(1) give to stop thumbnail caches at
# the source: the same snippets in both, each one a share section that testparm reads without an
# unknown parameter, every line of it kept. Exits with 77 (skipped) when testparm is missing.
# Usage: samba_advice_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$(cd "$1" && pwd)
work=$(mktemp -d /tmp/vignetrix-samba.XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The snippets of the README's "Stop them at the source": its indented blocks of "name = value"
# lines, one block per paragraph, separated by an empty line.
readme_snippets() {
  awk '/^## Stop them at the source/ { inside = 1; next }
       /^## / { inside = 0 }
       inside && /^    [a-z][a-z: _]* = / { print substr($0, 5); block = 1; next }
       inside && block { print ""; block = 0 }' "$source_dir/README.md"
}

# The same from the manual page's "À LA SOURCE", its escapes undone.
manual_snippets() {
  awk '/^\.SH À LA SOURCE/ { inside = 1; next }
       /^\.SH / { inside = 0 }
       /^\.RS/ { block = inside; next }
       /^\.RE/ { if (block && printed) print ""; block = 0; printed = 0; next }
       block && /^[a-z][a-z: _]* = / { print; printed = 1 }' "$source_dir/doc/vignetrix-cli.1.in" |
    sed 's/\\-/-/g'
}

readme=$(readme_snippets)
manual=$(manual_snippets)
[ "$(grep -c '^$' <<<"$readme"$'\n')" -eq 2 ] || fail "the README gives no two Samba snippets:
$readme"
[ "$readme" = "$manual" ] || fail "the README and vignetrix-cli(1) give different Samba snippets:
$readme
--- and ---
$manual"

if ! command -v testparm >/dev/null; then
  echo "testparm is missing (Debian package samba-common-bin): the snippets were not checked"
  [ "$failures" -eq 0 ] && exit 77
  exit 1
fi

mkdir -p "$work/share"
snippet=0
while IFS= read -r -d '' block; do
  snippet=$((snippet + 1))
  {
    printf '[global]\n   server role = standalone server\n[photos]\n   path = %s\n' "$work/share"
    sed 's/^/   /' <<<"$block"
  } >"$work/smb.conf"
  output=$(testparm -s --suppress-prompt "$work/smb.conf" 2>"$work/errors") ||
    fail "testparm refused snippet $snippet: $(cat "$work/errors")"
  ! grep -Ei 'unknown|ignoring|error' "$work/errors" ||
    fail "testparm did not take snippet $snippet as it is"
  # testparm prints the share as it read it: every line of the snippet must be there.
  while IFS= read -r line; do
    grep -qix "	$line" <<<"$output" || fail "snippet $snippet: testparm lost \"$line\":
$output"
  done <<<"$block"
done < <(awk -v RS= '{ printf "%s%c", $0, 0 }' <<<"$readme")
[ "$snippet" -eq 2 ] || fail "checked $snippet snippets instead of 2"

if [ "$failures" -ne 0 ]; then
  echo "$failures failed" >&2
  exit 1
fi
echo "Samba snippets checked"
