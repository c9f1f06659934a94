#!/usr/bin/env bash
# Builds the Debian packages and checks the split that keeps the window light: hillwright does
# not depend on GDAL's library and carries no hillwright-import; hillwright-import does depend on
# it (found by dpkg-shlibdeps) and on hillwright, and passes lintian. Unpacked alone, hillwright's
# converter says which package "import" needs; with both unpacked, the import runs.
# Prints both packages' sizes and dependency counts. Usage: package-check.sh BUILD_DIR SAMPLE_DEM
# Exits 77 (skipped) when a tool is missing.
set -euo pipefail
build=$1 makeSample=$2
for tool in cpack dpkg-deb dpkg-shlibdeps lintian; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (scripts/setup installs it)"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB -B "$work/package" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack"; }
arch=$(dpkg --print-architecture)
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
main=$work/package/hillwright_${version}-1_$arch.deb
import=$work/package/hillwright-import_${version}-1_$arch.deb
for deb in "$main" "$import"; do
  [ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(ls "$work/package")"
done

mainDepends=$(dpkg-deb -f "$main" Depends)
importDepends=$(dpkg-deb -f "$import" Depends)
! grep -q "libgdal" <<<"$mainDepends" || fail "hillwright depends on GDAL: $mainDepends"
grep -q "\blibgdal[0-9]* (>= " <<<"$importDepends" || fail "hillwright-import's Depends lack GDAL: $importDepends"
grep -q "\bhillwright (= $version-1)" <<<"$importDepends" || fail "hillwright-import's Depends lack hillwright: $importDepends"
mainContents=$(dpkg-deb -c "$main")
importContents=$(dpkg-deb -c "$import")
! grep -q "hillwright-import" <<<"$mainContents" || fail "hillwright carries hillwright-import"
grep -q "^-rwxr-xr-x .* \./usr/lib/hillwright/hillwright-import\$" <<<"$importContents" ||
  fail "hillwright-import lacks usr/lib/hillwright/hillwright-import"
lintian --fail-on error,warning --suppress-tags initial-upload-closes-no-bugs "$import" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log" >&2; fail "lintian on hillwright-import"; }

# hillwright alone: the converter names the package; then both, and the import works.
dpkg-deb -x "$main" "$work/root"
"$makeSample" "$work/valley.tif"
status=0
said=$("$work/root/usr/lib/hillwright/hillwright-cli" import "$work/valley.tif" -o "$work/valley.mtx" 2>&1) || status=$?
[ "$status" -eq 1 ] || fail "import without hillwright-import exits $status"
grep -q "needs the hillwright-import package" <<<"$said" || fail "import without hillwright-import says: $said"
dpkg-deb -x "$import" "$work/root"
"$work/root/usr/lib/hillwright/hillwright-cli" import "$work/valley.tif" -o "$work/valley.mtx" >/dev/null ||
  fail "import with both packages"
[ "$(stat -c %s "$work/valley.mtx")" -eq 20180 ] || fail "the imported matrix is not 20180 bytes"

for deb in "$main" "$import"; do
  count=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | grep -c .)
  echo "$(dpkg-deb -f "$deb" Package): $(stat -c %s "$deb") bytes, Installed-Size $(dpkg-deb -f "$deb" Installed-Size) KiB, $count Depends"
done
