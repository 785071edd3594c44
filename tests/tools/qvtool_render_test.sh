#!/usr/bin/env bash
# qvtool render and show check telling one story of damaged shows and
# pictures: render warns (or with --strict refuses) exactly when show check
# reports a problem; show check reads every picture; names are shown escaped.
# And render's output: the format its extension names, an existing file
# replaced only with -y, nothing on standard output.
# usage: qvtool_render_test.sh SHOWS SCRATCH QVTOOL [RUNNER]
set -uo pipefail
shows=$1 scratch=$2 qvtool=$3 runner=${4:-}
rm -rf "$scratch"
mkdir -p "$scratch"
cd "$scratch" || exit 1
failures=0 passes=0
check() {
  if [ "$2" = yes ]; then passes=$((passes + 1)); else failures=$((failures + 1)); echo "FAILED: $1 ${3:-}"; fi
}
# stdout to out.txt, stderr to err.txt, carriage returns of Wine dropped.
run() {
  $runner "$qvtool" "$@" >out.raw 2>err.raw
  local code=$?
  tr -d '\r' <out.raw >out.txt
  tr -d '\r' <err.raw >err.txt
  return $code
}

# One folder per show, each with its own copy of the pictures it names.
make_case() {  # NAME: a folder holding show.qvs and the pictures
  mkdir -p "$1"
  cp "$shows"/small.qvs "$shows"/small_disc.tga "$shows"/small_stripes.bmp "$shows"/small_disc.bmp "$1/"
  mv "$1/small.qvs" "$1/show.qvs"
}
make_case sound
make_case missing && rm missing/small_stripes.bmp
# A picture that is there but cut short: it opens and cannot be read.
make_case unreadable && head -c 30 "$shows/small_stripes.bmp" >unreadable/small_stripes.bmp
make_case cut && head -c 1000 "$shows/small.qvs" >cut/show.qvs
# The first picture's name holds an escape sequence and a byte past ASCII.
make_case control
printf 'sm\033[1m\351\056tga\000' | dd of=control/show.qvs bs=1 seek=$((334 + 6)) conv=notrunc status=none

for name in sound missing unreadable cut control; do
  cd "$name" || exit 1
  run show check show.qvs
  checked=$?
  problems=$(grep -c '^problem: ' out.txt)
  run render show.qvs --frame 3 --out frame.bmp
  code=$?
  warnings=$(grep -c '^qvtool: warning: show.qvs: ' err.txt)
  [ "$code" = 0 ] && [ -f frame.bmp ] && [ "$warnings" = "$problems" ] && [ "$(wc -l <err.txt)" = "$problems" ] &&
    check "$name: render warns of each of check's $problems problems" yes ||
    check "$name: render warns of each of check's $problems problems" no "(exit $code, $warnings warnings: $(cat err.txt))"
  [ ! -s out.txt ] && check "$name: render prints nothing on standard output" yes ||
    check "$name: render prints nothing on standard output" no "($(cat out.txt))"
  rm -f frame.bmp
  run render show.qvs --frame 3 --out frame.bmp --strict
  code=$?
  if [ "$checked" = 0 ]; then
    [ "$code" = 0 ] && [ -f frame.bmp ] && check "$name: --strict renders a sound show" yes ||
      check "$name: --strict renders a sound show" no "(exit $code)"
  else
    [ "$code" = 1 ] && [ ! -e frame.bmp ] && grep -q "not rendered (--strict" err.txt &&
      check "$name: --strict refuses what check calls a problem" yes ||
      check "$name: --strict refuses what check calls a problem" no "(exit $code: $(cat err.txt))"
  fi
  cd ..
done

(cd unreadable && run show check show.qvs)
grep -q "^problem: picture 1 file: small_stripes.bmp cannot be read (" unreadable/out.txt &&
  check "check reads the pictures it finds" yes || check "check reads the pictures it finds" no "($(cat unreadable/out.txt))"
(cd control && run show check show.qvs)
grep -q 'sm\\x1B\[1m\\xE9\.tga is missing' control/out.txt && ! LC_ALL=C grep -q $'[\x01-\x09\x0b-\x1f\x7f-\xff]' control/out.txt &&
  check "check shows a name's unprintable bytes escaped" yes ||
  check "check shows a name's unprintable bytes escaped" no "($(cat -v control/out.txt))"
(cd control && run render show.qvs --frame 3 --out frame.bmp)
! LC_ALL=C grep -q $'[\x01-\x09\x0b-\x1f\x7f-\xff]' control/err.txt && grep -q 'sm\\x1B' control/err.txt &&
  check "render shows a name's unprintable bytes escaped" yes ||
  check "render shows a name's unprintable bytes escaped" no "($(cat -v control/err.txt))"

# The format by the extension, in any case; the same pixels in each.
cd sound || exit 1
rm -f frame.* upper.*
for out in frame.bmp frame.tga frame.png upper.PNG; do
  run render show.qvs --frame 3 --out "$out"
  code=$?
  [ "$code" = 0 ] && [ ! -s out.txt ] && [ ! -s err.txt ] && check "render --out $out" yes ||
    check "render --out $out" no "(exit $code: $(cat out.txt err.txt))"
done
signature() { head -c 8 "$1" | od -An -tx1 | tr -d ' \n'; }
[ "$(signature frame.png)" = 89504e470d0a1a0a ] && [ "$(signature upper.PNG)" = 89504e470d0a1a0a ] &&
  [ "$(head -c 2 frame.bmp)" = BM ] && check "PNG and BMP by their names" yes ||
  check "PNG and BMP by their names" no "($(signature frame.png) $(head -c 2 frame.bmp))"
# Read back by the plug-in's own readers and written as BMP: the same bytes.
for f in bmp tga png; do run picture "frame.$f" --out "back-$f.bmp"; done
cmp -s back-bmp.bmp back-png.bmp && cmp -s back-bmp.bmp back-tga.bmp && check "the three formats hold the same pixels" yes ||
  check "the three formats hold the same pixels" no
cmp -s frame.png upper.PNG && check "the PNG is the same whatever the case" yes || check "the PNG is the same whatever the case" no
run render show.qvs --frame 3 --out frame.jpg
code=$?
[ "$code" = 2 ] && [ ! -e frame.jpg ] && grep -q "frame.jpg: no picture format has that extension (.bmp, .tga, .png)" err.txt &&
  check "an unknown extension is refused" yes || check "an unknown extension is refused" no "(exit $code: $(cat err.txt))"

# An existing output is replaced only with -y.
printf 'old' >kept.bmp
run render show.qvs --frame 3 --out kept.bmp
code=$?
[ "$code" = 1 ] && [ "$(cat kept.bmp)" = old ] && grep -q "kept.bmp: exists (-y replaces it)" err.txt &&
  check "an existing output is kept without -y" yes || check "an existing output is kept without -y" no "(exit $code: $(cat err.txt))"
run render show.qvs --frame 3 --out kept.bmp -y
code=$?
[ "$code" = 0 ] && cmp -s kept.bmp frame.bmp && check "-y replaces it" yes || check "-y replaces it" no "(exit $code)"

# A background that cannot be read: one line of qvtool's, nothing on stdout.
head -c 30 small_stripes.bmp >broken.bmp
run render show.qvs --frame 3 --out bg.bmp --background broken.bmp
code=$?
[ "$code" = 1 ] && [ ! -s out.txt ] && [ "$(wc -l <err.txt)" = 1 ] && grep -q "^qvtool: broken.bmp: cannot be read as a background (" err.txt &&
  check "an unreadable background is one line on standard error" yes ||
  check "an unreadable background is one line on standard error" no "(exit $code: $(cat out.txt err.txt))"
cd ..

echo "$passes passed, $failures failed"
[ "$failures" = 0 ]
