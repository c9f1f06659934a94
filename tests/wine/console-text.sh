#!/usr/bin/env bash
# The converter's reports and errors with Cyrillic names under Wine, as a user reads them: on a
# pipe, the Linux converter's UTF-8 bytes (lines in "\r\n"); in a console whose code page is 866,
# as in a Russian cmd, the same characters. The console is Wine's on a terminal of the test's own
# (script(1)); it shows what the program wrote as characters, so bytes written into it in place of
# characters come out as other letters.
#   console-text.sh LINUX-CLI WINDOWS-CLI SOURCE-DIR EMULATOR
set -euo pipefail
linux=$(realpath -m "$1") windows=$(realpath "$2") source=$(realpath "$3") emulator=$4
. "$source/tests/wine/linux-converter.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/hillwright-console.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
folder='Мои карты'
mkdir "$folder"
cp "$source/examples/hill.bmp" "$folder/холм 1.bmp"
cp "$source/data/gradient.pix" .
# Each line: the converter's arguments, the Windows way (cmd quoting, '\').
commands=(
  "convert \"$folder\\холм 1.bmp\" -o \"$folder\\холм 1.mtx\" --gradient gradient.pix -v"
  "info \"$folder\\холм 1.mtx\""
  "info \"$folder\\нет 2.mtx\""
)
# The Linux converter's words for the same, its names written with '\' as the Windows ones are.
for command in "${commands[@]}"; do
  eval "words=(${command//\\//})"
  "$linux" "${words[@]}" 2>&1 || true
done | sed 's|/|\\|g' >linux.out
[ "$(grep -c 'холм 1' linux.out)" -ge 2 ] && grep -q 'нет 2' linux.out || { echo "the Linux converter said:" >&2; cat linux.out >&2; exit 1; }
rm -f "$folder/холм 1.mtx"

failed=0
# On a pipe: the bytes.
for command in "${commands[@]}"; do
  eval "words=($command)"
  "$emulator" "$windows" "${words[@]}" 2>&1 || true
done >pipe.raw
tr -d '\r' <pipe.raw >pipe.out
if ! diff linux.out pipe.out >pipe.diff; then
  echo "on a pipe, the Windows converter's text differs from the Linux one's (< Linux, > Windows):" >&2
  cat pipe.diff >&2
  failed=1
fi
grep -q $'\r$' pipe.raw || { echo "on a pipe, the lines do not end in \\r\\n" >&2; failed=1; }
rm -f "$folder/холм 1.mtx"

# In a console at code page 866: a batch file, ASCII only, runs each command from a variable.
windowsCli=$(winepath -w "$windows" 2>/dev/null)
{
  printf '@chcp 866 >nul\r\n'
  for i in "${!commands[@]}"; do printf '@"%s" %%HW%d%%\r\n' "$windowsCli" "$i"; done
} >console.bat
for i in "${!commands[@]}"; do export "HW$i=${commands[$i]}"; done
printf 'exec %q cmd /c console.bat\n' "$emulator" >console.sh
# What the terminal shows, as characters: its cursor moves forward become spaces, a carriage
# return writes the line again from its start, the other control sequences go. Spaces and line
# breaks are compared nowhere: the terminal may move over a space, and breaks lines at 80 columns.
LC_ALL=C.UTF-8 timeout 120 script -qec "bash console.sh" /dev/null >console.raw 2>&1 || true
shown() {
  python3 -c '
import re, sys
text = open(sys.argv[1], "rb").read().decode("utf-8", "replace")
text = re.sub(r"\x1b\[(\d*)C", lambda m: " " * int(m.group(1) or 1), text)
text = re.sub(r"\x1b\[[0-9;?]*[A-Za-z]|\x1b[()][0-9A-Za-z]", "", text)
out = []
for line in text.split("\n"):
    cells = []
    for part in line.split("\r"):
        cells[:len(part)] = part
    out.append("".join(cells))
print("".join(out).replace(" ", ""))' "$1"
}
if [ "$(shown console.raw)" != "$(shown linux.out)" ]; then
  echo "in a console at code page 866, the Windows converter showed (spaces and line breaks left out):" >&2
  shown console.raw >&2
  echo "and not the Linux converter's:" >&2
  shown linux.out >&2
  failed=1
fi
[ "$failed" = 0 ] && echo "the converter's Cyrillic names read the same on a pipe and in a code page 866 console"
exit "$failed"
