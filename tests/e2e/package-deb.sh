#!/usr/bin/env bash
# Makes the Debian package from a build, checks it with Debian's own tools (lintian must report
# no error), unpacks it and runs the unpacked programs the way the install tests do.
# Usage: package-deb.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/installed-checks.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"  # the demo may run as another user
package=$("$source_dir/scripts/package.sh" deb --build "$build" --out "$work/dist" | tail -n 1)
version=$(sed -n 's/^project(kovaro VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
[ "$package" = "$work/dist/kovaro_${version}_$(dpkg --print-architecture).deb" ] || fail "package named $package"

contents=$(dpkg-deb --contents "$package")
for file in "${kovaro_installed_files[@]}" share/doc/kovaro/copyright share/doc/kovaro/changelog.gz; do
  case "$file" in share/man/*) file="$file.gz" ;; esac
  grep -q -E "^-.* root/root .* \./usr/$file\$" <<<"$contents" || fail "the package lacks /usr/$file (owned by root)"
done
grep -q -E '^-rwxr-xr-x .* \./usr/bin/kovaro$' <<<"$contents" || fail "/usr/bin/kovaro is not executable"
depends=$(dpkg-deb --field "$package" Depends)
for library in libsdl2 libfltk1.3 libmpg123 libglu1 libpng16; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done

# Every finding is shown; an error fails (run as root, lintian also says so on standard error).
status=0
lintian --no-cfg --fail-on error --display-level '>=pedantic' "$package" >"$work/lintian.txt" 2>"$work/lintian.err" || status=$?
cat "$work/lintian.txt"
[ "$status" = 0 ] || fail "lintian exited with $status: $(cat "$work/lintian.err")"

dpkg -x "$package" "$work/root"
check_layout "$work/root/usr" .gz
check_desktop_files "$work/root/usr"
check_frame_from_empty_folder "$work/root/usr/bin/kovaro-capture" "$build/tools/capture/kovaro-capture" "$source_dir" "$work"
check_assets_from_empty_folder "$work/root/usr/bin/kovaro-assets" "$work/root/usr/share/kovaro/gfx" "$work"
"$here/demo-under-xvfb.sh" "$work/root/usr/bin/kovaro" "$source_dir" read-only-xdg
echo "PASS (package)"
