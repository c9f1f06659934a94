#!/usr/bin/env bash
# Writes an include file for help2man: the sections of the file INCLUDE, then the COMMANDS section
# of the program's man page from the program's own help: every subcommand its --help lists, with
# the subcommand's description, usage, arguments, options (each with the value it takes) and
# closing notes, as "PROGRAM COMMAND --help" prints them. A program without subcommands gets
# INCLUDE alone.
# Usage: commands.sh PROGRAM INCLUDE OUTPUT
set -euo pipefail
program=$1 include=$2 output=$3
name=$(basename "$program" | sed 's/-/\\-/g')
commands=$("$program" --help | sed -n '/^Subcommands:/,/^$/p' | sed -nE 's/^  +([a-z][a-z0-9-]*) .*/\1/p')
cp "$include" "$output"
[ -n "$commands" ] || exit 0

{
  echo
  echo "[COMMANDS]"
  echo "Each command takes the options listed with it;"
  echo ".B $name help"
  echo ".I COMMAND"
  echo "prints the same."
  for command in $commands; do
    # A command another program carries out has no help where that program is not built: its
    # line of the program's own help stands in.
    if ! help=$("$program" "$command" --help 2>/dev/null); then
      summary=$("$program" --help | sed -nE "s/^  +$command +//p" | sed 's/\\/\\e/g; s/-/\\-/g')
      printf '.SS "%s"\n%s\n' "$command" "$summary"
      continue
    fi
    awk -v command="$command" '
      # roff: a backslash is \e, a minus \-, and a line must not start with a control character.
      function roff(text) {
        gsub(/\\/, "\\e", text)
        gsub(/-/, "\\-", text)
        sub(/^[.\047]/, "\\\\\\&&", text)
        return text
      }
      # An entry: its names in bold, comma-separated, then what it takes in italics.
      function flush(   space, names, rest, count, parts, i, out) {
        if (head != "") {
          space = index(head, " ")
          names = space ? substr(head, 1, space - 1) : head
          rest = space ? substr(head, space + 1) : ""
          count = split(names, parts, ",")
          out = ""
          for (i = 1; i <= count; i++)
            out = out (i > 1 ? ", " : "") "\\fB" roff(parts[i]) "\\fR"
          if (rest != "")
            out = out " \\fI" roff(rest) "\\fR"
          print ".TP"
          print out
          print roff(text)
        }
        head = ""; text = ""
      }
      NR == 1 { printf ".SS \"%s\"\n%s\n", command, roff($0); next }
      /^Usage: / { sub(/^Usage: /, ""); print ".PP"; print "Usage: \\fB" roff($0) "\\fR"; next }
      /^(Positionals|Options):$/ { flush(); section = $0; print ".PP"; print (section == "Options:" ? "Options:" : "Arguments:"); next }
      /^$/ { flush(); section = ""; next }
      section != "" && /^  [^ ]/ {
        flush()
        line = substr($0, 3)
        split_at = match(line, /  +/)
        if (split_at) { head = substr(line, 1, split_at - 1); text = substr(line, split_at + RLENGTH) }
        else { head = line; text = "" }
        if (head ~ /^-h,--help/) { head = ""; text = "" }
        next
      }
      section != "" && /^   +[^ ]/ { sub(/^ +/, ""); text = (text == "" ? $0 : text " " $0); next }
      /^  / { sub(/^ +/, ""); print ".IP \"\" 2"; print roff($0); next }
      { print ".PP"; print roff($0) }
      END { flush() }
    ' <<<"$help"
  done
} >>"$output"
