#!/usr/bin/env bash
# Checks scripts/setup as a user meets it: the run job asks for no package the test job lacks; a
# user without root or sudo who has everything passes; a missing package is named, installed
# through sudo with apt kept quiet, and apt's output shown when it fails. The user is nobody
# (through setpriv) when this runs as root, else the user running it; either has a home of its
# own and a PATH that holds only what the check lays out, so no real sudo or apt-get is reached.
# Usage: setup-check.sh SOURCE_DIR
set -euo pipefail
source=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"

run=$("$source/scripts/setup" --list run)
test=$("$source/scripts/setup" --list test)
[ -n "$run" ] || fail "the run job lists no package"
extra=$(comm -23 <(sort <<<"$run") <(sort <<<"$test"))
[ -z "$extra" ] || fail "the run job needs packages the test job lacks: $extra"
duplicates=$(sort <<<"$test" | uniq -d)
[ -z "$duplicates" ] || fail "listed twice: $duplicates"
[ "$(wc -l <<<"$test")" -gt "$(wc -l <<<"$run")" ] || fail "the test job adds nothing to the run job"

# What setup runs, and nothing else: no sudo and no apt-get unless a case adds its own.
bin=$work/bin
mkdir -p "$bin" "$work/home"
cp "$source/scripts/setup" "$work/setup"
for tool in env bash awk grep id mktemp rm cat dpkg-query; do
  ln -s "$(command -v "$tool")" "$bin/$tool"
done
if [ "$(id -u)" -eq 0 ]; then
  chown nobody:nogroup "$work/home"
  user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
  user=()
fi
# Runs setup as the user, with only $bin (or the folder given first) on PATH.
asUser() {
  local path=$1
  shift
  "${user[@]}" env -i HOME="$work/home" PATH="$path" bash "$work/setup" "$@"
}

# Everything the run job needs is here (the build that runs this check needed it): passes, silent.
if "$source/scripts/setup" --check run; then
  out=$(asUser "$bin" run 2>&1) || fail "setup run refused a user who has every package: $out"
  [ -z "$out" ] || fail "setup run said something with nothing to do: $out"
else
  echo "note: this machine lacks a run package; the case with everything present is left out"
fi

# From here a stand-in dpkg-query reports help2man missing and everything else installed.
fake=$work/fake
mkdir -p "$fake"
for tool in env bash awk grep id mktemp rm cat; do
  ln -s "$bin/$tool" "$fake/$tool"
done
cat >"$fake/dpkg-query" <<'EOF'
#!/bin/bash
[ "${!#}" = help2man ] && { echo "unknown ok not-installed"; exit 0; }
echo "install ok installed"
EOF
chmod 755 "$fake/dpkg-query"

# No root, no sudo: refused, naming the package, with nothing installed.
if out=$(asUser "$fake" run 2>&1); then fail "setup run passed with help2man missing and no sudo: $out"; fi
grep -q 'help2man' <<<"$out" || fail "the refusal does not name help2man: $out"
grep -q 'neither root nor sudo' <<<"$out" || fail "the refusal does not say why: $out"

# With sudo: the list is printed, apt-get is asked for exactly the missing package, apt is quiet.
cat >"$fake/sudo" <<'EOF'
#!/bin/bash
exec "$@"
EOF
cat >"$fake/apt-get" <<EOF
#!/bin/bash
echo "apt-get \$*" >>"$work/home/apt.log"
echo "Selecting previously unselected package"
echo "apt warning on standard error" >&2
exit \${APT_FAILS:-0}
EOF
chmod 755 "$fake/sudo" "$fake/apt-get"
if [ "$(id -u)" -eq 0 ]; then chown nobody:nogroup "$work/home"; fi
out=$(asUser "$fake" run 2>&1) || fail "setup run failed with sudo and apt-get succeeding: $out"
[ "$out" = "Installing 1 Debian packages for the run job: help2man" ] || fail "setup run printed: $out"
grep -q '^apt-get install .*--no-install-recommends help2man$' "$work/home/apt.log" ||
  fail "apt-get was called as: $(cat "$work/home/apt.log")"

# apt failing: its own output is shown, and setup fails.
out=$("${user[@]}" env -i HOME="$work/home" PATH="$fake" APT_FAILS=100 bash "$work/setup" run 2>&1) &&
  fail "setup run passed when apt-get failed: $out"
grep -q 'apt warning on standard error' <<<"$out" || fail "apt's output is not shown when it fails: $out"
grep -q 'Selecting previously unselected package' <<<"$out" || fail "apt's standard output is not shown when it fails: $out"
echo "setup check: run job $(wc -l <<<"$run") packages, test job $(wc -l <<<"$test")"
