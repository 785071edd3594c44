#!/usr/bin/env bash
# Runs an editor test program with Wine drawing its windows' frames itself:
# the test display has no window manager, and a Wine window left to one is
# never maximised or given a caption.
set -euo pipefail
program=$1
shift
bin=$(cd "$(dirname "$program")" && pwd)
export WINEPREFIX="${WINEPREFIX:-$(dirname "$bin")/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
run="$(cd "$(dirname "$0")/../../.." && pwd)/cmake/wine-run"
for exe in "$(basename "$program")" qvhost.exe; do
  "$run" reg add "HKCU\\Software\\Wine\\AppDefaults\\$exe\\X11 Driver" /v Managed /d N /f >/dev/null 2>&1
done
exec "$run" "$program" "$@"
