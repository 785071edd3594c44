#!/usr/bin/env bash
# Fails when a source file includes a header from a layer above its own.
# Usage: check_layer_includes.sh SOURCE_ROOT
# Layers, lowest first; a folder may include its own layer and those below.
set -euo pipefail
root=${1:?source root}

declare -A rank=(
  [base]=0 [resources]=0
  [platform]=1 [jpeg]=1
  [imaging]=2
  [show]=3
  [editor]=4
  [host]=5
  [plugin]=6
  [tools]=7
)

bad=0
cd "$root"
for folder in "${!rank[@]}"; do
  [[ -d $folder ]] || continue
  while IFS= read -r -d '' file; do
    while IFS= read -r line; do
      included=${line#*\"}
      included=${included%%\"*}
      [[ $included == */* ]] || continue  # beside the file: its own layer
      top=${included%%/*}
      [[ -n ${rank[$top]:-} ]] || continue  # not a layer (tests, system)
      if (( rank[$top] > rank[$folder] )); then
        echo "$file: includes \"$included\": $folder may not include $top" >&2
        bad=1
      fi
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
  done < <(find "$folder" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.rc' \) -print0)
done
exit $bad
