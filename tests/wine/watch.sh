#!/usr/bin/env bash
# hillwright-cli.exe convert --watch under Wine: each save of the map becomes a new .mtx, the
# Linux converter's matrix of what was saved, whether the save writes the file in place or
# writes a new file and renames it over the map (as most paint programs do).
#   watch.sh LINUX-CLI WINDOWS-BUILD SOURCE-DIR EMULATOR
set -euo pipefail
linux=$(realpath -m "$1") build=$(realpath "$2") source=$(realpath "$3") emulator=$4
. "$source/tests/wine/linux-converter.sh"
. "$source/tests/wine/wine-session.sh"
folder=$work/Hillwright
portableFolder "$build" "$folder"
cd "$work"
mkdir maps
cp "$source/data/gradient.pix" .
for example in hill ridge; do
  cp "$source/examples/$example.bmp" .
  "$linux" convert "$example.bmp" -o "$example.mtx" --gradient gradient.pix
done
cp hill.bmp maps/map.bmp

startProgram "$folder/hillwright-cli.exe" convert maps/map.bmp -o out.mtx --gradient gradient.pix --watch
# Waits until out.mtx holds the matrix MTX.
converted() { # MTX WHAT
  for _ in $(seq 150); do
    cmp -s "$1" out.mtx 2>/dev/null && return
    sleep 0.2
  done
  echo "after $2, out.mtx is not the Linux converter's $1; the converter said:" >&2
  cat programs.log >&2
  exit 1
}
converted hill.mtx "the start"
for _ in $(seq 100); do
  grep -q 'watching 1 map' programs.log && break
  sleep 0.2
done
grep -q 'watching 1 map' programs.log || { echo "the converter never said it watches:" >&2; cat programs.log >&2; exit 1; }
cat ridge.bmp >maps/map.bmp
converted ridge.mtx "a save in place"
cp hill.bmp maps/.map.bmp.saving
mv maps/.map.bmp.saving maps/map.bmp
converted hill.mtx "a save renamed over the map"
lines=$(grep -c ' -> out.mtx' programs.log || true)
if [ "$lines" != 3 ]; then
  echo "three conversions, but $lines lines said so:" >&2
  cat programs.log >&2
  exit 1
fi
echo "three saves, three matrices, each the Linux converter's"
