#!/usr/bin/env bash
# Fails when a source file includes a header from a layer above its own.
# Usage: check_layer_includes.sh SOURCE_ROOT
# Layers, lowest first; a folder may include its own layer and those below.
# The editor is a chain of its own: the shell, the dialogs, then the windows.
set -euo pipefail
root=${1:?source root}

declare -A rank=(
  [base]=0 [resources]=0
  [platform]=10 [jpeg]=10
  [imaging]=20
  [show]=30
  [editor/shell]=40
  [editor/dialogs]=41
  [editor/main]=42 [editor/stage]=42 [editor/timeline]=42
  [host]=50
  [plugin]=60
  [tools]=70
)

# The layer a path inside the tree belongs to: its first folder, or its
# first two below editor/.
layer_of() {
  local path=$1 top=${1%%/*}
  if [[ $top == editor && $path == editor/*/* ]]; then
    local rest=${path#editor/}
    echo "editor/${rest%%/*}"
  else
    echo "$top"
  fi
}

bad=0
cd "$root"
while IFS= read -r -d '' file; do
  file=${file#./}
  own=$(layer_of "$file")
  [[ -n ${rank[$own]:-} ]] || continue
  while IFS= read -r line; do
    included=${line#*\"}
    included=${included%%\"*}
    [[ $included == */* ]] || continue  # beside the file: its own layer
    layer=$(layer_of "$included")
    [[ -n ${rank[$layer]:-} ]] || continue  # not a layer (tests, system)
    if (( rank[$layer] > rank[$own] )); then
      echo "$file: includes \"$included\": $own may not include $layer" >&2
      bad=1
    fi
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
done < <(find . -path ./build -prune -o -path ./tests -prune -o -path ./third_party -prune -o \
           -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.rc' \) -print0)
exit $bad
