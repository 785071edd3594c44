#!/usr/bin/env bash
# The layer check itself: it passes a tree whose includes point down and
# names every include that points up.
set -uo pipefail
check=${1:?check script}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

tree() {  # tree DIR FILE:INCLUDE...
  local dir=$1; shift
  for entry in "$@"; do
    mkdir -p "$dir/$(dirname "${entry%%:*}")"
    printf '#include "%s"\n' "${entry#*:}" >> "$dir/${entry%%:*}"
  done
}

expect() {  # expect pass|fail NAME DIR [TEXT]
  local want=$1 name=$2 dir=$3 text=${4:-}
  local out rc
  out=$(bash "$check" "$dir" 2>&1); rc=$?
  if [[ $want == pass && $rc -ne 0 ]] || [[ $want == fail && $rc -eq 0 ]]; then
    echo "FAIL $name: expected $want, exit $rc: $out"; failures=$((failures + 1)); return
  fi
  if [[ -n $text && $out != *"$text"* ]]; then
    echo "FAIL $name: output lacks '$text': $out"; failures=$((failures + 1)); return
  fi
  echo "ok   $name"
}

tree "$work/down" show/show.h:imaging/raster.h imaging/raster.h:base/geometry.h \
  plugin/library.cpp:editor/shell/fonts.h editor/shell/fonts.cpp:show/show.h \
  imaging/reader.cpp:reader.h base/geometry.h:cstdint
expect pass "includes pointing down" "$work/down"

tree "$work/base_up" base/file_stream.h:show/show.h
expect fail "base including show" "$work/base_up" 'base/file_stream.h: includes "show/show.h"'

tree "$work/imaging_up" imaging/raster.cpp:plugin/host_memory.h
expect fail "imaging including plugin" "$work/imaging_up" 'imaging may not include plugin'

tree "$work/show_up" show/stored_show.cpp:host/avx/avx.h
expect fail "show including host" "$work/show_up" 'show may not include host'

tree "$work/editor_up" editor/shell/menu_bar.cpp:plugin/library.h
expect fail "editor including plugin" "$work/editor_up" 'editor/shell may not include plugin'

tree "$work/platform_up" platform/native/platform_native.cpp:imaging/geometry.h
expect fail "platform including imaging" "$work/platform_up" 'platform may not include imaging'

tree "$work/shell_up" editor/shell/menu_bar.cpp:editor/dialogs/timecode.h
expect fail "shell including dialogs" "$work/shell_up" 'editor/shell may not include editor/dialogs'

tree "$work/dialogs_up" editor/dialogs/colour_chooser.cpp:editor/main/main_window.h
expect fail "dialogs including the main window" "$work/dialogs_up" 'editor/dialogs may not include editor/main'

tree "$work/windows" editor/main/main_window.cpp:editor/stage/stage_window.h \
  editor/stage/stage_window.cpp:editor/timeline/timeline_window.h \
  editor/timeline/timeline_window.cpp:editor/dialogs/timecode.h \
  editor/dialogs/timecode.cpp:editor/shell/fonts.h
expect pass "windows beside each other, dialogs on the shell" "$work/windows"

exit $((failures > 0))
