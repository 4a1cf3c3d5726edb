#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks it file by file, validates the desktop
# entry and the metainfo, builds the Debian package and runs lintian on it, and runs the installed
# programs as root and as an unprivileged user. Usage: install_test.sh BUILD_DIR
set -euo pipefail
source "$(dirname "$0")/install_common.sh" "$1" install

application_id=org.example.vignetrix
expected=(
  bin/vignetrix-cli
  share/applications/$application_id.desktop
  share/kio/servicemenus/$application_id.clean.desktop
  share/metainfo/$application_id.metainfo.xml
  share/icons/hicolor/scalable/apps/$application_id.svg
  share/vignetrix/Vignetrix.ini
  share/vignetrix/installed
  share/man/man1/vignetrix-cli.1.gz
  share/doc/vignetrix/README.md
  share/doc/vignetrix/copyright
  share/doc/vignetrix/changelog.gz
  share/doc/vignetrix/examples/vignetrix-clean@.service
  share/doc/vignetrix/examples/vignetrix-clean@.timer
)
for size in 16 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${size}x$size/apps/$application_id.png")
done
# The window finds its volume server in ../libexec/vignetrix from its own folder.
[ ! -e "$build_dir/app/vignetrix" ] ||
  expected+=(bin/vignetrix libexec/vignetrix/vignetrix-volume-server share/man/man1/vignetrix.1.gz)
for file in "${expected[@]}"; do
  [ -s "$prefix/$file" ] || fail "not installed: $file"
done
for program in bin/vignetrix-cli bin/vignetrix libexec/vignetrix/vignetrix-volume-server; do
  [ ! -e "$prefix/$program" ] || [ -x "$prefix/$program" ] || fail "not executable: $program"
done
for size in 16 32 48 64 128 256; do
  png=$prefix/share/icons/hicolor/${size}x$size/apps/$application_id.png
  [ ! -e "$png" ] || file "$png" | grep -q "$size x $size" || fail "$png is not $size x $size"
done

for entry in applications/$application_id.desktop kio/servicemenus/$application_id.clean.desktop; do
  output=$(desktop-file-validate "$prefix/share/$entry" 2>&1) || fail "desktop-file-validate $entry failed"
  [ -z "$output" ] || fail "desktop-file-validate $entry said: $output"
done
grep -qx 'Name\[fr\]=Nettoyer avec Vignetrix' "$prefix/share/kio/servicemenus/$application_id.clean.desktop" ||
  fail "the service menu does not offer \"Nettoyer avec Vignetrix\""
[ -e "$prefix/share/applications/mimeinfo.cache" ] ||
  fail "the install did not update the desktop database of $prefix/share/applications"
# A cleaner never becomes the program that opens folders: on a desktop whose only programs are
# those installed here, its database written afresh, and where nobody chose a default, nothing
# opens a folder.
update-desktop-database -q "$prefix/share/applications"
mkdir -p "$work/desktop/config" "$work/desktop/data"
handlers=$(env PATH="$prefix/bin:$PATH" XDG_DATA_DIRS="$prefix/share" XDG_DATA_HOME="$work/desktop/data" \
  XDG_CONFIG_HOME="$work/desktop/config" XDG_CONFIG_DIRS="$work/desktop/config" \
  gio mime inode/directory 2>&1) || true
! grep -q "$application_id" <<<"$handlers" || fail "Vignetrix opens folders: $handlers"

# The manual pages name the files of this installation, under its prefix.
for page in vignetrix-cli vignetrix; do
  [ -e "$prefix/share/man/man1/$page.1.gz" ] || continue
  text=$(LC_ALL=C MANWIDTH=250 man -l "$prefix/share/man/man1/$page.1.gz" 2>/dev/null)
  grep -qF "$prefix/share/vignetrix/Vignetrix.ini" <<<"$text" ||
    fail "$page(1) does not name the sample filters under $prefix"
  ! grep -qF "/usr/share" <<<"$text" || fail "$page(1) names /usr/share: $(grep -F /usr/share <<<"$text")"
done
appstreamcli validate --no-net "$prefix/share/metainfo/$application_id.metainfo.xml" >/dev/null ||
  fail "appstreamcli validate failed"

(cd "$work" && cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/package" >/dev/null) ||
  fail "cpack failed"
package=$(ls "$work"/package/*.deb 2>/dev/null | head -n 1)
if [ -z "$package" ]; then
  fail "no .deb built"
else
  depends=$(dpkg-deb -f "$package" Depends)
  [ -n "$depends" ] || fail "the package has no dependencies"
  echo "$depends" | grep -q libc6 || fail "the package's dependencies miss libc6: $depends"
  contents=$(dpkg-deb -c "$package")
  grep -q "\./usr/bin/vignetrix-cli$" <<<"$contents" || fail "the package lacks vignetrix-cli"
  for unit in vignetrix-clean@.service vignetrix-clean@.timer; do
    grep -q "\./usr/share/doc/vignetrix/examples/$unit$" <<<"$contents" ||
      fail "the package lacks the example $unit"
  done
  dpkg-deb --fsys-tarfile "$package" | tar -xOf - ./usr/share/man/man1/vignetrix-cli.1.gz \
    >"$work/packaged.1.gz"
  LC_ALL=C MANWIDTH=250 man -l "$work/packaged.1.gz" 2>/dev/null |
    grep -qF /usr/share/vignetrix/Vignetrix.ini ||
    fail "the packaged vignetrix-cli(1) does not name /usr/share/vignetrix/Vignetrix.ini"
  packaged_start=$(dpkg-deb --fsys-tarfile "$package" |
    tar -xOf - ./usr/share/doc/vignetrix/examples/vignetrix-clean@.service | grep '^ExecStart=' || true)
  [[ "$packaged_start" == "ExecStart=/usr/bin/vignetrix-cli "* ]] ||
    fail "the packaged example service does not start /usr/bin/vignetrix-cli: $packaged_start"
  version=$(dpkg-deb -f "$package" Version)
  reported=$("$prefix/bin/vignetrix-cli" --version)
  [ "$reported" = "vignetrix-cli $version" ] ||
    fail "the installed vignetrix-cli says \"$reported\", the package is version $version"
  if [ -x "$prefix/bin/vignetrix" ]; then
    reported=$("$prefix/bin/vignetrix" --version)
    [ "$reported" = "vignetrix $version" ] ||
      fail "the installed vignetrix says \"$reported\", the package is version $version"
  fi
  grep -q "<release version=\"$version\"" "$prefix/share/metainfo/$application_id.metainfo.xml" ||
    fail "the metainfo's release is not the package's version $version"
  echo "package: $(basename "$package"), $(stat -c %s "$package") bytes"
  # Debian's own checker, which must find nothing to say but notes.
  if ! command -v lintian >/dev/null; then
    fail "lintian is missing"
  else
    report=$(lintian --allow-root --no-tag-display-limit "$package" 2>&1 | grep -E '^[EW]: ' || true)
    [ -z "$report" ] || fail "lintian reports:
$report"
  fi
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "not root: the runs as an unprivileged user were skipped"
else
  home=$work/home
  mkdir -p "$home/config" "$home/data" "$home/photos"
  printf 'cache' >"$home/photos/Thumbs.db"
  chown -R nobody "$home"
  as_user() {
    runuser -u nobody -- env HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" "$@"
  }
  as_user "$prefix/bin/vignetrix-cli" -d -r -y "$home/photos" >/dev/null 2>&1 ||
    fail "the installed vignetrix-cli could not trash a file as nobody"
  expect_trashed "$home" photos/Thumbs.db "$home/data"
  [ ! -e "$home/config/Vignetrix" ] || [ -z "$(ls -A "$home/config/Vignetrix")" ] ||
    fail "the command line wrote into the settings folder"

  if [ -x "$prefix/bin/vignetrix" ]; then
    # The server picks a free display and writes its number once it accepts connections.
    Xvfb -displayfd 9 -ac -nolisten tcp -screen 0 1024x768x24 9>"$work/display" 2>/dev/null &
    background_pids+=($!)
    for _ in $(seq 200); do
      [ -s "$work/display" ] && break
      sleep 0.1
    done
    display=:$(head -n 1 "$work/display")
    # Runs the program in a window as the user ("as_user" or "as_root") and closes it with Ctrl+Q;
    # a close that cannot write the options shows an error and does not end the program.
    run_window() {
      local program=$1 runner=${2:-as_user} window
      "$runner" env DISPLAY="$display" QT_QPA_PLATFORM=xcb "$program" >/dev/null 2>&1 &
      local pid=$!
      window=$(DISPLAY=$display timeout 30 xdotool search --sync --onlyvisible --name '^Vignetrix$' | head -n 1)
      DISPLAY=$display xdotool windowfocus --sync "$window" key --clearmodifiers ctrl+q
      timeout 30 tail --pid="$pid" -f /dev/null || fail "$program did not close on Ctrl+Q"
    }
    # Runs the program like run_window, and answers with Return the error its close shows, naming
    # the options file it could not write; fails when no such error is shown.
    run_window_failing_to_save() {
      local program=$1 runner=${2:-as_user} window box=
      "$runner" env DISPLAY="$display" QT_QPA_PLATFORM=xcb "$program" >/dev/null 2>&1 &
      local pid=$!
      window=$(DISPLAY=$display timeout 30 xdotool search --sync --onlyvisible --name '^Vignetrix$' | head -n 1)
      DISPLAY=$display xdotool windowfocus --sync "$window" key --clearmodifiers ctrl+q
      for _ in $(seq 150); do
        box=$(DISPLAY=$display xdotool search --onlyvisible --name '^Vignetrix$' | grep -vx "$window" | head -n 1 || true)
        [ -z "$box" ] || break
        sleep 0.2
      done
      if [ -z "$box" ]; then
        fail "$program showed no error when it could not save its options"
      else
        DISPLAY=$display xdotool windowfocus --sync "$box" key --clearmodifiers Return
      fi
      timeout 30 tail --pid="$pid" -f /dev/null || fail "$program did not close on Ctrl+Q"
    }
    # Root may write beside the installed program, and still keeps its options in its own folder.
    root_home=$work/root
    mkdir -p "$root_home/config"
    as_root() {
      env HOME="$root_home" XDG_CONFIG_HOME="$root_home/config" "$@"
    }
    as_root_without_settings_folder() {
      env HOME="$root_home" XDG_CONFIG_HOME="$root_home/file/config" "$@"
    }
    run_window "$prefix/bin/vignetrix" as_root
    [ -s "$root_home/config/Vignetrix/Vignetrix.cfg" ] ||
      fail "the installed window run by root kept no options in root's settings folder"
    [ ! -e "$prefix/bin/Vignetrix.cfg" ] || fail "the installed window run by root wrote beside itself"

    # Root whose configuration folder cannot be made is told so, and nothing lands beside the
    # installed program for whoever runs it next.
    printf 'x' >"$root_home/file"
    run_window_failing_to_save "$prefix/bin/vignetrix" as_root_without_settings_folder
    [ ! -e "$prefix/bin/Vignetrix.cfg" ] ||
      fail "the installed window run by root without a settings folder wrote beside itself"

    # An options file left beside the installed program (an older version run by root) is not
    # the user's: it is neither read nor written.
    printf '[OPTIONS]\nSplitter=123\n' >"$prefix/bin/Vignetrix.cfg"
    run_window "$prefix/bin/vignetrix"
    [ -s "$home/config/Vignetrix/Vignetrix.cfg" ] ||
      fail "the installed window kept no options in the user's settings folder"
    grep -q 'Splitter=123' "$home/config/Vignetrix/Vignetrix.cfg" &&
      fail "the installed window read the options left beside it"
    rm "$prefix/bin/Vignetrix.cfg"

    # A copy that is not installed, in a folder of root's with root's options file: the user reads
    # it, cannot write it, and is told so at close; nothing goes to the user's settings folder.
    locked=$work/locked
    mkdir -p "$locked"
    cp "$prefix/bin/vignetrix" "$locked/"
    printf '[OPTIONS]\nSplitter=200\n' >"$locked/Vignetrix.cfg"
    rm -f "$home/config/Vignetrix/Vignetrix.cfg"
    run_window_failing_to_save "$locked/vignetrix"
    [ "$(cat "$locked/Vignetrix.cfg")" = "$(printf '[OPTIONS]\nSplitter=200')" ] ||
      fail "the user's close changed root's options file"
    [ ! -e "$home/config/Vignetrix/Vignetrix.cfg" ] ||
      fail "a copy in root's folder with root's options file kept options in the user's folder"

    # The same copy without an options file: the user, who may not make one there, keeps the
    # options in the user's settings folder.
    rm "$locked/Vignetrix.cfg"
    run_window "$locked/vignetrix"
    [ -s "$home/config/Vignetrix/Vignetrix.cfg" ] ||
      fail "a copy in root's folder kept no options in the user's settings folder"

    portable=$home/portable
    mkdir -p "$portable"
    cp "$prefix/bin/vignetrix" "$portable/"
    chown -R nobody "$portable"
    run_window "$portable/vignetrix"
    [ -s "$portable/Vignetrix.cfg" ] || fail "the portable copy kept no options beside itself"
  fi
fi

exit_if_failed
echo "install checks passed"
