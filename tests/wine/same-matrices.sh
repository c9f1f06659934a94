#!/usr/bin/env bash
# The same maps give the same matrices on Linux and on Windows: the BMP Suite, the examples and
# random maps, with the default four numbers and with others, converted by the Linux converter
# and by hillwright-cli.exe under Wine; every matrix is compared byte for byte, and a map that
# fails must fail in both.
#   same-matrices.sh LINUX-CLI WINDOWS-CLI SOURCE-DIR BMPSUITE-DIR EMULATOR...
set -euo pipefail
linux=$1 windows=$2 source=$3 bmpsuite=$4
shift 4
emulator=("$@")
. "$source/tests/wine/linux-converter.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/hillwright-same-matrices.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
# Relative names: the same command line means the same files to both programs.
mkdir suite examples
cp "$source/data/gradient.pix" .
if [ -d "$bmpsuite/g" ]; then
  cp "$bmpsuite"/*/*.bmp suite/
else
  echo "no BMP Suite in '$bmpsuite': the examples and the random maps alone"
fi
cp "$source"/examples/*.bmp examples/
python3 "$source/tests/wine/random-maps.py" 18 48 random

# Each set of four numbers converts its own maps; the first is the window's default.
sets=(
  "--max 300 --min 0 --width 2000 --length 2000"
  "--max 1e3 --min 12,5 --width 2000.5 --length 1999.5"
  "--max -300 --min 40 --width 0 --length -7"
  "--max 65535 --min -1000 --width 2147483647 --length -2147483648"
  "--max 255 --min 254 --width 71 --length 71"
  "--max 123456.75 --min 3 --width 1E2 --length 2500,5"
)
mapsOf() {
  case $1 in
  0) ls suite/*.bmp examples/*.bmp random/*.bmp 2>/dev/null ;;
  1) ls suite/*.bmp examples/*.bmp 2>/dev/null ;;
  *) ls random/*.bmp | awk -v n="$1" -v k="${#sets[@]}" 'NR % (k - 2) == n - 2' ;;
  esac
}

failed=0 compared=0
printf '%-70s %6s %6s %s\n' "numbers" "maps" "same" "exit Linux/Windows"
for i in "${!sets[@]}"; do
  read -ra numbers <<<"${sets[$i]}"
  mapfile -t maps < <(mapsOf "$i")
  mkdir -p "linux/$i" "windows/$i"
  linuxStatus=0 windowsStatus=0
  "$linux" convert "${maps[@]}" -o "linux/$i" --gradient gradient.pix "${numbers[@]}" \
    >"linux/$i.out" 2>&1 || linuxStatus=$?
  "${emulator[@]}" "$windows" convert "${maps[@]}" -o "windows/$i" --gradient gradient.pix "${numbers[@]}" \
    >"windows/$i.out" 2>&1 || windowsStatus=$?
  same=0
  if ! diff <(ls "linux/$i") <(ls "windows/$i") >"$i.names"; then
    echo "set $i: not the same matrices written (< Linux, > Windows):" && cat "$i.names"
    failed=1
  fi
  for matrix in "linux/$i"/*.mtx; do
    [ -e "$matrix" ] || continue
    name=${matrix##*/}
    if [ -f "windows/$i/$name" ] && cmp -s "$matrix" "windows/$i/$name"; then
      same=$((same + 1))
    elif [ -f "windows/$i/$name" ]; then
      echo "set $i: $name differs:" && cmp -l "$matrix" "windows/$i/$name" | head -5
      failed=1
    fi
    compared=$((compared + 1))
  done
  printf '%-70s %6d %6d %s/%s\n' "${sets[$i]}" "${#maps[@]}" "$same" "$linuxStatus" "$windowsStatus"
  if [ "$linuxStatus" != "$windowsStatus" ]; then
    echo "set $i: exit status $linuxStatus on Linux, $windowsStatus on Windows; their output:"
    cat "linux/$i.out" "windows/$i.out"
    failed=1
  fi
done
# Most maps convert (every example and random map does); a run that wrote next to nothing
# proves nothing.
if [ "$compared" -lt 100 ]; then
  echo "only $compared matrices written on Linux" >&2
  failed=1
fi
echo "$compared matrices compared"
exit "$failed"
