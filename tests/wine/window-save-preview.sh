#!/usr/bin/env bash
# The real hillwright.exe of the portable folder under Wine on a virtual X screen, driven as a
# person drives it (xdotool): the open button and Windows' file dialog, the four numbers typed,
# Save under a name, then Preview with hillwright-view.exe open. The saved matrix and temp.mtx
# land in the program folder, the viewer shows temp.mtx by itself, and both matrices are the
# Linux converter's for the same map and numbers, byte for byte.
#   window-save-preview.sh LINUX-CLI WINDOWS-BUILD SOURCE-DIR EMULATOR [SCREENSHOT.png]
# With SCREENSHOT, the screen with the window and the viewer showing the map is saved there.
set -euo pipefail
linux=$1 build=$2 source=$3 emulator=$4 screenshot=${5:-}
. "$source/tests/wine/linux-converter.sh"
. "$source/tests/wine/wine-session.sh"
folder=$work/Hillwright
portableFolder "$build" "$folder"
cp "$source/examples/hill.bmp" "$work/hill.bmp"
startDisplay 1200x760

# In Russian, the window's own language, whatever Wine's locale says (English here).
startProgram "$folder/hillwright.exe" --language ru
window=$(waitForWindow '^Hillwright v')
# No window manager: the test places the windows side by side itself.
xdotool windowmove --sync "$window" 16 16
click() { # X Y, in the window's client area (the control table's coordinates)
  xdotool windowraise "$window" mousemove --window "$window" "$1" "$2" click 1
}
typeInto() { # DIALOG-TITLE TEXT: types into the dialog's focused field, presses Enter, waits
  local dialog
  dialog=$(waitForWindow "$1")
  sleep 0.5
  xdotool windowfocus --sync "$dialog" key ctrl+a type --delay 20 "$2"
  xdotool key Return
  waitForNoWindow "$1" 15
  sleep 0.5
}

# The open button (Command1), then the name typed into the file dialog.
click 236 20
# The dialog's title is Qt's "Open" in the window's language (Qt's Russian where it is installed).
typeInto '^(Открыть|Open)$' "$(winepath -w "$work/hill.bmp")"
# The four boxes (Text4, Text1, Text2, Text3): maximum, minimum, width, length.
numbers=(600 '25,5' 2000.5 3000)
row=17
for text in "${numbers[@]}"; do
  click 192 "$row"
  xdotool key ctrl+a type --delay 20 "$text"
  row=$((row + 24))
done
sleep 0.5
# Save (Command2) under a name; the prompt names the folder it writes to.
click 236 52
typeInto 'Сохраняем матрицу' saved
waitForFile "$folder/saved.mtx" 15

startProgram "$folder/hillwright-view.exe"
viewer=$(waitForWindow 'Hillwright viewer$')
xdotool windowmove --sync "$viewer" 288 16
sleep 1
centre() { import -window "$viewer" -crop 1x1+450+360 txt:- | tail -1 | cut -d' ' -f4; }
waiting=$(centre)
# Preview (Command3): temp.mtx, then the reminder to start the viewer, closed with Enter.
click 236 84
waitForFile "$folder/temp.mtx" 15
reminder=$(waitForWindow '^Hillwright$' 15)
sleep 0.5
xdotool windowfocus --sync "$reminder" key Return
waitForNoWindow '^Hillwright$' 15
shown=
for _ in $(seq 50); do
  [ "$(centre)" != "$waiting" ] && shown=1 && break
  sleep 0.2
done
[ -z "$screenshot" ] || import -window root "$screenshot"

status=0
if [ -z "$shown" ]; then
  echo "the viewer still shows what it showed before the preview ($waiting)" >&2
  status=1
fi
"$linux" convert "$work/hill.bmp" -o "$work/linux.mtx" --gradient "$source/data/gradient.pix" \
  --max "${numbers[0]}" --min "${numbers[1]}" --width "${numbers[2]}" --length "${numbers[3]}"
for matrix in saved.mtx temp.mtx; do
  if ! cmp "$work/linux.mtx" "$folder/$matrix"; then
    echo "$matrix differs from the Linux converter's matrix" >&2
    status=1
  fi
done
# A portable folder that can be written is the program folder: nothing goes to the data folder.
if [ -e "$localAppData/Hillwright" ] || [ -e "$localAppData/hillwright" ]; then
  echo "the portable copy wrote into %LOCALAPPDATA%:" >&2
  ls -R "$localAppData" >&2
  status=1
fi
[ "$status" = 0 ] && echo "saved.mtx and temp.mtx are the Linux converter's; the viewer showed temp.mtx"
exit "$status"
