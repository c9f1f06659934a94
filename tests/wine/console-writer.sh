#!/usr/bin/env bash
# core_tests' console case (ProgramTextTest.AConsole...) in a real console: Wine's, on a terminal
# of the test's own (script(1)), where ctest's pipes give none and the case skips. It must run,
# not skip, and pass: text through core/ProgramText reaches a code page 866 console as characters.
#   console-writer.sh CORE-TESTS EMULATOR
set -euo pipefail
tests=$1 emulator=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/hillwright-console-writer.XXXXXX")
trap 'rm -rf "$work"' EXIT
command="$(printf '%q ' "$emulator" "$tests") --gtest_filter='ProgramTextTest.AConsole*' --gtest_output=xml:Z:$work/result.xml"
LC_ALL=C.UTF-8 timeout 120 script -qec "$command" /dev/null >"$work/console.raw" 2>&1 || true
if ! grep -q 'result="completed"' "$work/result.xml" 2>/dev/null || grep -q '<failure' "$work/result.xml"; then
  echo "the console case did not pass in a console; its result and what the terminal showed:" >&2
  cat "$work/result.xml" >&2 2>/dev/null || echo "(no result)" >&2
  sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' "$work/console.raw" | tail -20 >&2
  exit 1
fi
echo "the console case ran in a console and passed"
