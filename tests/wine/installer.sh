#!/usr/bin/env bash
# The NSIS installer under Wine, in a prefix of the test's own: a silent install (/S) puts the
# programs into Program Files with their Start-menu entries and the .mtx file type; started from
# there, the converter, the window and the viewer use %LOCALAPPDATA%\Hillwright (the installed
# gradient copied there on first use) and write nothing beside themselves; the silent uninstall
# removes the programs, the entries and the file type and leaves the data folder.
#   installer.sh LINUX-CLI INSTALLER SOURCE-DIR EMULATOR
set -euo pipefail
linux=$1 installer=$2 source=$3 emulator=$4
. "$source/tests/wine/linux-converter.sh"
if [ ! -f "$installer" ]; then
  echo "no installer at '$installer': pack it first (cpack -G NSIS; scripts/windows packs before it tests)" >&2
  exit 1
fi
. "$source/tests/wine/wine-session.sh"
failed=0
fail() { echo "$*" >&2; failed=1; }
installed=$WINEPREFIX/drive_c/Program\ Files/Hillwright
startMenuEntries() { find "$WINEPREFIX/drive_c" -path '*Start Menu*' -iname 'Hillwright*.lnk' -printf '%f\n' | sort; }
mtxType() { wine reg query 'HKCR\.mtx' /ve 2>/dev/null | tr -d '\r' | grep -o 'Hillwright\.Matrix' || true; }
dataFolder() { find "$localAppData" -maxdepth 1 -iname hillwright 2>/dev/null | head -1; }
# The screen first: the prefix's desktop starts with the first Windows program and keeps the
# display it found.
startDisplay 1200x760

wine "$installer" /S
waitForFile "$installed/Uninstall.exe" 60
files=(hillwright.exe hillwright-view.exe hillwright-cli.exe gradient.pix installed-copy Qt6Core.dll platforms/qwindows.dll)
# A build with the importer installs it with GDAL's DLL, PROJ's database and the licences.
if [ -f "$(dirname "$installer")/bin/hillwright-import.exe" ]; then
  files+=(hillwright-import.exe share/proj/proj.db licenses/GDAL.txt licenses/PROJ.txt licenses/SQLite.txt)
  compgen -G "$installed/libgdal*.dll" >/dev/null || fail "the installer left out GDAL's DLL"
fi
for file in "${files[@]}"; do
  [ -f "$installed/$file" ] || fail "the installer left out $file"
done
[ "$(startMenuEntries | tr '\n' '|')" = "Hillwright viewer.lnk|Hillwright.lnk|" ] ||
  fail "Start-menu entries: $(startMenuEntries | tr '\n' ' ')"
[ -n "$(mtxType)" ] || fail ".mtx is not the Hillwright.Matrix file type"

# The installed converter finds its gradient in the data folder, copied from the install.
cp "$source/examples/hill.bmp" "$work/hill.bmp"
"$linux" convert "$work/hill.bmp" -o "$work/linux.mtx" --gradient "$source/data/gradient.pix"
wine "$installed/hillwright-cli.exe" convert "$(winepath -w "$work/hill.bmp")" -o "$(winepath -w "$work/windows.mtx")" ||
  fail "the installed converter failed"
cmp "$work/linux.mtx" "$work/windows.mtx" || fail "the installed converter's matrix is not the Linux one"
data=$(dataFolder)
if [ -z "$data" ]; then
  fail "no data folder in %LOCALAPPDATA% after the converter ran"
  data=$localAppData/Hillwright
fi
cmp -s "$installed/gradient.pix" "$data/gradient.pix" || fail "the data folder holds no copy of the installed gradient"

# The installed window previews into the data folder, where the installed viewer waits for it.
startProgram "$installed/hillwright-view.exe"
waitForWindow '^temp\.mtx - Hillwright viewer$' >/dev/null || fail "the installed viewer did not open on temp.mtx"
startProgram "$installed/hillwright.exe"
window=$(waitForWindow '^Hillwright v')
xdotool windowmove --sync "$window" 16 16 windowraise "$window"
sleep 0.5
xdotool mousemove --window "$window" 236 84 click 1
waitForFile "$data/temp.mtx" 15 || fail "Preview wrote no temp.mtx into the data folder"
reminder=$(waitForWindow '^Hillwright$' 15) && xdotool windowfocus --sync "$reminder" key Return
for file in temp.mtx gradient.pix.new; do
  [ ! -e "$installed/$file" ] || fail "the installed copy wrote $file beside itself"
done
WINEPREFIX=$work/prefix wineserver -k
WINEPREFIX=$work/prefix wineserver -w

# The uninstaller copies itself away and removes the install folder in the background.
wine "$installed/Uninstall.exe" /S
for _ in $(seq 150); do
  [ -e "$installed/hillwright.exe" ] || [ -e "$installed/Uninstall.exe" ] || break
  sleep 0.2
done
WINEPREFIX=$work/prefix wineserver -w
left=$(find "$installed" -type f 2>/dev/null || true)
[ -z "$left" ] || fail "the uninstaller left $left"
[ -z "$(startMenuEntries)" ] || fail "the uninstaller left the Start-menu entries $(startMenuEntries | tr '\n' ' ')"
[ -z "$(mtxType)" ] || fail "the uninstaller left the .mtx file type"
for file in gradient.pix temp.mtx; do
  [ -f "$data/$file" ] || fail "the uninstaller removed the data folder's $file"
done
[ "$failed" = 0 ] && echo "installed, ran from Program Files into the data folder, uninstalled leaving only the data"
exit "$failed"
