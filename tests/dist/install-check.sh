#!/usr/bin/env bash
# Installs the build into a temporary root and checks what a desktop gets: the layout, the links
# on PATH, the validators' verdict on the desktop entries, the AppStream metadata, the MIME type
# and the man pages, and the converter's bash completion against the converter's own help.
# Usage: install-check.sh BUILD_DIR. Exits 77 (skipped) when a checking tool is missing.
set -euo pipefail
build=$1
for tool in desktop-file-validate appstreamcli man update-mime-database; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (scripts/setup installs it)"; exit 77; }
done
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
usr=$root/usr
id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$usr"/share/metainfo/*.metainfo.xml)
[ -n "$id" ] || fail "no application id in the metainfo"

expected="bin/hillwright bin/hillwright-cli bin/hillwright-view
lib/hillwright/gradient.pix lib/hillwright/installed-copy lib/hillwright/hillwright lib/hillwright/hillwright-cli lib/hillwright/hillwright-view
share/applications/$id.desktop share/applications/$id.Viewer.desktop
share/bash-completion/completions/hillwright-cli
share/doc/hillwright/copyright share/doc/hillwright/changelog.Debian.gz share/doc/hillwright/changelog.gz
share/doc/hillwright/examples/README share/doc/hillwright/examples/hill.bmp share/doc/hillwright/examples/ridge.bmp
share/icons/hicolor/128x128/apps/$id.png share/icons/hicolor/256x256/apps/$id.png
share/icons/hicolor/48x48/apps/$id.png share/icons/hicolor/scalable/apps/$id.svg
share/man/man1/hillwright-cli.1.gz share/man/man1/hillwright-view.1.gz share/man/man1/hillwright.1.gz
share/metainfo/$id.metainfo.xml share/mime/packages/$id.xml"
# hillwright-import, built when GDAL is there, lies in the same program folder, with its own
# package's documents and its man page, hillwright-cli-import.
[ ! -x "$build/bin/hillwright-import" ] || expected="$expected lib/hillwright/hillwright-import
share/man/man1/hillwright-cli-import.1.gz share/doc/hillwright-import/copyright share/doc/hillwright-import/changelog.Debian.gz
share/doc/hillwright-import/changelog.gz"
actual=$(cd "$usr" && find . \( -type f -o -type l \) | sed 's:^\./::' | sort | tr '\n' ' ')
[ "$actual" = "$(echo $expected | tr ' ' '\n' | sort | tr '\n' ' ')" ] || fail "installed files differ: $actual"

# The links are relative, so the tree works wherever it is unpacked, and lead to the programs.
for program in hillwright hillwright-cli hillwright-view; do
  [ "$(readlink "$usr/bin/$program")" = "../lib/hillwright/$program" ] || fail "bin/$program links to $(readlink "$usr/bin/$program")"
done
"$usr/bin/hillwright-cli" --version | grep -q '^hillwright-cli ' || fail "bin/hillwright-cli --version"
for side in 48 128 256; do
  file "$usr/share/icons/hicolor/${side}x$side/apps/$id.png" | grep -q "$side x $side" || fail "the $side px icon is not $side x $side"
done

for entry in "$usr"/share/applications/*.desktop; do
  desktop-file-validate "$entry" || fail "desktop-file-validate $entry"
  grep -q "^Icon=$id\$" "$entry" || fail "$entry names another icon"
  grep -q '^Exec=/usr/bin/hillwright' "$entry" || fail "$entry does not start the linked program"
done
grep -q '^MimeType=application/x-hillwright-matrix;$' "$usr/share/applications/$id.Viewer.desktop" || fail "the viewer does not open .mtx"
grep -q '^MimeType=image/bmp;$' "$usr/share/applications/$id.desktop" || fail "the window does not open maps"
appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
grep -q '<project_license>MIT</project_license>' "$usr/share/metainfo/$id.metainfo.xml" || fail "the metainfo does not say MIT"
grep -q '<image>' "$usr/share/metainfo/$id.metainfo.xml" && fail "the metainfo names a screenshot"
XDG_DATA_DIRS=$usr/share update-mime-database "$usr/share/mime"
grep -q '^50:application/x-hillwright-matrix:\*\.mtx$' "$usr/share/mime/globs2" || fail "the MIME type does not claim *.mtx"

for page in "$usr"/share/man/man1/*.1.gz; do
  name=$(basename "$page" .1.gz)
  rendered=$(MANWIDTH=80 man -l "$page" 2>&1)
  grep -q '^NAME' <<<"$rendered" || fail "man -l $page shows no NAME"
  grep -q "^ *$name - " <<<"$rendered" || fail "man -l $page does not name $name"
  grep -q 'local/share/hillwright' <<<"$rendered" || fail "man -l $page does not say where files go"
  # Values in plain words, never the option parser's type tokens.
  tokens=$(grep -oE '\b(TEXT|INT|UINT|FLOAT|BOOLEAN|NONNEGATIVE|POSITIVE)\b|:\{| in \[' <<<"$rendered" | sort -u | tr '\n' ' ' || true)
  [ -z "$tokens" ] || fail "man -l $page shows the parser's tokens: $tokens"
  # SEE ALSO names the other two programs, not the page itself.
  seeAlso=$(sed -n '/^SEE ALSO/,/^[A-Z]/p' <<<"$rendered" | tr -s ' \n' ' ')
  for other in hillwright hillwright-cli hillwright-view; do
    if [ "$other" = "$name" ]; then
      [[ $seeAlso != *" $other(1)"* ]] || fail "$name's SEE ALSO names itself: $seeAlso"
    else
      [[ $seeAlso == *" $other(1)"* ]] || fail "$name's SEE ALSO lacks $other: $seeAlso"
    fi
  done
done
MANWIDTH=250 man -l "$usr/share/man/man1/hillwright.1.gz" 2>&1 | grep -q '/usr/share/doc/hillwright/examples/' ||
  fail "hillwright(1) does not say where the example maps are"

# The completion offers every subcommand and every option the converter's help lists (it reads
# them from that help, run through the word being completed, as bash gives it).
cli=$usr/bin/hillwright-cli
# shellcheck source=/dev/null
source "$usr/share/bash-completion/completions/hillwright-cli"
complete_line() {
  COMP_WORDS=("$cli" "$@")
  COMP_CWORD=$(( ${#COMP_WORDS[@]} - 1 ))
  COMPREPLY=()
  _hillwright_cli
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}
subcommands=$("$cli" --help | sed -n '/^Subcommands:/,/^$/p' | sed -n 's/^  \([a-z]\+\) .*/\1/p')
[ -n "$subcommands" ] || fail "no subcommands in hillwright-cli --help"
offered=" $(complete_line '') "
cliPage=$(MANWIDTH=250 man -l "$usr/share/man/man1/hillwright-cli.1.gz" 2>&1)
for command in $subcommands; do
  [[ $offered == *" $command "* ]] || fail "the completion does not offer $command (offers:$offered)"
  options=$("$cli" "$command" --help | sed -n '/^Options:/,/^$/p' | grep -oE '(^|[ ,])--?[a-z][a-z-]*' | tr -d ' ,')
  # hillwright-cli(1) has a section for the command, which lists each of its options.
  section=$(awk -v command="$command" '$0 == "   " command { inside = 1; next } /^ {0,3}[^ ]/ { inside = 0 } inside' <<<"$cliPage")
  [ -n "$section" ] || fail "hillwright-cli(1) has no section for $command"
  for option in $options; do
    [ "$option" = -h ] || [ "$option" = --help ] && continue
    grep -qE -- "(^|[ ,])$option([ ,]|\$)" <<<"$section" || fail "hillwright-cli(1) does not list $command $option"
  done
  offeredOptions=" $(complete_line "$command" -) "
  for option in $options; do
    [[ $offeredOptions == *" $option "* ]] || fail "the completion of $command does not offer $option"
  done
done
# File names by kind: maps for convert, matrices for info, gradients after --gradient, choices
# from the help, nothing for a number.
cd "$root"
touch hill.bmp HILL2.BMP heights.mtx grey.pix notes.txt
mkdir maps
[ "$(complete_line convert '')" = "HILL2.BMP hill.bmp maps usr " ] || fail "convert offers $(complete_line convert '')"
[ "$(complete_line info h)" = "heights.mtx " ] || fail "info offers $(complete_line info h)"
[ "$(complete_line convert --gradient g)" = "grey.pix " ] || fail "--gradient offers $(complete_line convert --gradient g)"
# The export formats as the converter's help lists them (the one table, platform/ExportFormats).
formats="$("$cli" export --help | sed -n '/^Formats/,/^[^ ]/{/^  [^ ]/p}' | awk '{print $1}' | sort | tr '\n' ' ')"
[ -n "$formats" ] || fail "export --help lists no formats"
[ "$(complete_line export x.mtx --format '')" = "$formats" ] || fail "--format offers $(complete_line export x.mtx --format ''), not $formats"
[ "$(complete_line convert --max '')" = " " ] || fail "--max offers $(complete_line convert --max '')"
[ "$(complete_line snap x.bmp --metric '')" = "lab rgb " ] || fail "--metric offers $(complete_line snap x.bmp --metric '')"
[ "$(complete_line snap x.bmp --max-distance '')" = " " ] || fail "--max-distance offers $(complete_line snap x.bmp --max-distance '')"
[ "$(complete_line paint '')" = "heights.mtx maps usr " ] || fail "paint offers $(complete_line paint '')"
[ "$(complete_line help c)" = "convert " ] || fail "help offers $(complete_line help c)"
echo "install check: $(echo $expected | wc -w) files, validators and completion fine"
