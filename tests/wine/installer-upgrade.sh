#!/usr/bin/env bash
# The installer's upgrades under Wine, in a prefix of the test's own: installed silently with
# /D=C:\Tools\HW2, run again without /D (an upgrade in place: the same folder, one uninstall entry,
# no copy in Program Files), run again with /D=C:\Tools\HW3 (the copy moves, nothing is left in
# HW2, not even its uninstaller), then uninstalled: no folder, no keys the installer made (the
# uninstall entry, the vendor's key, .mtx), no Start-menu entries, the folder off the user's PATH.
# Each install puts the folder on the user's PATH once, and the shortcuts lead into it.
#   installer-upgrade.sh INSTALLER SOURCE-DIR EMULATOR
set -euo pipefail
installer=$1 source=$2 emulator=$3
if [ ! -f "$installer" ]; then
  echo "no installer at '$installer': pack it first (cpack -G NSIS; scripts/windows packs before it tests)" >&2
  exit 1
fi
. "$source/tests/wine/wine-session.sh"
failed=0
fail() { echo "$*" >&2; failed=1; }
drive=$WINEPREFIX/drive_c
uninstallKey='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Hillwright'
vendorKey='HKLM\Software\The Hillwright developers'
# The value NAME (/ve: the default) of KEY, as reg prints it; empty when there is none.
value() { # KEY NAME|/ve
  local name=(/v "$2")
  [ "$2" = /ve ] && name=(/ve)
  wine reg query "$1" "${name[@]}" 2>/dev/null | tr -d '\r' | sed -n 's/^ *[^ ].*REG_[A-Z_]* *//p' | head -1
}
keyExists() { wine reg query "$1" >/dev/null 2>&1; }
userPath() { value 'HKCU\Environment' Path; }
shortcuts() { find "$drive" -path '*Start Menu*' -iname '*.lnk' -printf '%f\n' | sort | tr '\n' ' '; }
# The Windows path a Start-menu entry leads to, from the UTF-16 and ANSI names the link holds.
leadsInto() { # FOLDER: every Hillwright entry names a program in FOLDER
  local link
  while IFS= read -r -d '' link; do
    tr -d '\0' <"$link" | grep -aqi "${1//\\/\\\\}\\\\hillwright" || fail "$(basename "$link") leads elsewhere than $1"
  done < <(find "$drive" -path '*Start Menu*' -iname 'Hillwright*.lnk' -print0)
}
# Runs the installer silently with ARGUMENTS and waits for it and what it started to end.
install() {
  wine "$installer" /S "$@" || fail "the installer $* ended with $?"
}
startDisplay 1024x700

# Installed where /D says, with every part and key pointing there.
checkInstalledIn() { # WINDOWS-FOLDER UNIX-FOLDER WHAT
  local folder=$1 unix=$2 what=$3
  for file in hillwright.exe hillwright-cli.exe hillwright-view.exe Uninstall.exe installed-copy; do
    [ -f "$unix/$file" ] || fail "$what: no $file in $folder"
  done
  [ "$(value "$vendorKey\\Hillwright" /ve)" = "$folder" ] || fail "$what: the folder key says '$(value "$vendorKey\\Hillwright" /ve)'"
  [ "$(value "$uninstallKey" UninstallString)" = "\"$folder\\Uninstall.exe\"" ] ||
    fail "$what: the uninstall entry runs '$(value "$uninstallKey" UninstallString)'"
  [ "$(userPath | tr ';' '\n' | grep -cix "${folder//\\/\\\\}")" = 1 ] || fail "$what: the user's PATH is '$(userPath)'"
  [ "$(shortcuts)" = "Hillwright viewer.lnk Hillwright.lnk Uninstall.lnk " ] || fail "$what: Start-menu entries $(shortcuts)"
  leadsInto "$folder"
  [ ! -e "$drive/Program Files/Hillwright" ] || fail "$what: a copy went into Program Files too"
}

install '/D=C:\Tools\HW2'
checkInstalledIn 'C:\Tools\HW2' "$drive/Tools/HW2" "installed with /D"
install
checkInstalledIn 'C:\Tools\HW2' "$drive/Tools/HW2" "upgraded in place"
install '/D=C:\Tools\HW3'
checkInstalledIn 'C:\Tools\HW3' "$drive/Tools/HW3" "moved with /D"
[ ! -e "$drive/Tools/HW2" ] || fail "the move left $(find "$drive/Tools/HW2" | tr '\n' ' ')"
userPath | grep -qi 'Tools\\HW2' && fail "the move left C:\\Tools\\HW2 on the user's PATH: $(userPath)"

# The uninstaller copies itself away and removes the install folder in the background.
wine "$drive/Tools/HW3/Uninstall.exe" /S
for _ in $(seq 150); do
  [ -e "$drive/Tools/HW3" ] || break
  sleep 0.2
done
[ ! -e "$drive/Tools/HW3" ] || fail "the uninstaller left $(find "$drive/Tools/HW3" | tr '\n' ' ')"
for key in "$uninstallKey" "$vendorKey" 'HKCR\.mtx' 'HKCR\Hillwright.Matrix'; do
  keyExists "$key" && fail "the uninstaller left the key $key"
done
[ -z "$(shortcuts)" ] || fail "the uninstaller left the Start-menu entries $(shortcuts)"
userPath | grep -qi 'Tools\\HW' && fail "the uninstaller left the folder on the user's PATH: $(userPath)"
[ "$failed" = 0 ] && echo "installed into C:\\Tools\\HW2, upgraded there, moved to HW3 leaving nothing, uninstalled leaving no key"
exit "$failed"
