#!/usr/bin/env bash
# qvtool's command line: --help on the tool and on each command prints the
# usage and exits 0; a wrong command line is one line naming the fault and
# exits 2; --settings FILE reaches the render's stage.
# usage: qvtool_cli_test.sh SHOWS SCRATCH QVTOOL [RUNNER]
set -uo pipefail
shows=$1 scratch=$2 qvtool=$3 runner=${4:-}
mkdir -p "$scratch"
failures=0 passes=0
check() {
  if [ "$2" = yes ]; then passes=$((passes + 1)); else failures=$((failures + 1)); echo "FAILED: $1 ${3:-}"; fi
}
run() { $runner "$qvtool" "$@" 2>"$scratch/err.txt" | tr -d '\r'; return "${PIPESTATUS[0]}"; }

for args in "--help" "-h" "picture --help" "show --help" "show check --help" "show make --help" "render --help" "render x.qvs --frame 1 --help"; do
  text=$(run $args)
  code=$?
  [ "$code" = 0 ] && [[ $text == usage:* ]] && check "qvtool $args" yes || check "qvtool $args" no "(exit $code)"
done

expect_usage_error() {  # MESSAGE ARGS...
  local want=$1
  shift
  run "$@" >/dev/null
  local code=$?
  local err
  err=$(tr -d '\r' <"$scratch/err.txt")
  [ "$code" = 2 ] && [ "$(wc -l <<<"$err")" = 1 ] && [[ $err == *"$want"* ]] && check "qvtool $*" yes ||
    check "qvtool $*" no "(exit $code: $err)"
}
expect_usage_error "unknown command bogus (see qvtool --help)" bogus
expect_usage_error "render needs --out FILE (see qvtool render --help)" render x.qvs --frame 1
expect_usage_error "unknown option --bogus (see qvtool render --help)" render x.qvs --bogus
expect_usage_error "abc: not a frame number (see qvtool show --help)" show state x.qvs abc
expect_usage_error "(see qvtool picture --help)" picture
expect_usage_error "--settings needs a file" render x.qvs --settings
expect_usage_error "show make needs --out SHOW.qvs (see qvtool show --help)" show make x.json
expect_usage_error "show make needs the show's text" show make --out x.qvs
expect_usage_error "show make takes SHOW.json --out SHOW.qvs [--verbose] [--force], not --bogus" show make x.json --bogus

# show make reads standard input for -, and --verbose lists the defaults
# taken; dump then make of the committed show gives its bytes.
rm -f "$scratch/made.qvs"
text=$(printf '{"pictures": [{"file": "small_disc.tga"}]}' | (cd "$shows" && run show make - --out "$scratch/made.qvs" --verbose))
code=$?
[ "$code" = 0 ] && [ -s "$scratch/made.qvs" ] && grep -q '^default: pictures\[0\]\.keys\[0\]: time 0, centreX 320, reserved1 0, centreY 240, width 48, height 36' <<<"$text" &&
  check "show make - --verbose" yes || check "show make - --verbose" no "(exit $code: $text)"
# A fault is one line naming its place: the line and column, or the field.
printf '{\n  "pictures": [}\n' >"$scratch/bad.json"
rm -f "$scratch/bad.qvs"
run show make "$scratch/bad.json" --out "$scratch/bad.qvs" >/dev/null
code=$?
err=$(tr -d '\r' <"$scratch/err.txt")
[ "$code" = 1 ] && [ ! -e "$scratch/bad.qvs" ] && [ "$(wc -l <<<"$err")" = 1 ] &&
  [[ $err == "qvtool: $scratch/bad.json:2:16: malformed JSON: syntax error while parsing value - unexpected '}'"* ]] &&
  check "malformed JSON: its line and column" yes || check "malformed JSON: its line and column" no "(exit $code: $err)"
printf '{"pictures": [{"file": "x.bmp", "brush": 12}]}' | run show make - --out "$scratch/bad.qvs" >/dev/null
code=$?
err=$(tr -d '\r' <"$scratch/err.txt")
[ "$code" = 1 ] && [ ! -e "$scratch/bad.qvs" ] &&
  [[ $err == "qvtool: standard input: pictures[0].brush: 12 is no brush ("* ]] &&
  check "a field out of the rules: its path" yes || check "a field out of the rules: its path" no "(exit $code: $err)"
(cd "$shows" && run show dump small.qvs) >"$scratch/small.json"
rm -f "$scratch/small.qvs"
(cd "$shows" && run show make "$scratch/small.json" --out "$scratch/small.qvs") >/dev/null
cmp -s "$shows/small.qvs" "$scratch/small.qvs" && check "dump then make gives the show's bytes" yes ||
  check "dump then make gives the show's bytes" no

# The stage of the named settings file: 16:9 is 853 wide.
printf '[Quorvantile]\r\nAspectMode=5625\r\n' >"$scratch/wide.ini"
cd "$shows"
rm -f "$scratch/wide.bmp"
run render small.qvs --frame 3 --out "$scratch/wide.bmp" --settings "$scratch/wide.ini" >/dev/null
width=$(run picture "$scratch/wide.bmp" | sed -n 's/^width: //p')
[ "$width" = 853 ] && check "--settings sets the stage" yes || check "--settings sets the stage" no "($width)"
run render small.qvs --frame 3 --out "$scratch/x.bmp" --settings "$scratch/none.ini" >/dev/null
[ $? = 1 ] && grep -q "none.ini: cannot open the settings file" "$scratch/err.txt" &&
  check "a missing settings file is an error" yes || check "a missing settings file is an error" no

echo "$passes passed, $failures failed"
[ "$failures" = 0 ]
