#!/usr/bin/env bash
# Checks scripts/deb-src, the step of scripts/windows that makes Debian's source packages
# reachable, on copies of the forms apt sources take: a one-line sources.list (debootstrap's and
# Debian's installer's), deb822 .sources (a cloud image's), both at once with some source entries
# already there. Each gets the missing source entries only, apt reads them (its own parser, no
# network: apt-get update --print-uris) and finds each source index once, and a second run adds
# nothing. No root needed. Usage: deb-src-check.sh SOURCE_DIR
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }
key=/usr/share/keyrings/debian-archive-keyring.gpg

# The source indexes apt would fetch from the apt folder $1, one a line.
sourceIndexes() {
  mkdir -p "$work/lists"
  apt-get -o Dir::Etc="$1" -o Dir::State::Lists="$work/lists" -o Debug::NoLocking=1 update --print-uris \
    2>"$work/apt.err" | grep -o "[^' ]*/source/Sources\.xz" | sort || true
  if grep -q 'configured multiple times\|Malformed\|E:' "$work/apt.err"; then
    fail "apt complains about $1: $(cat "$work/apt.err")"
  fi
}

# case NAME EXPECTED-INDEXES: lays out the files given on standard input (a "== path" line
# starts each), runs the step twice, checks what apt then finds.
case_() {
  local name=$1 expected=$2 apt=$work/$1 path=
  mkdir -p "$apt/sources.list.d"
  while IFS= read -r line; do
    if [[ $line == "== "* ]]; then path=$apt/${line#== }; : >"$path"; else echo "$line" >>"$path"; fi
  done
  "$source/scripts/deb-src" "$apt" >"$work/$name.out" || fail "$name: the step failed: $(cat "$work/$name.out")"
  local after
  after=$(sourceIndexes "$apt" | tr '\n' ' ')
  expected=$(tr ' ' '\n' <<<"$expected" | sort | tr '\n' ' ')
  [ "$after" = "$expected" ] || fail "$name: apt finds the source indexes [$after], not [$expected]"
  local again
  again=$("$source/scripts/deb-src" "$apt") || fail "$name: the second run failed"
  [ -z "$again" ] || fail "$name: the second run added $again"
}

d=http://deb.debian.org/debian/dists
s=http://deb.debian.org/debian-security/dists
case_ one-line "$d/bookworm-updates/main/source/Sources.xz $d/bookworm/contrib/source/Sources.xz $d/bookworm/main/source/Sources.xz $s/bookworm-security/main/source/Sources.xz" <<EOF
== sources.list
# deb cdrom:[Debian GNU/Linux 12.5.0 _Bookworm_]/ bookworm main
deb http://deb.debian.org/debian/ bookworm main contrib
deb [arch=amd64 signed-by=$key] http://deb.debian.org/debian-security bookworm-security main
deb http://deb.debian.org/debian bookworm-updates main  # the point releases
EOF
case_ deb822 "$d/bookworm-updates/main/source/Sources.xz $d/bookworm/main/source/Sources.xz $s/bookworm-security/main/source/Sources.xz" <<EOF
== sources.list.d/debian.sources
Types: deb
# http://snapshot.debian.org/archive/debian/20250520T000000Z
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: $key

Types: deb
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: $key

Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm-backports
Components: main
Enabled: no
EOF
# Sources already there for the main archive (one-line), one more archive as deb822 with two
# types in one stanza, a .list in sources.list.d: only the security archive's is missing.
case_ mixed "$d/bookworm/main/source/Sources.xz $s/bookworm-security/main/source/Sources.xz" <<EOF
== sources.list
deb http://deb.debian.org/debian bookworm main
deb-src http://deb.debian.org/debian/ bookworm main
== sources.list.d/security.list
deb http://deb.debian.org/debian-security bookworm-security main
EOF
[ ! -e "$work/mixed/sources.list.d/hillwright-src.sources" ] ||
  grep -q 'URIs: http://deb.debian.org/debian$' "$work/mixed/sources.list.d/hillwright-src.sources" &&
  fail "mixed: the main archive, which has its source entry, got another"
case_ complete "$d/bookworm/main/source/Sources.xz" <<EOF
== sources.list.d/debian.sources
Types: deb deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
EOF
[ ! -e "$work/complete/sources.list.d/hillwright-src.sources" ] || fail "complete: a file was written with nothing missing"

# No binary entry at all: refused, saying so, nothing written.
mkdir -p "$work/empty/sources.list.d"
if "$source/scripts/deb-src" "$work/empty" 2>"$work/empty.err"; then fail "no entries: the step passed"; fi
grep -q 'no binary entry' "$work/empty.err" || fail "no entries: the step said $(cat "$work/empty.err")"
[ "$failed" = 0 ] && echo "one-line, deb822, mixed and complete sources: the missing source entries only, once"
exit "$failed"
