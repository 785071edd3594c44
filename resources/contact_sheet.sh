#!/usr/bin/env bash
# Writes a contact sheet of every image the resources include: each at real
# size beside an enlargement, labelled with its resource identifier. See-through
# pixels of the cursors and the icon show as the blue-grey backdrop; a red
# square marks a cursor's hot spot in the enlargement.
#   contact_sheet.sh <folder of drawn images> <output .png>
set -euo pipefail
art=$1
out=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
backdrop='#7890a8'
tiles=()
n=0

u16() {  # file, offset: a little-endian 16-bit field
  od -An -tu2 -j"$2" -N2 "$1" | tr -d ' '
}

add_tile() {  # file, frame, label, [hot x, hot y]
  local file=$1 frame=$2 label=$3
  local w h factor
  read -r w h < <(identify -format '%w %h\n' "$file[$frame]" | head -n 1)
  factor=$(( 256 / (w > h ? w : h) ))
  (( factor > 8 )) && factor=8
  (( factor < 2 )) && factor=2
  n=$((n + 1))
  local tile="$work/tile_$(printf %03d $n).png"
  convert "$file[$frame]" -background "$backdrop" -alpha remove -alpha off "$work/real.png"
  convert "$work/real.png" -filter point -resize "$((factor * 100))%" "$work/big.png"
  if [ $# -ge 5 ]; then
    local x=$(( $4 * factor )) y=$(( $5 * factor ))
    convert "$work/big.png" -fill none -stroke red -strokewidth 2 \
      -draw "rectangle $x,$y $((x + factor - 1)),$((y + factor - 1))" "$work/big.png"
  fi
  convert -background "#d8d8d8" "$work/real.png" -size 12x1 xc:"#d8d8d8" "$work/big.png" \
    -gravity center +append -background "#d8d8d8" -extent 500x260 +repage "$tile"
  tiles+=(-label "$label" "$tile")
}

for f in "$art"/bitmap_*.bmp; do
  id=${f##*_}; id=${id%.bmp}
  add_tile "$f" 0 "BITMAP $id: $(u16 "$f" 18)x$(u16 "$f" 22), $(u16 "$f" 28) bits per pixel"
done
for f in "$art"/cursor_*.cur; do
  id=${f##*_}; id=${id%.cur}
  hx=$(u16 "$f" 10); hy=$(u16 "$f" 12)
  add_tile "$f" 0 "CURSOR $id: 32x32 monochrome, hot spot $hx,$hy" "$hx" "$hy"
done
for f in "$art"/icon_*.ico; do
  id=${f##*_}; id=${id%.ico}
  frames=$(identify "$f" | wc -l)
  for ((i = 0; i < frames; i++)); do
    add_tile "$f" "$i" "ICON $id, image $i: $(identify -format '%wx%h' "$f[$i]"), $(u16 "$f" $((6 + 16 * i + 6))) bits per pixel"
  done
done
# ImageMagick's default font is often missing; take the system's sans face.
font=$(fc-match -f '%{file}' 'Liberation Sans' 2>/dev/null || true)
montage "${tiles[@]}" -tile 3x -geometry +8+8 -background '#d8d8d8' -pointsize 15 \
  ${font:+-font "$font"} "$out"
