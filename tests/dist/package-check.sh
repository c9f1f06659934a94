#!/usr/bin/env bash
# Builds the Debian package from the build tree and checks it as a user meets it and as a
# distribution would: lintian's verdict, its name, its Depends (found by dpkg-shlibdeps) and
# Recommends, an Installed-Size that matches its files, its licence and changelogs, the example
# maps, its files; then unpacks it into a read-only root and runs the
# converter and the window's Save and Preview from there as nobody, whose matrices must land in
# nobody's data folder, byte-identical to what the build tree's converter writes. Last, dpkg
# installs it into a private root (never this machine's own), root runs it there and removes it:
# root's matrices land in root's data folder and nothing is left in usr.
# Usage: package-check.sh BUILD_DIR SOURCE_DIR WINDOW_SAVE_HELPER
# Exits 77 (skipped) when not root (nobody is reached through setpriv) or a tool is missing.
set -euo pipefail
build=$1 source=$2 windowHelper=$3
[ "$(id -u)" -eq 0 ] || { echo "SKIP: runs as root, to run the package's programs as nobody"; exit 77; }
for tool in cpack dpkg-deb dpkg-shlibdeps setpriv lintian; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (scripts/setup installs it)"; exit 77; }
done
work=$(mktemp -d)
chmod 755 "$work"
cleanup() { chmod -R u+w "$work" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The package, built where it leaves nothing in the build tree.
cpack -G DEB -B "$work/package" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack"; }
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
deb=$work/package/hillwright_${version}-1_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(ls "$work/package")"

info=$(dpkg-deb -I "$deb")
for field in 'Package: hillwright' "Version: $version-1" 'Section: graphics'; do
  grep -q "^ $field\$" <<<"$info" || fail "the control file lacks '$field'"
done
depends=$(sed -n 's/^ Depends: //p' <<<"$info")
for library in libqt6widgets6 libqt6gui6 libqt6core6 libc6 libstdc++6; do
  grep -q "\b$library (>= " <<<"$depends" || fail "Depends lacks $library: $depends"
done

recommends=$(sed -n 's/^ Recommends: //p' <<<"$info")
for package in qt6-translations-l10n qt6-wayland; do
  grep -q "\b$package\b" <<<"$recommends" || fail "Recommends lacks $package: $recommends"
done

# lintian: no error and no warning but those that cannot apply to a package built outside Debian:
#   initial-upload-closes-no-bugs  a first Debian upload closes its ITP bug; this package is not
#                                  uploaded to Debian, so there is no such bug to close.
lintian --fail-on error,warning --suppress-tags initial-upload-closes-no-bugs "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log" >&2; fail "lintian"; }
# The programs are built with Debian's hardening flags (cmake/Hardening.cmake): even lintian's
# informational and pedantic notes name no hardening feature missing from any executable. A Debug
# build (the sanitizers) goes without them, since fortified functions need optimisation.
for package in "$work"/package/*.deb; do
  [ "${HILLWRIGHT_HARDENED:-1}" = 1 ] || break
  lintian -I --pedantic --suppress-tags initial-upload-closes-no-bugs "$package" >"$work/lintian-notes.log" 2>&1 || true
  ! grep -E 'hardening-no-' "$work/lintian-notes.log" >&2 || fail "$(basename "$package") lacks hardening"
done

# A second package (hillwright-import, where it is built) has a summary of its own.
for other in "$work"/package/*.deb; do
  [ "$other" = "$deb" ] && continue
  [ "$(dpkg-deb -f "$other" Description | head -1)" != "$(dpkg-deb -f "$deb" Description | head -1)" ] ||
    fail "$(basename "$other") has hillwright's summary"
done

contents=$(dpkg-deb -c "$deb")
id=$(sed -n 's/^set(HILLWRIGHT_APP_ID \(.*\))$/\1/p' "$source/CMakeLists.txt")
for program in hillwright hillwright-cli hillwright-view; do
  grep -q " \./usr/bin/$program -> \.\./lib/hillwright/$program\$" <<<"$contents" || fail "no link usr/bin/$program"
  grep -q "^-rwxr-xr-x .* \./usr/lib/hillwright/$program\$" <<<"$contents" || fail "no program usr/lib/hillwright/$program"
done
for file in usr/lib/hillwright/gradient.pix usr/share/applications/$id.desktop usr/share/applications/$id.Viewer.desktop \
    usr/share/icons/hicolor/scalable/apps/$id.svg usr/share/icons/hicolor/48x48/apps/$id.png \
    usr/share/icons/hicolor/128x128/apps/$id.png usr/share/icons/hicolor/256x256/apps/$id.png \
    usr/share/metainfo/$id.metainfo.xml usr/share/mime/packages/$id.xml \
    usr/share/man/man1/hillwright.1.gz usr/share/man/man1/hillwright-cli.1.gz usr/share/man/man1/hillwright-view.1.gz \
    usr/share/bash-completion/completions/hillwright-cli; do
  grep -q "^-rw-r--r-- .* \./$file\$" <<<"$contents" || fail "the package lacks $file"
done
grep -q ' \./usr/local' <<<"$contents" && fail "the package installs into /usr/local"

# Installed-Size (KiB) within 5 % of what the files take.
unpacked=$work/unpacked
dpkg-deb -x "$deb" "$unpacked"
installedSize=$(sed -n 's/^ Installed-Size: //p' <<<"$info")
fileKiB=$(find "$unpacked" -type f -printf '%s\n' | awk '{ s += $1 } END { printf "%d", s / 1024 }')
awk -v said="$installedSize" -v real="$fileKiB" 'BEGIN { d = said - real; if (d < 0) d = -d; exit !(d <= real * 0.05) }' ||
  fail "Installed-Size is $installedSize KiB, the files take $fileKiB KiB"

# The licence in Debian's machine-readable form, the changelogs, the example maps.
doc=$unpacked/usr/share/doc/hillwright
head -1 "$doc/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
  fail "the copyright file is not machine-readable"
grep -q '^Copyright: .*The Hillwright developers$' "$doc/copyright" || fail "the copyright file names no holder"
grep -q '^License: Expat$' "$doc/copyright" || fail "the copyright file does not give the MIT (Expat) licence"
# The licence text is LICENSE's, word for word.
diff <(sed -n '/^Permission/,$p' "$source/LICENSE" | tr -s ' \n' ' ') \
  <(sed -n '/^ Permission/,$p' "$doc/copyright" | sed 's/^ \.\?//' | tr -s ' \n' ' ') >/dev/null ||
  fail "the copyright file's licence text differs from LICENSE"
gzip -dc "$doc/changelog.gz" | cmp -s - "$source/CHANGELOG.md" || fail "changelog.gz is not CHANGELOG.md"
gzip -dc "$doc/changelog.Debian.gz" | head -1 | grep -q "^hillwright ($version-1) " || fail "changelog.Debian.gz has no entry for $version-1"
for map in "$source"/examples/*.bmp; do
  cmp -s "$map" "$doc/examples/$(basename "$map")" || fail "the package lacks the example $(basename "$map")"
done
[ -s "$doc/examples/README" ] || fail "the examples have no README"

"$build/bin/hillwright-cli" convert "$source/examples/hill.bmp" --gradient "$source/data/gradient.pix" -o "$work/expected.mtx"

# Runs a program as who (nobody, or root itself) in who's folder of maps, with nothing in the
# environment but who's home, the PATH and the offscreen platform.
runAs() {
  local who=$1
  shift
  local become=()
  if [ "$who" = nobody ]; then become=(setpriv --reuid=nobody --regid=nogroup --clear-groups); fi
  (cd "$work/as-$who/out" && "${become[@]}" env -i HOME="$work/as-$who/home" PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen \
    ${ASAN_OPTIONS:+ASAN_OPTIONS=$ASAN_OPTIONS} ${LSAN_OPTIONS:+LSAN_OPTIONS=$LSAN_OPTIONS} "$@")
}

# who runs the converter and the window's Save and Preview from the programs under programRoot
# (the helper copied beside them, where it finds its folder as the window does): the matrices
# are byte-identical to the build tree's and land in who's data folder, which the converter
# seeds with the installed gradient.
checkRunsAs() {
  local who=$1 programRoot=$2
  local data=$work/as-$who/home/.local/share/hillwright folder
  cp "$windowHelper" "$programRoot/usr/lib/hillwright/"
  mkdir -p "$work/as-$who/home" "$work/as-$who/out"
  cp "$source/examples/hill.bmp" "$work/as-$who/out/"
  if [ "$who" = nobody ]; then
    chown -R nobody:nogroup "$work/as-$who"
    chmod -R a-w "$programRoot"
  fi
  runAs "$who" "$programRoot/usr/bin/hillwright-cli" convert hill.bmp -o converted.mtx ||
    fail "hillwright-cli convert as $who"
  cmp "$work/as-$who/out/converted.mtx" "$work/expected.mtx" || fail "$who's convert differs from the build tree's"
  cmp "$data/gradient.pix" "$source/data/gradient.pix" || fail "$who's data folder was not seeded with the installed gradient"
  folder=$(runAs "$who" "$programRoot/usr/lib/hillwright/dist_window_save" hill.bmp hill 2>"$work/window.log") ||
    { cat "$work/window.log" >&2; fail "the window's Save and Preview as $who"; }
  [ "$folder" = "$data" ] || fail "$who's window named its files from $folder, not $data"
  cmp "$data/hill.mtx" "$work/expected.mtx" || fail "$who's Save went elsewhere or differs from the build tree's convert"
  cmp "$data/temp.mtx" "$work/expected.mtx" || fail "$who's Preview went elsewhere or differs from the build tree's convert"
}

# Unpacked into a root that nobody cannot write.
root=$work/root
dpkg-deb -x "$deb" "$root"
checkRunsAs nobody "$root"
runAs nobody "$root/usr/bin/hillwright-cli" --help | grep -q '^Usage: hillwright-cli' || fail "hillwright-cli --help through the link"

# Installed by dpkg into a root of its own, run by root from there, and removed.
droot=$work/dpkg-root
mkdir -p "$droot/var/lib/dpkg/info" "$droot/var/lib/dpkg/updates"
touch "$droot/var/lib/dpkg/status" "$droot/var/lib/dpkg/available"
# Its Depends are this machine's, not the private root's: those are not what is checked here.
dpkg --root="$droot" --force-depends -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg -i into $droot"; }
packaged=$(dpkg --root="$droot" -L hillwright | sort)
checkRunsAs root "$droot"
rm "$droot/usr/lib/hillwright/dist_window_save"
present=$(cd "$droot" && find usr | sed 's:^:/:' | sort)
strays=$(comm -23 <(echo "$present") <(echo "$packaged"))
[ -z "$strays" ] || fail "root's run left files in usr that the package does not own: $strays"
dpkg --root="$droot" -r hillwright >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg -r"; }
left=$(cd "$droot" && find . -path ./var -prune -o -mindepth 1 -print)
[ -z "$left" ] || fail "removing the package left: $left"

echo "package check: $(basename "$deb"), $(stat -c %s "$deb") bytes; Depends: $depends"
