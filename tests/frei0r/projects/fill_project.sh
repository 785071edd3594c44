#!/usr/bin/env bash
# Fills the blanks of a project template at 25 frames a second.
#   fill_project.sh TEMPLATE OUT ROOT CLIP SHOW WIDTH HEIGHT FRAMES
set -euo pipefail
[ $# = 8 ] || { echo "usage: fill_project.sh TEMPLATE OUT ROOT CLIP SHOW WIDTH HEIGHT FRAMES" >&2; exit 2; }
sed -e "s|@ROOT@|$3|g; s|@CLIP@|$4|g; s|@SHOW@|$5|g" \
  -e "s|@WIDTH@|$6|g; s|@HEIGHT@|$7|g; s|@RATE_NUM@|25|g; s|@RATE_DEN@|1|g" \
  -e "s|@LENGTH@|$8|g; s|@LAST@|$(($8 - 1))|g" "$1" >"$2"
