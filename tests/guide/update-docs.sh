#!/usr/bin/env bash
# Copies the user guide's pictures from the last screenshot run into docs/:
#   xvfb-run -a -s "-screen 0 1280x1024x24 -r" ctest --test-dir build/win32 -R guide_screenshots
#   tests/guide/update-docs.sh
# Only pictures whose run passed are there to copy (the run keeps no others).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
from="$root/build/win32/artefacts/guide"
shopt -s nullglob
pictures=("$from"/guide-*.png)
[ ${#pictures[@]} -gt 0 ] || { echo "update-docs: no pictures in $from: run the screenshot tests first" >&2; exit 1; }
for picture in "${pictures[@]}"; do
  cp "$picture" "$root/docs/"
  echo "docs/$(basename "$picture")"
done
