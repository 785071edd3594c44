# What the journeys share; sourced after setting source_dir, build and
# compare (the in-process comparer):
#   journey_setup NAME     work folder, the small show's files, a 12-frame
#                          clip of BMP frames, the plug-in's default settings
#                          (those before are put back at the end)
#   journey_open SHOW      qvhost edit on SHOW over the clip at $journey_rate
#                          frames/s (25 unless the journey sets it);
#                          sets main_window, stage_window, timeline_window and
#                          the stage's and timeline's client origins
#   stage_point X Y        the screen point of stage position (X, Y)
#   drag X0 Y0 X1 Y1       a left drag, released once the editor has taken it
#   keys KEYS...           typed on the focused editor window, in order
#   wait_for CONDITION [TENTHS]  polls a shell condition, at most TENTHS/10 s
#   shot NAME              the screen into the artefacts folder
#   applied_state SHOW FRAME PICTURE FIELD...   fields of qvtool show state
#   render_matches SHOW TAG  renders SHOW through the plug-in and compares
#                          every frame with the in-process compose
source "$source_dir/tests/editor/qvhost_editor.sh"
source "$source_dir/tests/host/default_settings.sh"
clip_frames=12
shots="$build/artefacts/journeys"

journey_setup() {
  editor_test_setup "journeys/$1"
  journey_name=$1
  mkdir clip
  ffmpeg -nostdin -v error -f lavfi -i testsrc=size=320x240:rate=25 -frames:v $clip_frames -pix_fmt bgr24 \
    clip/in%03d.bmp || exit 1
  use_default_settings "$build"
  # Subshells that end by a signal run the EXIT trap too: only this shell
  # puts the settings back.
  local restore
  restore=$(trap -p EXIT | sed "s/^trap -- '\(.*\)' EXIT$/\1/")
  trap '[ "$BASHPID" = "$$" ] && { '"$restore"'; }' EXIT
  zoom=1
  stage_width=640
  journey_started=$SECONDS
  journey_rate=25
}

journey_took() { echo "journey $journey_name took $((SECONDS - journey_started)) s"; }

winpath() { winepath -w "$1" 2>/dev/null; }

wait_for() {
  local tenths=${2:-100}
  for _ in $(seq 1 "$tenths"); do
    eval "$1" && return 0
    sleep 0.1
  done
  eval "$1"
}

# The editor's two unnamed windows: the stage below the menu, the timeline
# at the bottom. Wine frames them with a 1-pixel border and 18-pixel scroll
# bars, so the client area starts one pixel in and is 20 pixels smaller.
find_panels() {
  stage_window="" timeline_window=""
  local id
  for id in $(xdotool search --onlyvisible --name '^$' 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$id")"
    [ "$WIDTH" -ge 1280 ] && continue
    if [ "$Y" -lt 100 ] && [ "$WIDTH" -gt 400 ]; then
      stage_window=$id stage_x=$((X + 1)) stage_y=$((Y + 1)) stage_cw=$((WIDTH - 20)) stage_ch=$((HEIGHT - 20))
    elif [ "$Y" -gt 700 ]; then
      timeline_window=$id timeline_left=$X timeline_x=$((X + 1)) timeline_y=$((Y + 1)) timeline_h=$HEIGHT
    fi
  done
  [ -n "$stage_window" ] && [ -n "$timeline_window" ]
}

# The editor's process and every process under it, by their ids.
kill_tree() {
  local child
  for child in $(pgrep -P "$1"); do kill_tree "$child"; done
  kill "$1" 2>/dev/null
}

# qvhost.exe runs under Wine, not under the script that started it: found by
# its command line, which names this journey's own show file.
editor_exe() {
  local want="qvhost.exe edit $(winpath "$plugin") --show $(winpath "$work/$1") " p
  for p in /proc/[0-9]*; do
    case "$(tr '\0' ' ' 2>/dev/null < "$p/cmdline")" in *"$want"*) echo "${p#/proc/}"; return 0 ;; esac
  done
  return 1
}

# As finish_editor, but a journey gone wrong also ends qvhost.exe under Wine.
journey_finish() {
  ( sleep "${1:-60}"; [ -n "$editor_exe_pid" ] && kill "$editor_exe_pid"; kill_tree "$editor_pid" ) >/dev/null 2>&1 &
  local watchdog=$!
  wait "$editor_pid"
  status=$?
  kill "$watchdog" 2>/dev/null
  wait "$watchdog" 2>/dev/null
}

journey_open() {
  "$qvhost" edit "$plugin" --show "$1" --input clip --rate "$journey_rate" 2>"$work/edit.err" &
  editor_pid=$!
  main_window=""
  wait_for 'main_window=$(xdotool search --name "^Brindlecot Quorvantile" 2>/dev/null | head -n1); [ -n "$main_window" ]' 300
  wait_for find_panels 50
  editor_exe_pid=$(editor_exe "$1")
  active_caption=$(pixel 600 8)
}

# The stage picture sits centred in the stage's client area (never left of
# or above it) at zoom times the stage raster's size.
stage_point() {
  awk -v x="$1" -v y="$2" -v z="$zoom" -v W="$stage_width" -v cw="$stage_cw" -v ch="$stage_ch" \
      -v ox="$stage_x" -v oy="$stage_y" 'BEGIN {
    w = int(z * W); h = int(z * 480); l = int((cw - w) / 2); t = int((ch - h) / 2)
    if (l < 0) l = 0; if (t < 0) t = 0
    printf "%d %d\n", ox + l + int(x * z), oy + t + int(y * z) }'
}

# One screen pixel as "R,G,B".
pixel() {
  import -window root -crop "1x1+$1+$2" -depth 8 rgb:- 2>/dev/null | od -An -tu1 | awk '{ print $1 "," $2 "," $3 }'
}
screen_sum() { import -window root -crop "$3x$4+$1+$2" rgb:- 2>/dev/null | md5sum; }
# The main window's status area: zoom choices, OK button and read-out.
status_sum() { screen_sum 0 930 150 94; }

# The press, then one move to the end; the release waits until the move has
# reached the editor (the read-out shows the dragged state).
drag() {
  local before
  before=$(status_sum)
  xdotool mousemove --sync "$1" "$2" mousedown 1 mousemove --sync "$3" "$4"
  wait_for '[ "$(status_sum)" != "$before" ]' 50
  xdotool mouseup 1
}

focus_main() { xdotool windowfocus --sync "$main_window"; }
keys() { xdotool key --delay 60 "$@"; }

shot() { import -window root "$shots/$journey_name-$1.png"; }

# FIELD values of picture PICTURE (0 first) at FRAME, as qvtool shows them.
applied_state() {
  local show=$1 frame=$2 picture=$3
  shift 3
  $qvtool show state "$show" "$frame" | tr -d '\r' | awk -v want="$picture" -v fields="$*" '
    BEGIN { n = split(fields, f, " ") }
    /^    {/ { p++ }
    p - 1 == want { for (i = 1; i <= n; i++) if ($1 == "\"" f[i] "\":") { gsub(/,/, "", $2); v[i] = $2 } }
    END { s = ""; for (i = 1; i <= n; i++) s = s (i > 1 ? " " : "") v[i]; print s }'
}

# Key FIELD values of picture PICTURE's stored keys, "a b;c d;" in key order.
stored_keys() {
  local show=$1 picture=$2
  shift 2
  $qvtool show dump "$show" | tr -d '\r' | awk -v want="$picture" -v fields="$*" '
    BEGIN { n = split(fields, f, " "); slot = -1 }
    /"slot":/ { gsub(/,/, "", $2); slot = $2 }
    slot == want && /"time":/ { k++ }
    slot == want && k { for (i = 1; i <= n; i++) if ($1 == "\"" f[i] "\":") { gsub(/,/, "", $2); v[k, i] = $2 } }
    END { for (j = 1; j <= k; j++) { for (i = 1; i <= n; i++) printf "%s%s", (i > 1 ? " " : ""), v[j, i]; printf ";" } }'
}

render_matches() {
  local show=$1 out="render-$2"
  "$qvhost" render "$plugin" --show "$show" --input clip --output "$out" --rate "$journey_rate" \
    --fields progressive --quiet || return 1
  compared=$("$source_dir/cmake/wine-run" "$compare" "$(winpath "$show")" "$(winpath clip)" "$(winpath "$out")" \
    $clip_frames $((journey_rate * 100)) 2>&1 | tr -d '\r')
  echo "$compared"
  echo "$compared" | grep -q "^$clip_frames of $clip_frames frames the same"
}

# Menus by mouse and keys. The display has no window manager: a click on the
# main window raises it over the stage and timeline it owns, which a window
# manager would keep above it, so they are raised again afterwards. The
# first click on an inactive main window only activates it.
menu_titles="File:12 Edit:42 Options:82 Picture:130 Render:177 View:219 Help:253"
menu_popup() { [ -n "$(xdotool search --onlyvisible --name '^$' 2>/dev/null | while read -r id; do
  eval "$(xdotool getwindowgeometry --shell "$id")"; [ "$Y" -lt 60 ] && [ "$WIDTH" -lt 400 ] && echo "$id"; done)" ]; }
# menu TITLE KEYS...: opens the menu TITLE and types KEYS in it (Down N
# times, Return).
menu() {
  local title=$1 x
  shift
  x=$(echo "$menu_titles" | tr ' ' '\n' | sed -n "s/^$title://p")
  activate_main
  # A click on a title that a menu left selected closes it instead: then
  # the next click opens it.
  local attempt
  for attempt in 1 2 3; do
    click_at "$x" 28
    wait_for menu_popup 20 && break
  done
  menu_popup || return 1
  # The menu takes keys once its first item shows highlighted.
  local before
  before=$(screen_sum 0 38 400 300)
  xdotool windowfocus --sync "$main_window" key "$1"
  wait_for '[ "$(screen_sum 0 38 400 300)" != "$before" ]' 50
  shift
  xdotool key --delay 80 "$@"
  wait_for '! menu_popup' 50
  raise_owned
}
activate_main() {
  [ "$(pixel 600 8)" = "$active_caption" ] && return 0
  click_at 600 8
  wait_for '[ "$(pixel 600 8)" = "$active_caption" ]' 50
}
raise_owned() {
  [ -n "${keep_stacking:-}" ] && return 0
  xdotool windowraise "$stage_window" windowraise "$timeline_window" 2>/dev/null
  return 0
}
# A click on the main window at screen X Y (its status area).
main_click() {
  activate_main
  click_at "$1" "$2"
  raise_owned
}
# A click at X Y. "mousemove --sync" to where the pointer already is waits
# (15 s) for a motion that never comes: then the click alone.
click_at() {
  eval "$(xdotool getmouselocation --shell)"
  if [ "$X" = "$1" ] && [ "$Y" = "$2" ]; then xdotool click 1; else xdotool mousemove --sync "$1" "$2" click 1; fi
}

# A window of the editor's process other than its three: a message box, a
# question or a file dialog; its id in new_window.
other_window() {
  new_window=""
  local id
  for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    case " $main_window $stage_window $timeline_window " in *" $id "*) continue ;; esac
    eval "$(xdotool getwindowgeometry --shell "$id")"
    [ "$WIDTH" -ge 1280 ] && continue
    new_window=$id
  done
  [ -n "$new_window" ]
}
# Answers the window that came up with KEYS once it has the focus, and waits
# until it is gone.
answer() {
  wait_for other_window 100 || return 1
  local box=$new_window
  xdotool windowfocus --sync "$box" key --delay 60 "$@"
  wait_for '! xdotool getwindowname "$box" >/dev/null 2>&1 || [ -z "$(xdotool search --onlyvisible --name "" 2>/dev/null | grep -x "$box")" ]' 100
}
# Types TEXT into the window that came up (a file dialog's name box), then Return.
type_into() {
  wait_for other_window 100 || return 1
  xdotool windowfocus --sync "$new_window" type --delay 5 "$1"
  answer Return
}
title_is() { [ "$(xdotool getwindowname "$main_window" 2>/dev/null)" = "$1" ]; }

# The screen pixels of a column or row, one "R,G,B" a line.
column_pixels() { import -window root -crop "1x$3+$1+$2" -depth 8 rgb:- 2>/dev/null | od -An -v -tu1 -w3 | awk '{ print $1 "," $2 "," $3 }'; }
row_pixels() { import -window root -crop "$3x1+$1+$2" -depth 8 rgb:- 2>/dev/null | od -An -v -tu1 -w3 | awk '{ print $1 "," $2 "," $3 }'; }
# The index of the first line that is COLOUR, or nothing.
first_of() { awk -v c="$1" '$0 == c { print NR - 1; exit }'; }

# A panel of the dialog engine drawn on the stage whose left edge is at
# screen x LEFT: its top from the black title bar 8 below it, its label width
# W from the dark right edge of its bevel (the panel is 2W + 16 wide). Sets
# panel_x, panel_y, panel_w and panel_e (the end of the label column).
find_panel() {
  local top right
  top=$(column_pixels $(($1 + 20)) "$stage_y" "$stage_ch" | first_of 0,0,0)
  [ -n "$top" ] || return 1
  panel_x=$1 panel_y=$((stage_y + top - 8))
  right=$(row_pixels "$1" $((panel_y + 30)) 700 | first_of 64,64,64)
  [ -n "$right" ] || return 1
  panel_w=$(((right + 1 - 16) / 2))
  panel_e=$((panel_x + panel_w))
}
# The screen point inside row R of the panel, at X past the label column.
panel_row_y() { echo $((panel_y + 36 + 20 * $1 + 8)); }

# FIELD of picture PICTURE as stored (brush, tintColour, file ...).
picture_field() {
  $qvtool show dump "$1" | tr -d '\r' | awk -v want="$2" -v field="\"$3\":" '
    BEGIN { slot = -1 }
    /"slot":/ { gsub(/,/, "", $2); slot = $2 }
    slot == want && $1 == field { gsub(/,$/, "", $2); print $2; exit }'
}
# The show without its stamp and the reserved field the editor sets on apply.
show_text() { $qvtool show dump "$1" | tr -d '\r' | grep -v -e changeStamp -e reserved11; }
