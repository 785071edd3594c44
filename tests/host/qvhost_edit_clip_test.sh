#!/usr/bin/env bash
# scripts/qvhost edit over clips as users meet it: a video (one whose
# container has no frame count) and a folder of frames open the editor with
# nothing decoded into the temporary folder, a decoder runs while the editor
# is up and none is left after; a command line without the clip, the show
# or a readable video, and a decoder that gives no frames, end with status 2
# and one line saying what is wrong.
#   qvhost_edit_clip_test.sh SOURCE BUILD
set -uo pipefail
source=$1 build=$(cd "$2" && pwd -P)
work="$build/qvhost_edit_clip_test"
rm -rf "$work"
mkdir -p "$work"
plugin="$build/bin/Quorvantile.avx"
qvhost="$source/scripts/qvhost"
source "$source/tests/host/default_settings.sh"
use_default_settings "$build"
export WINEPREFIX="$build/wineprefix"
# The display has no window manager: Wine frames the window itself.
"$source/cmake/wine-run" reg add 'HKCU\Software\Wine\AppDefaults\qvhost.exe\X11 Driver' \
  /v Managed /d N /f >/dev/null 2>&1
failures=0 passes=0
check() {  # WHAT yes|no [DETAIL]
  if [ "$2" = yes ]; then passes=$((passes + 1)); else failures=$((failures + 1)); echo "FAILED: $1 ${3:-}"; fi
}
gen() { ffmpeg -nostdin -v error -y "$@"; }
gen -f lavfi -i testsrc=size=320x240:rate=25 -frames:v 40 -c:v libx264 -preset ultrafast "$work/clip.mkv" || exit 1
mkdir "$work/frames"
gen -f lavfi -i testsrc=size=160x120:rate=25 -frames:v 12 -pix_fmt bgr24 "$work/frames/frame%d.bmp" || exit 1
cp "$source/tests/data/shows/small.qvs" "$work/show.qvs"
wine_temp() { ls -d "$WINEPREFIX"/drive_c/users/*/Temp 2>/dev/null | head -n1; }
decoders() { pgrep -f -- "-i $work/" ; }

# The temporary folders stay as they are: under another TMPDIR Wine would
# start a second server for the same prefix.
temp_folders() { echo "${TMPDIR:-/tmp}" "$(wine_temp)"; }
# Opens the editor on INPUT; once its window is up, records what was written
# to the temporary folders since it started and whether a decoder runs, then
# applies. Sets $status, $window, $tmp_bytes, $frame_files, $decoding.
edit_and_apply() {
  local input=$1
  window="" tmp_bytes="" frame_files="" decoding=""
  touch "$work/started"
  "$qvhost" edit "$plugin" --show "$work/show.qvs" --input "$input" 2>"$work/edit.err" &
  local pid=$!
  # A test that went wrong must not leave the editor waiting; the watch ends
  # with the editor, so that nothing holds the test's output open.
  ( for _ in $(seq 1 900); do kill -0 "$pid" 2>/dev/null || exit 0; sleep 0.1; done; kill "$pid" ) \
    >/dev/null 2>&1 &
  local watchdog=$!
  for _ in $(seq 1 600); do
    window=$(xdotool search --name '^Brindlecot Quorvantile' 2>/dev/null | head -n1)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -n "$window" ]; then
    # shellcheck disable=SC2046
    local written
    written=$(find $(temp_folders) -maxdepth 3 -type f -newer "$work/started" -printf '%s %p\n' 2>/dev/null)
    # Other programs use the folders too: only frames and qvhost's own files count.
    frame_files=$(grep -ci '\.bmp$' <<<"$written")
    tmp_bytes=$(grep -i qvhost <<<"$written" | awk '{ s += $1 } END { print s + 0 }')
    decoders >/dev/null && decoding=yes
    xdotool windowfocus --sync "$window" sleep 0.3 key --clearmodifiers ctrl+q
  fi
  wait "$pid"
  status=$?
  kill "$watchdog" 2>/dev/null
  wait "$watchdog" 2>/dev/null
}

edit_and_apply "$work/clip.mkv"
check "the editor opens over a video" "$([ -n "$window" ] && echo yes || echo no)" "($(cat "$work/edit.err"))"
check "applying gives status 0" "$([ "$status" = 0 ] && echo yes || echo no)" "(status $status: $(cat "$work/edit.err"))"
check "no frame is decoded into a temporary folder" \
  "$([ "${frame_files:-x}" = 0 ] && [ "${tmp_bytes:-0}" -lt 65536 ] && echo yes || echo no)" \
  "($frame_files frame files, $tmp_bytes bytes written)"
check "a decoder of the clip runs while the editor is open" "$([ -n "$decoding" ] && echo yes || echo no)"
for _ in $(seq 1 100); do decoders >/dev/null || break; sleep 0.1; done
check "no decoder is left once the editor has closed" "$(decoders >/dev/null && echo no || echo yes)"
# Reports name the clip they decode: other tests' decoders may be at work.
check "no decoder report is left" \
  "$(grep -qs -- "$work/" "$(wine_temp)"/qvhost-decoder-* && echo no || echo yes)"
check "nothing is said on the way" "$([ -s "$work/edit.err" ] && echo no || echo yes)" "($(cat "$work/edit.err"))"

edit_and_apply "$work/frames"
check "the editor opens over a folder of frames and applies" \
  "$([ -n "$window" ] && [ "$status" = 0 ] && echo yes || echo no)" "(status $status: $(cat "$work/edit.err"))"

# Errors: status 2 and one line saying why, before any window.
expect_error() {  # WHAT TEXT ARGS...
  local what=$1 text=$2
  shift 2
  "$@" >/dev/null 2>"$work/error.txt" </dev/null
  local code=$?
  local lines
  lines=$(tr -d '\r' <"$work/error.txt" | grep -c .)
  check "$what gives status 2" "$([ "$code" = 2 ] && echo yes || echo no)" "(status $code)"
  check "$what is told in one line" "$([ "$lines" = 1 ] && grep -q -- "$text" "$work/error.txt" && echo yes || echo no)" \
    "($(cat "$work/error.txt"))"
}
echo "no video here" >"$work/notes.txt"
expect_error "edit without --input" "needs --input" "$qvhost" edit "$plugin" --show "$work/show.qvs"
expect_error "edit without --show" "needs --show" "$qvhost" edit "$plugin" --input "$work/clip.mkv"
expect_error "edit without the plug-in" "plug-in file first" "$qvhost" edit --show "$work/show.qvs" --input "$work/clip.mkv"
expect_error "a clip that is no video" "cannot read it as video" \
  "$qvhost" edit "$plugin" --show "$work/show.qvs" --input "$work/notes.txt"
winpath() { winepath -w "$1" 2>/dev/null; }
exe=("$source/cmake/wine-run" "$build/bin/qvhost.exe" edit "$(winpath "$plugin")" --show "$(winpath "$work/show.qvs")")
expect_error "qvhost.exe edit without --input" "needs --input" "${exe[@]}"
expect_error "a decoder that cannot be started" "cannot be started" \
  "${exe[@]}" --input "$(winpath "$work/clip.mkv")" --decoder 'Z:\no\such\ffmpeg' --size 320x240 --total 40 --clip-rate 25/1
expect_error "a video without its facts" "needs --size" \
  "${exe[@]}" --input "$(winpath "$work/clip.mkv")" --decoder "$(winpath "$(command -v ffmpeg)")"
expect_error "a cache beyond a 32-bit host" "bad value for --cache" \
  "${exe[@]}" --input "$(winpath "$work/frames")" --cache 4096

for help in "$qvhost edit --help" "${exe[*]:0:2} edit --help"; do
  $help >"$work/out.txt" 2>&1 && grep -q "usage:.*edit PLUGIN" "$work/out.txt" && check "$help" yes ||
    check "$help" no
done

echo "$passes passed, $failures failed"
[ "$failures" = 0 ]
