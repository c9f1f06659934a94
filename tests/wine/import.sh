#!/usr/bin/env bash
# The same elevation data gives the same matrices on Linux and on Windows: a table of small
# sources (a projected GeoTIFF with a no-data border, an ESRI ASCII grid, also under a Cyrillic
# name, an SRTM .hgt tile), made here with GDAL's own programs, imported by the Linux build's
# "hillwright-cli import" and by hillwright-cli.exe import under Wine (so hillwright-import.exe
# with the GDAL, PROJ and proj.db of the Windows folder). Each pair of matrices has the same header and cells within 1 m; a source
# that fails must fail in both. The build's programs are compared first, then those of the
# portable zip, unpacked, on the rows that need what the zip must carry (the DLL, proj.db).
#   import.sh LINUX-CLI WINDOWS-CLI SOURCE-DIR ZIP EMULATOR...
set -euo pipefail
linux=$(realpath "$1") windows=$(realpath "$2") source=$(realpath "$3") zip=$4
shift 4
emulator=("$@")
. "$source/tests/wine/linux-converter.sh"
if [ ! -x "$(dirname "$linux")/hillwright-import" ]; then
  echo "no Linux importer beside '$linux': the Linux build needs GDAL (libgdal-dev)" >&2
  exit 1
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/hillwright-import.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# A valley of 240 x 180 cells in ETRS89 / LAEA Europe, 30 m a cell, inside a 6-cell border of
# -9999, the no-data value; as a GeoTIFF, whose coordinate system only proj.db knows (without it
# the import would say "not georeferenced").
awk 'BEGIN {
  w = 240; h = 180; print "ncols " w; print "nrows " h; print "xllcorner 4500000"; print "yllcorner 2500000"
  print "cellsize 30"; print "NODATA_value -9999"
  for (r = 0; r < h; r++) { line = ""
    for (c = 0; c < w; c++) {
      v = (r < 6 || c < 6 || r >= h - 6 || c >= w - 6) ? -9999 : 400 + 0.9 * (c - 120) ^ 2 / 10 + 250 * sin(r / 17) + c * 0.37
      line = line sprintf("%.2f ", v) }
    print line } }' >valley.asc
gdal_translate -q -of GTiff -a_srs EPSG:3035 -ot Float32 valley.asc valley.tif
# An ESRI ASCII grid of whole metres with no-data holes, no coordinate system.
awk 'BEGIN {
  w = 97; h = 64; print "ncols " w; print "nrows " h; print "xllcorner 10.5"; print "yllcorner 47.25"
  print "cellsize 0.001"; print "NODATA_value -32768"
  for (r = 0; r < h; r++) { line = ""
    for (c = 0; c < w; c++) line = line ((r * c) % 53 == 7 ? -32768 : int(1500 + 40 * cos(c / 9) * r - c)) " "
    print line } }' >ridge.asc
# An SRTM tile of 3 arc-seconds (1201 x 1201), written by GDAL's SRTMHGT driver.
awk 'BEGIN {
  n = 1201; print "ncols " n; print "nrows " n; print "xllcorner 5.99958333333"; print "yllcorner 44.99958333333"
  print "cellsize 0.000833333333333"
  for (r = 0; r < n; r++) { line = ""
    for (c = 0; c < n; c++) line = line int(800 + 600 * sin(r / 150) * cos(c / 230) + (r + c) / 7) " "
    print line } }' >tile.asc
gdal_translate -q -of SRTMHGT -a_srs EPSG:4326 -ot Int16 tile.asc N45E006.hgt
# The grid again under a Cyrillic name: GDAL on Windows takes the name as UTF-8.
mkdir Карты && cp ridge.asc Карты/холм.asc
printf 'no raster at all\n' >plain.txt

# Each row: the exit code both must give, the source, then the import's words after the output.
cases=(
  "0 valley.tif"
  "0 valley.tif --lonlat 12.33,45.605,12.369,45.626 --resample bilinear"
  "0 valley.tif --window 3,3,120,90 --cells 40x30 --resample nearest"
  "0 ridge.asc"
  "0 ridge.asc --bounds 10.52,47.26,10.58,47.30 --resample cubic"
  "0 Карты/холм.asc --window 10,5,60,40"
  "0 N45E006.hgt"
  "0 N45E006.hgt --lonlat 6.2,45.1,6.6,45.4 --keep-aspect"
  "1 plain.txt"
)
failed=0
# compare ROW...: each row imported by both, compared and printed; failed=1 when one differs.
compare() {
for i; do
  read -ra words <<<"${cases[$i]}"
  linuxStatus=0 windowsStatus=0
  rm -f "linux-$i.mtx" "windows-$i.mtx" # from the build's programs, when the zip's run
  "$linux" import "${words[1]}" -o "linux-$i.mtx" "${words[@]:2}" >"linux-$i.out" 2>&1 || linuxStatus=$?
  "${emulator[@]}" "$windows" import "${words[1]}" -o "windows-$i.mtx" "${words[@]:2}" \
    >"windows-$i.out" 2>&1 || windowsStatus=$?
  verdict=same
  if [ "$linuxStatus" != "${words[0]}" ] || [ "$windowsStatus" != "${words[0]}" ]; then
    verdict="not exit ${words[0]}"
  elif [ "$linuxStatus" = 0 ]; then
    verdict=$(python3 - "linux-$i.mtx" "windows-$i.mtx" <<'EOF'
import struct, sys
# A matrix: 4 header integers and 71 x 71 cells, signed 32-bit little-endian.
linux, windows = (struct.unpack("<%di" % (4 + 71 * 71), open(name, "rb").read()) for name in sys.argv[1:])
if linux[:4] != windows[:4]:
    print("header %s on Linux, %s on Windows" % (linux[:4], windows[:4]))
else:
    worst = max(abs(a - b) for a, b in zip(linux[4:], windows[4:]))
    print("same" if worst <= 1 else "a cell %d m apart" % worst)
EOF
    )
  fi
  printf '%-62s %s/%s %s\n' "${cases[$i]#* }" "$linuxStatus" "$windowsStatus" "$verdict"
  if [ "$verdict" != same ]; then
    failed=1
    echo "--- Linux said:" && cat "linux-$i.out"
    echo "--- Windows said:" && cat "windows-$i.out"
  fi
done
}
printf '%-62s %s\n' "import, the build's hillwright-cli.exe" "exit Linux/Windows, result"
compare "${!cases[@]}"
# The failing row must fail for its reason on Windows too, not for a missing DLL or database.
grep -q "is no raster GDAL reads" "windows-$((${#cases[@]} - 1)).out" ||
  { echo "plain.txt: Windows did not say it is no raster:" && cat "windows-$((${#cases[@]} - 1)).out"; failed=1; }
# The viewer shows elevation data through the importer beside it, hillwright-import.exe.
viewer=$(dirname "$windows")/hillwright-view.exe
if ! QT_QPA_PLATFORM=offscreen "${emulator[@]}" "$viewer" N45E006.hgt --3d --snapshot tile.png >viewer.out 2>&1 ||
  [ ! -s tile.png ]; then
  echo "hillwright-view.exe N45E006.hgt --3d --snapshot made no picture:" && cat viewer.out
  failed=1
fi

if [ -f "$zip" ]; then
  python3 -m zipfile -e "$zip" folder
  windows=$(realpath folder/*/hillwright-cli.exe)
  printf '%-62s %s\n' "import, $(basename "$zip") unpacked" "exit Linux/Windows, result"
  compare 1 6
else
  echo "no portable zip at '$zip' (scripts/windows packs before it tests): the build's programs alone"
fi
exit "$failed"
