#!/usr/bin/env bash
# Runs kovaro.exe as a Windows user gets it: makes the zip (scripts/package.sh windows),
# unpacks it into an empty folder and starts kovaro.exe there under Wine on the X display,
# answers the setup dialog, lets the demo play, presses Escape, and checks the exit code, the
# logs and standard output.
# Usage: demo-under-wine.sh KOVARO_EXE WINE_PREFIX SCENARIO
# Scenarios: accept (Yes with the defaults), decline (Escape in the dialog: "No"),
# missing-picture (accept with gfx/visual6.pcx removed), no-cube-map (accept on a GL driver
# without the cube map extension, as Windows' own OpenGL 1.1 renderer is: a message box says
# so and the program ends), no-mp3-codec (accept with the MP3 codec disabled by the caller:
# the demo plays silent on its timer and, fast-forwarded with Shift+Right held, ends by
# itself), read-only-folder (accept started from a working folder that takes no files, /proc:
# the logs go to %LOCALAPPDATA%\Kovaro).
# Needs DISPLAY (scripts/test-windows.sh runs the Windows tests on a virtual display).
set -euo pipefail
# Absolute: the program runs in a folder of its own.
exe=$(realpath "$1")
prefix=$(realpath -m "$2")

# Keys that come up after the last Wine window is gone stay down in Wine's server, and the next
# program would read them held: a new server knows of no keys. Where the test run shares one
# server (scripts/test-windows.sh), the new one is shared as well, and Wine's services start
# again here, holding no test's output open.
forget_held_keys() {
  WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
  WINEPREFIX=$prefix wineserver -w 2>/dev/null || true
  if [ -n "${KOVARO_WINE_SHARED_SERVER:-}" ]; then
    WINEPREFIX=$prefix wineserver -p </dev/null >/dev/null 2>&1
    "$root/tests/wine/wine.sh" "$prefix" wineboot </dev/null >/dev/null 2>&1
  fi
}
scenario=$3
root=$(cd "$(dirname "$0")/../.." && pwd)

fail() { echo "FAIL (windows $scenario): $*" >&2; exit 1; }
[ -n "${DISPLAY:-}" ] || fail "no X display: run through scripts/test-windows.sh"

work=$(mktemp -d)
program_name=kovaro.exe
program_errors=$work/unpacked/kovaro/stderr.txt
source "$root/tests/e2e/watched-program.sh"
finish() {
  stop_watched_program $?
  rm -rf "$work"
}
trap finish EXIT

# The package: one folder with the program, its data and a README with Windows line ends.
"$root/scripts/package.sh" windows --exe "$exe" --output "$work/kovaro-windows.zip" >/dev/null
mkdir "$work/unpacked"
(cd "$work/unpacked" && unzip -q ../kovaro-windows.zip)
folder=$work/unpacked/kovaro
for file in kovaro.exe README.txt sound/song.mp3 gfx/font32.pcx gfx/texture2.pcx gfx/visual11.pcx \
            gfx/visual2.pcx gfx/visual3.pcx gfx/visual6.pcx gfx/visual7.pcx gfx/credits.pcx; do
  [ -f "$folder/$file" ] || fail "the zip lacks kovaro/$file"
done
if grep -q -v $'\r$' "$folder/README.txt"; then fail "README.txt has a line without CR LF"; fi
[ "$(cd "$folder" && find . -type f | wc -l)" = 11 ] || fail "the zip holds more than the program, its data and README.txt"
if [ "$scenario" = missing-picture ]; then rm "$folder/gfx/visual6.pcx"; fi

# The shipped program carries no symbols (the COFF header's symbol count is zero).
symbols=$(od -A n -t u4 -j $(($(od -A n -t u4 -j 60 -N 4 "$folder/kovaro.exe") + 16)) -N 4 "$folder/kovaro.exe")
[ "$symbols" -eq 0 ] || fail "kovaro.exe carries $symbols symbols"
if [ "$scenario" = no-cube-map ]; then export MESA_EXTENSION_OVERRIDE=-GL_EXT_texture_cube_map; fi
# Where the logs are written: the working folder, or the user's local application data.
logs=$folder
run_in=$folder
if [ "$scenario" = read-only-folder ]; then
  run_in=/proc
  logs=$prefix/drive_c/users/$(id -un)/AppData/Local/Kovaro
  rm -rf "$logs"
fi

cd "$folder"
(cd "$run_in" && exec "$root/tests/wine/wine.sh" "$prefix" "$folder/kovaro.exe") >stdout.txt 2>stderr.txt &
pid=$!

# Waits for a window while the program still runs: one that crashed fails the test at once.
dialog=
for _ in $(seq 240); do
  dialog=$(xdotool search --onlyvisible --name "^Kovaro v\. 0\.4$" 2>/dev/null | head -n 1) || true
  [ -n "$dialog" ] && break
  program_ended && fail "kovaro.exe ended before its dialog appeared"
  sleep 0.5
done
[ -n "$dialog" ] || fail "the setup dialog did not appear"
xdotool windowfocus --sync "$dialog" 2>/dev/null || xdotool windowfocus "$dialog"
sleep 0.5

case "$scenario" in
  decline) xdotool key Escape ;;  # the dialog's cancel button: "No"
  *) xdotool key Return ;;        # the default button: "Yes" with 1024 x 768, fullscreen, sound
esac

case "$scenario" in decline|missing-picture|no-cube-map) ;; *)
  # Wine names every window's X class after the program; the demo's is the one not the dialog.
  demo=
  for _ in $(seq 120); do
    demo=$(xdotool search --onlyvisible --classname '^kovaro\.exe$' 2>/dev/null | grep -v -x "$dialog" | head -n 1) || true
    [ -n "$demo" ] && break
    program_ended && fail "kovaro.exe ended before its demo window appeared"
    sleep 0.5
  done
  [ -n "$demo" ] || fail "no demo window"
  sleep 3
  program_ended && fail "kovaro.exe ended before Escape"
  # Fullscreen on a display that cannot switch modes: the popup of the chosen size at (0, 0).
  eval "$(xdotool getwindowgeometry --shell "$demo")"
  [ "$WIDTH" = 1024 ] && [ "$HEIGHT" = 768 ] || fail "demo window is ${WIDTH}x${HEIGHT}, not 1024x768"
  xdotool windowfocus "$demo" 2>/dev/null || true
  if [ "$scenario" = no-mp3-codec ]; then
    # Without the codec the start-up once ended some 5 s after the window opened.
    sleep 6
    kill -0 "$pid" 2>/dev/null || fail "kovaro.exe ended without sound"
    # Held, the arrow seeks 5000 ms every frame: the timer runs past the end of the demo.
    xdotool keydown shift Right
    timeout 60 tail --pid="$pid" -f /dev/null || true
    xdotool keyup Right shift
    kill -0 "$pid" 2>/dev/null && fail "the demo did not end by itself past its end"
    forget_held_keys
  else
    xdotool key Escape
  fi
;; esac

if [ "$scenario" = no-cube-map ]; then
  box=$(timeout 60 xdotool search --sync --onlyvisible --name "^Error$" | head -n 1) || true
  [ -n "$box" ] || fail "no message box about the GL driver"
  xdotool windowfocus --sync "$box" 2>/dev/null || xdotool windowfocus "$box"
  sleep 0.5
  xdotool key Return
  grep -q -F "This computer's OpenGL driver (" stderr.txt ||
    fail "the box's text did not reach standard error: $(head -c 600 stderr.txt)"
fi

timeout 60 tail --pid="$pid" -f /dev/null || fail "kovaro.exe did not end"
wait_for_program
if [ "$scenario" = missing-picture ]; then
  # A start-up that ended on a picture is a failure, and says which and why.
  [ "$program_status" = 1 ] || fail "kovaro.exe exited with code $program_status, not 1, without its picture"
  grep -q -F 'kovaro: gfx\visual6.pcx: cannot open: No such file or directory' stderr.txt ||
    fail "standard error does not tell the missing picture: $(head -c 600 stderr.txt)"
else
  [ "$program_status" = 0 ] || fail "kovaro.exe did not exit with code 0"
fi
if xdotool search --onlyvisible --classname '^kovaro\.exe$' >/dev/null 2>&1; then
  fail "a window was left behind"
fi

# The log: the Linux run's rows, in text mode, so every line ends in CR LF.
if [ "$logs" != "$folder" ]; then
  for log in loki.htm memory.log memleaks.log; do
    [ ! -e "$folder/$log" ] || fail "$log was written beside the program"
  done
  [ -f "$logs/loki.htm" ] || fail "no loki.htm in $logs"
  cp "$logs/loki.htm" "$logs/memleaks.log" .
  [ ! -e "$logs/memory.log" ] || cp "$logs/memory.log" .
fi
[ -f loki.htm ] || fail "no loki.htm"
if grep -q -v $'\r$' loki.htm; then fail "loki.htm has a line without CR LF"; fi
case "$scenario" in
  accept|read-only-folder) expected_log=loki-accept.htm; list_errors=1 ;;
  no-mp3-codec) expected_log=loki-no-mp3-codec.htm; list_errors=1 ;;
  # Start-up ended early: as on Linux, the empty-list line comes once per list released empty.
  decline) expected_log=loki-start-up-ended.htm; list_errors=3 ;;
  missing-picture) expected_log=loki-missing-picture.htm; list_errors=2 ;;
  no-cube-map) expected_log=; list_errors=3 ;;
esac
if [ -n "$expected_log" ]; then
  # The one path in a log row is written as Windows writes it.
  diff -u <(sed 's#gfx/visual6\.pcx#gfx\\visual6.pcx#' "$root/tests/e2e/expected/$expected_log") <(tr -d '\r' <loki.htm) ||
    fail "loki.htm differs from the Linux run's log"
else
  grep -q -F "Couldn't create GLWindow" loki.htm || fail "loki.htm does not say the window failed"
fi

# Mesa says on standard output what it made of the extension override.
if [ "$scenario" = no-cube-map ]; then
  sed -i "/^Warning: extension 'GL_EXT_texture_cube_map' cannot be disabled\$/d" stdout.txt
fi
# Standard output: only the empty-list line, in text mode (CR LF).
for _ in $(seq "$list_errors"); do
  printf 'List Error: (Node)head = NULL, lista on jo tyhj\xe4\r\n'
done >expected-stdout.txt
cmp -s expected-stdout.txt stdout.txt ||
  fail "standard output is not exactly the List Error line: $(od -c stdout.txt | head -n 8)"

grep -q -F "Congratulations! No memory leaks found!" memleaks.log 2>/dev/null ||
  fail "memleaks.log does not report a clean exit: $(head -c 600 memleaks.log 2>/dev/null)"
if [ -s memory.log ]; then fail "the memory tracker reported problems: $(head -c 600 memory.log)"; fi
echo "PASS (windows $scenario)"
