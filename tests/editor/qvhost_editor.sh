# What the scripts that drive `qvhost edit` in the virtual display share;
# sourced after setting source_dir and build:
#   editor_test_setup NAME    a clean work folder NAME under the artefacts, the
#                             small show's files and a 12-frame clip in it
#   open_editor SHOW          starts the editor on SHOW over the clip; sets
#                             editor_pid and editor_window (empty when none came up)
#   finish_editor             waits for the editor (at most a minute); sets status
#   edit_with_keys SHOW KEYS [DELAY]
#                             the three, with KEYS typed on the main window
#   check TEXT TEST           says ok or FAILED and counts the failures
qvhost="$source_dir/scripts/qvhost"
plugin="$build/bin/Quorvantile.avx"
qvtool="$source_dir/cmake/wine-run $build/bin/qvtool.exe"
failures=0

check() {
  if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; failures=$((failures + 1)); fi
}

editor_test_setup() {
  work="$build/artefacts/$1"
  rm -rf "$work"
  mkdir -p "$work"
  cd "$work" || exit 1
  export WINEPREFIX="$build/wineprefix"
  # The display has no window manager: Wine frames and maximises the window itself.
  "$source_dir/cmake/wine-run" reg add 'HKCU\Software\Wine\AppDefaults\qvhost.exe\X11 Driver' \
    /v Managed /d N /f >/dev/null 2>&1
  cp "$source_dir"/tests/data/shows/small* .
  ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=320x240:rate=25 -frames:v 12 clip.mkv || exit 1
}

open_editor() {
  "$qvhost" edit "$plugin" --show "$1" --input clip.mkv 2>"$work/edit.err" &
  editor_pid=$!
  editor_window=""
  for _ in $(seq 1 150); do
    editor_window=$(xdotool search --name '^Brindlecot Quorvantile' 2>/dev/null | head -n1)
    [ -n "$editor_window" ] && break
    sleep 0.2
  done
}

finish_editor() {
  # A test that went wrong must not leave the editor waiting; the watchdog's
  # output goes elsewhere, so that a sleep left behind holds nothing open.
  ( sleep 60; kill "$editor_pid" 2>/dev/null ) >/dev/null 2>&1 &
  local watchdog=$!
  wait "$editor_pid"
  status=$?
  kill "$watchdog" 2>/dev/null
}

edit_with_keys() {
  local show=$1 keys=$2 delay=${3:-12}
  open_editor "$show"
  if [ -n "$editor_window" ]; then
    sleep 0.5
    xdotool windowfocus --sync "$editor_window" sleep 0.3 key --clearmodifiers --delay "$delay" $keys
  fi
  finish_editor
}
