#!/usr/bin/env bash
# Installs the build tree given as $1 into a temporary prefix, checks the installed files, validates the
# desktop entry (and the AppStream file when appstreamcli is there), then starts the installed executable
# as a user with empty XDG folders.
#
# The first-start question is a real modal box of the real executable. It is answered the way a person
# would: the program runs on a private Xvfb display and xdotool focuses the box and presses a key. The
# program has no switch or environment variable that skips or answers the question, so what is tested is
# what users get. The second start needs no answer and runs offscreen.
set -euo pipefail
build=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIP: $*" >&2; exit 77; }
for tool in desktop-file-validate xvfb-run xdotool; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed (scripts/test.sh installs it)"
done

work=$(mktemp -d)
program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install"; }

# The installed tree.
must_exist() { [ -e "$prefix/$1" ] || fail "not installed: $1"; }
[ -x "$prefix/bin/verdalo" ] || fail "bin/verdalo is not an executable"
[ -x "$prefix/bin/verdalo-window" ] || fail "bin/verdalo-window is not an executable"
[ ! -e "$prefix/bin/path.ini" ] || fail "a path.ini was installed next to the executable"
[ ! -e "$prefix/bin/Lang" ] || fail "translations were installed next to the executable"
for f in share/verdalo/Lang/Verdalo_ru.qm share/verdalo/Lang/qt_ru.qm share/verdalo/Lang/qtbase_ru.qm \
  share/applications/org.verdalo.Verdalo.desktop share/metainfo/org.verdalo.Verdalo.metainfo.xml \
  share/icons/hicolor/scalable/apps/org.verdalo.Verdalo.svg; do
  must_exist "$f"
done
for size in 16 22 24 32 48 64 128 256; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/org.verdalo.Verdalo.png
  [ -f "$png" ] || fail "no ${size}x${size} icon"
  # Width and height are the big-endian words at bytes 16 and 20 of a PNG.
  dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$dims" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $dims"
done
desktop-file-validate "$prefix/share/applications/org.verdalo.Verdalo.desktop" || fail "desktop entry"
grep -qx 'Exec=verdalo' "$prefix/share/applications/org.verdalo.Verdalo.desktop" || fail "Exec line"
grep -qx 'Icon=org.verdalo.Verdalo' "$prefix/share/applications/org.verdalo.Verdalo.desktop" || fail "Icon line"
if command -v appstreamcli >/dev/null 2>&1; then
  appstreamcli validate --no-net "$prefix/share/metainfo/org.verdalo.Verdalo.metainfo.xml" || fail "metainfo"
else
  echo "appstreamcli is not installed: metainfo not validated"
fi

# Waits up to 30 s for a file to exist.
await_file() {
  for _ in $(seq 150); do
    [ -e "$1" ] && return 0
    sleep 0.2
  done
  return 1
}

# Starts the installed program on a private X display with the XDG folders of $1, presses $2 in the
# first window that appears (the question) and, when $3 is a file, waits for it and ends the program;
# otherwise waits for the program to end. Prints the program's exit status.
first_start() {
  local home=$1 key=$2 await=$3
  XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
      set -u
      "$1" >>"$4" 2>&1 & pid=$!
      win=$(timeout 30 xdotool search --sync --onlyvisible --name "^Verdalo$" | head -n1)
      [ -n "$win" ] || { kill $pid; echo "no window appeared" >&2; exit 90; }
      xdotool windowfocus --sync "$win" key --clearmodifiers "$2"
      if [ -n "$3" ]; then
        for _ in $(seq 150); do [ -e "$3" ] && break; sleep 0.2; done
        kill $pid; wait $pid; echo killed
      else
        wait $pid; echo $?
      fi' first-start "$prefix/bin/verdalo" "$key" "$await" "$work/program.log"
}

# First start, declined: status 1, nothing created.
declined=$work/declined
mkdir -p "$declined"
status=$(first_start "$declined" Escape "") || { cat "$work/program.log"; fail "first start (decline) did not run"; }
[ "$status" = 1 ] || fail "declining the first start gave status $status, not 1"
[ ! -e "$declined/config/verdalo/path.ini" ] || fail "declining wrote a path.ini"
[ ! -e "$declined/data/Verdalo" ] || fail "declining created the data folder"

# First start, accepted: the data folder with Base, the per-user path.ini, and the main window (which
# writes the settings file) appear.
home=$work/home
mkdir -p "$home"
data=$home/data/Verdalo
first_start "$home" Return "$data/Verdalo.ini" >/dev/null || { cat "$work/program.log"; fail "first start (accept) did not run"; }
[ -f "$data/Verdalo.ini" ] || fail "accepting the first start did not reach the main window"
[ -d "$data/Base" ] || fail "no Base folder in $data"
[ -f "$data/Base/Verdalo.db_" ] || fail "no catalogue in $data/Base"
[ "$(cat "$home/config/verdalo/path.ini")" = "$data/" ] || fail "the per-user path.ini does not name $data/"

# Second start: no question; it opens the same folder and reaches the main window again.
rm "$data/Verdalo.ini"
XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data QT_QPA_PLATFORM=offscreen "$prefix/bin/verdalo" &
program_pid=$!
await_file "$data/Verdalo.ini" || fail "the second start did not open $data"
kill -0 "$program_pid" 2>/dev/null || fail "the second start ended"
kill "$program_pid"
wait "$program_pid" 2>/dev/null || true
program_pid=
[ "$(ls "$home/data")" = Verdalo ] || fail "the second start created another folder"
echo "install test passed"
