# Checks shared by the install and package tests; sourced. Each fails the test with a message.

fail() { echo "FAIL: $*" >&2; exit 1; }

kovaro_app_id=org.kovaro.Kovaro
# What an installation holds under its prefix (the package adds usr/share/doc and compresses
# the manual pages).
kovaro_installed_files=(
  bin/kovaro bin/kovaro-capture bin/kovaro-assets
  share/kovaro/gfx/font32.pcx share/kovaro/gfx/texture2.pcx share/kovaro/gfx/visual11.pcx
  share/kovaro/gfx/visual2.pcx share/kovaro/gfx/visual3.pcx share/kovaro/gfx/visual6.pcx
  share/kovaro/gfx/visual7.pcx share/kovaro/gfx/credits.pcx share/kovaro/sound/song.mp3
  share/applications/$kovaro_app_id.desktop share/metainfo/$kovaro_app_id.metainfo.xml
  share/icons/hicolor/32x32/apps/$kovaro_app_id.png share/icons/hicolor/48x48/apps/$kovaro_app_id.png
  share/icons/hicolor/64x64/apps/$kovaro_app_id.png share/icons/hicolor/128x128/apps/$kovaro_app_id.png
  share/icons/hicolor/256x256/apps/$kovaro_app_id.png
  share/man/man6/kovaro.6 share/man/man1/kovaro-capture.1 share/man/man1/kovaro-assets.1
)

# check_layout PREFIX [MAN_SUFFIX]: every file present, the programs executable, nothing else.
check_layout() {
  local prefix=$1 suffix=${2:-} file expected actual
  for file in "${kovaro_installed_files[@]}"; do
    case "$file" in share/man/*) file="$file$suffix" ;; esac
    [ -f "$prefix/$file" ] || fail "not installed: $file"
  done
  for file in kovaro kovaro-capture kovaro-assets; do
    [ -x "$prefix/bin/$file" ] || fail "not executable: bin/$file"
  done
  expected=$(printf '%s\n' "${kovaro_installed_files[@]}" | sed "s|^\(share/man/.*\)|\1$suffix|" | sort)
  actual=$(cd "$prefix" && find bin share -type f -not -path 'share/doc/*' | sort)
  [ "$expected" = "$actual" ] || fail "installed files differ: $(diff <(echo "$expected") <(echo "$actual") | tail -n +2)"
  for file in gfx sound; do
    cmp -s <(cd "$source_dir/$file" && ls) <(cd "$prefix/share/kovaro/$file" && ls) || fail "share/kovaro/$file differs from $file"
  done
}

check_desktop_files() {
  local prefix=$1
  desktop-file-validate "$prefix/share/applications/$kovaro_app_id.desktop" || fail "desktop-file-validate"
  appstreamcli validate --no-net "$prefix/share/metainfo/$kovaro_app_id.metainfo.xml" || fail "appstreamcli validate"
  grep -qx "Exec=kovaro" "$prefix/share/applications/$kovaro_app_id.desktop" || fail "the menu entry does not start kovaro"
  grep -qx "Icon=$kovaro_app_id" "$prefix/share/applications/$kovaro_app_id.desktop" || fail "the menu entry names another icon"
}

kovaro_frame_options=(--width 160 --height 120 --at 1000)

# check_frame_from_empty_folder INSTALLED_CAPTURE REFERENCE_CAPTURE SOURCE_DIR WORK: the installed
# program, started in an empty folder, draws the frame the reference draws beside the
# repository's data.
check_frame_from_empty_folder() {
  local installed=$1 reference=$2 source_dir=$3 work=$4
  mkdir -p "$work/repository" "$work/empty-capture"
  ln -sfn "$source_dir/gfx" "$work/repository/gfx"
  ln -sfn "$source_dir/sound" "$work/repository/sound"
  if [ ! -f "$work/repository/frame.png" ]; then
    (cd "$work/repository" && "$reference" "${kovaro_frame_options[@]}" --png frame.png >/dev/null 2>&1) ||
      fail "the reference frame could not be drawn"
  fi
  (cd "$work/empty-capture" && "$installed" "${kovaro_frame_options[@]}" --png frame.png >/dev/null 2>capture.err) ||
    fail "the installed kovaro-capture failed from an empty folder: $(cat "$work/empty-capture/capture.err")"
  cmp -s "$work/repository/frame.png" "$work/empty-capture/frame.png" || fail "the installed program drew another frame"
  [ "$(convert "$work/empty-capture/frame.png" -format '%[max]' info:)" != 0 ] || fail "the frame is black"
  [ ! -e "$work/empty-capture/gfx" ] || fail "kovaro-capture made a gfx folder"
  rm -rf "$work/empty-capture"
}

# check_assets_from_empty_folder INSTALLED_ASSETS INSTALLED_GFX WORK: check with the folder given
# and without, where the tool must find the installed one.
check_assets_from_empty_folder() {
  local assets=$1 gfx=$2 work=$3
  mkdir -p "$work/empty-assets"
  "$assets" check "$gfx" >/dev/null || fail "kovaro-assets check $gfx"
  (cd "$work/empty-assets" && "$assets" check >"$work/assets.out") || fail "kovaro-assets check from an empty folder"
  grep -q -F "ok       $gfx/font32.pcx" "$work/assets.out" || fail "kovaro-assets checked another folder: $(head -n 1 "$work/assets.out")"
  rm -rf "$work/empty-assets"
}
