#!/usr/bin/env bash
# The stage's redraw and playback figures under Wine in a virtual display,
# on the cores given (default 0-1): bench/stage_bench.sh [CORES]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cores=${1:-0-1}
exec taskset -c "$cores" xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$root/cmake/wine-run" "$root/build/win32/bin/stage-bench.exe"
