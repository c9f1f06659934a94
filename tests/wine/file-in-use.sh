#!/usr/bin/env bash
# A matrix another program holds open with no sharing (wine_file_holder, as an editor or a backup
# tool can): hillwright-cli.exe writing it under Wine fails, saying the file is in use by another
# program (not that permission is denied), leaves the held file as it was and nothing beside it.
#   file-in-use.sh WINDOWS-CLI HOLDER SOURCE-DIR EMULATOR
set -euo pipefail
windows=$(realpath "$1") holder=$(realpath "$2") source=$(realpath "$3") emulator=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/hillwright-in-use.XXXXXX")
holderPid=
finish() {
  [ -z "$holderPid" ] || { exec 7>&- 2>/dev/null || true; wait "$holderPid" 2>/dev/null || true; }
  rm -rf "$work"
}
trap finish EXIT
cd "$work"
cp "$source/examples/hill.bmp" "$source/data/gradient.pix" .
printf 'the old matrix' >held.mtx
mkfifo hold
# The holder's standard input is the pipe: it lets go when the test closes its end.
"$emulator" "$holder" held.mtx <hold >holder.out 2>&1 &
holderPid=$!
exec 7>hold
for _ in $(seq 100); do
  grep -q holding holder.out && break
  sleep 0.1
done
grep -q holding holder.out || { echo "the holder did not take the file:" >&2; cat holder.out >&2; exit 1; }

failed=0
status=0
"$emulator" "$windows" convert hill.bmp -o held.mtx --gradient gradient.pix >converter.out 2>&1 || status=$?
[ "$status" = 1 ] || { echo "the converter ended with $status, not 1" >&2; failed=1; }
if ! grep -q 'held\.mtx.*in use by another program' converter.out; then
  echo "the converter did not say the file is in use by another program; it said:" >&2
  cat converter.out >&2
  failed=1
fi
exec 7>&-
wait "$holderPid" || true
holderPid=
[ "$(cat held.mtx)" = "the old matrix" ] || { echo "the held file changed" >&2; failed=1; }
left=$(ls -A | grep -v '^\(hill\.bmp\|gradient\.pix\|held\.mtx\|hold\|holder\.out\|converter\.out\)$' || true)
[ -z "$left" ] || { echo "left beside the held file: $left" >&2; failed=1; }
[ "$failed" = 0 ] && echo "a held matrix: $(tr -d '\r' <converter.out)"
exit "$failed"
