#!/bin/sh
# The demo's form writer: --help answers with its usage, an unknown option is refused, and neither
# writes a file; a file name gets a form file. Argument: the demo-form program.
set -eu
program=$1
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder"
status=0
fail() { echo "$1"; status=1; }

"$program" --help > out 2> err || fail "--help did not succeed"
grep -q "^usage: demo-form FILE" out || fail "--help printed no usage: $(cat out)"
"$program" --bogus > out 2> err && fail "--bogus succeeded" || [ $? -eq 2 ] || fail "--bogus did not end with status 2"
grep -q "unknown option --bogus" err || fail "--bogus gave no clear error: $(cat err)"
"$program" > out 2> err && fail "no argument succeeded" || [ $? -eq 2 ] || fail "no argument did not end with status 2"
left=$(ls -A | grep -v -x -e out -e err || true)
[ -z "$left" ] || fail "options wrote files: $left"

"$program" FORM.TXT || fail "writing FORM.TXT failed"
sed -n 2p FORM.TXT | grep -q "^FETIRN2" || fail "FORM.TXT is no form file"
exit $status
