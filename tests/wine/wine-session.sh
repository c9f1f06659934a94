# Sourced by the tests here: a folder of the test's own and a Wine prefix of its own in it (a copy
# of the one scripts/windows prepared beside EMULATOR), so nothing a test installs or writes
# reaches another test or the user's ~/.wine; all of it, and every program the test started in
# that prefix, goes when the test ends. Needs $emulator, the wine-run of scripts/windows.
work=$(mktemp -d "${TMPDIR:-/tmp}/hillwright-wine.XXXXXX")
display=
endSession() {
  WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true
  [ -z "$display" ] || kill "$display" 2>/dev/null || true
  rm -rf "$work"
}
trap endSession EXIT
# The prepared prefix is copied without its users' Temp folders: the Windows test programs run in
# it meanwhile and make and remove their temporary folders there, which a copy must not race.
mkdir "$work/prefix"
tar -C "$(dirname "$emulator")/wineprefix" --exclude='drive_c/users/*/Temp' -cf - . | tar -C "$work/prefix" -xf -
for user in "$work"/prefix/drive_c/users/*/; do mkdir -p "$user/Temp"; done
# No Mono or Gecko offer; no winemenubuilder, which would copy the Start-menu entries and file
# types a Windows program makes into the user's own desktop menus and MIME database.
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
# What Wine still makes for a desktop goes into the test's folder too.
export XDG_DATA_HOME=$work/xdg/data XDG_CONFIG_HOME=$work/xdg/config
# The programs run as on a desktop: Windows' own platform, not the tests' offscreen one.
unset QT_QPA_PLATFORM
# %LOCALAPPDATA%: Wine names the Windows user after the Unix one.
localAppData=$work/prefix/drive_c/users/${USER:-$(id -un)}/AppData/Local

# The program folder as the zip unpacks it: the three programs, their DLLs and plugins.
portableFolder() { # BUILD-DIR FOLDER
  cmake --install "$1" --prefix "$2" >/dev/null
}

# Starts a Windows program in the prefix, in the background; its output goes to the test's log.
startProgram() { # PROGRAM ARGUMENTS...
  wine "$@" >>"$work/programs.log" 2>&1 &
  disown
}

# A virtual X screen of the test's own, on a free display number.
startDisplay() { # WIDTHxHEIGHT
  Xvfb -displayfd 5 -screen 0 "$1x24" -nolisten tcp 5>"$work/display" 2>"$work/xvfb.log" &
  display=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  export DISPLAY=:$(head -1 "$work/display")
}

# Waits up to SECONDS for a visible window whose title matches PATTERN; prints its id.
waitForWindow() { # PATTERN [SECONDS]
  local id
  for _ in $(seq $((${2:-30} * 5))); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) && [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.2
  done
  echo "no window titled '$1' appeared; the screen holds:" >&2
  xdotool search --onlyvisible --name . getwindowname %@ >&2 2>/dev/null || true
  return 1
}

# Waits up to SECONDS until no visible window's title matches PATTERN.
waitForNoWindow() { # PATTERN [SECONDS]
  for _ in $(seq $((${2:-30} * 5))); do
    [ -z "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ] && return
    sleep 0.2
  done
  echo "the window titled '$1' stayed open" >&2
  return 1
}

# Waits up to SECONDS for a file to exist.
waitForFile() { # PATH [SECONDS]
  for _ in $(seq $((${2:-30} * 5))); do
    [ -e "$1" ] && return
    sleep 0.2
  done
  echo "$1 did not appear" >&2
  return 1
}
