#!/usr/bin/env bash
# Runs the real kovaro binary on a virtual X display: answers the setup dialog with xdotool,
# lets the demo play a little, presses Escape, and checks the exit code, the log and standard
# output. Usage: demo-under-xvfb.sh KOVARO_BINARY SOURCE_DIR SCENARIO
# Scenarios: accept, silent, decline, missing-picture, song-folder, song-huge; keys-no and
# keys-choice, answered with the keyboard alone: Tab moves the focus from "Yes" to "No", where
# Return presses "No", or on to "640 x 480", where Return presses the default "Yes";
# focus-marks, where each Tab must mark the control it moves to on the screen, and Escape
# declines; and for an
# installed binary, which finds its own data: read-only and read-only-xdg, accepted in a
# read-only working folder, where the logs must go to the state folder (~/.local/state/kovaro,
# or $XDG_STATE_HOME/kovaro); in-proc, the same in /proc as this user, root included, whom no
# permission bit stops and /proc refuses all the same.
set -euo pipefail
# Absolute: the demo runs in a folder of its own.
binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source_dir=$(cd "$2" && pwd)
scenario=$3
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${KOVARO_E2E_INNER:-}" ]; then
  export KOVARO_E2E_INNER=1
  unset SDL_VIDEODRIVER
  # Open to every client: a read-only scenario run by root runs the demo as another user.
  exec "$here/../support/virtual-display.sh" -ac -screen 0 1280x1024x24 -- "$0" "$@"
fi

work=$(mktemp -d)
program_name="the demo"
program_errors=$work/stderr.txt
source "$here/watched-program.sh"
finish() {
  stop_watched_program $?
  chmod -R u+w "$work"
  rm -rf "$work"
}
trap finish EXIT
run_as=()
logs=$work
case "$scenario" in
  read-only*)
    mkdir "$work/home" "$work/state" "$work/run"
    export HOME="$work/home"
    unset XDG_STATE_HOME
    logs="$HOME/.local/state/kovaro"
    if [ "$scenario" = read-only-xdg ]; then
      export XDG_STATE_HOME="$work/state"
      logs="$XDG_STATE_HOME/kovaro"
    fi
    if [ "$(id -u)" = 0 ]; then  # root may write anywhere: the demo runs as nobody
      chmod 755 "$work"
      chown nobody "$work/home" "$work/state"
      run_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
    fi
    chmod a-w "$work/run"
    cd "$work/run"
    ;;
  in-proc)
    mkdir "$work/home"
    export HOME="$work/home"
    unset XDG_STATE_HOME
    logs="$HOME/.local/state/kovaro"
    cd /proc
    ;;
  *)
    cd "$work"
    mkdir gfx
    case "$scenario" in
      song-folder) mkdir -p sound/song.mp3 ;;
      song-huge) mkdir sound; truncate -s 1T sound/song.mp3 ;;  # sparse: takes no disk
      *) ln -s "$source_dir"/sound sound ;;
    esac
    for picture in "$source_dir"/gfx/*.pcx; do ln -s "$picture" gfx/; done
    if [ "$scenario" = missing-picture ]; then rm gfx/visual6.pcx; fi
    ;;
esac

fail() { echo "FAIL ($scenario): $*" >&2; exit 1; }

"${run_as[@]}" "$binary" >"$work/stdout.txt" 2>"$work/stderr.txt" &
pid=$!

# Waits for a window (xdotool search arguments) while the demo still runs and sets found to it,
# empty when none came: a demo that crashed fails the test at once instead of leaving it waiting.
# (Not in a subshell: only this shell can learn how its child ended.)
wait_for_window() {
  found=""
  for _ in $(seq 120); do
    found=$(xdotool search "$@" 2>/dev/null | head -n 1) || true
    [ -n "$found" ] && return 0
    program_ended && fail "the demo ended before its window appeared"
    sleep 0.5
  done
  return 0
}

wait_for_window --onlyvisible --name "Kovaro v. 0.4"
dialog=$found
[ -n "$dialog" ] || fail "the setup dialog did not appear"
xdotool windowfocus --sync "$dialog" 2>/dev/null || xdotool windowfocus "$dialog"
sleep 0.5

# Centred on the one 1280 x 1024 screen, which holds the pointer.
eval "$(xdotool getwindowgeometry --shell "$dialog")"
[ "$X" = $(((1280 - WIDTH) / 2)) ] && [ "$Y" = $(((1024 - HEIGHT) / 2)) ] ||
  fail "the dialog is at ($X, $Y), not centred (${WIDTH}x${HEIGHT})"

click_in_dialog() {  # dialog units to pixels: x 1.5, y 1.625
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  xdotool mousemove "$((X + $1 * 3 / 2 + 4))" "$((Y + $2 * 13 / 8 + 5))" click 1
  sleep 0.3
}

# The dialog as the viewer sees it, in the dialog's own pixels.
shoot_dialog() { import -window "$dialog" "$work/$1.png"; }
# How many pixels of a control's rectangle (dialog units: x y width height) differ between
# two shots.
pixels_changed_in() {
  local x=$(($3 * 3 / 2)) y=$(($4 * 13 / 8)) w=$(($5 * 3 / 2)) h=$(($6 * 13 / 8))
  compare -metric AE "$work/$1.png[${w}x${h}+${x}+${y}]" "$work/$2.png[${w}x${h}+${x}+${y}]" null: 2>&1 || true
}
# Tab order and each control's rectangle from the dialog's template; the focus starts on "Yes".
# Each control's rectangle is compared with the first shot, where "Yes" has the focus.
check_focus_marks() {
  local controls=("Yes 7 233 63 14" "No 77 233 60 14" "640x480 15 190 47 11" "800x600 15 206 46 10"
                  "1024x768 15 219 51 11" "Fullscreen 79 191 49 11" "Sound 79 207 46 10")
  local step=0 entry changed
  shoot_dialog focus-0
  for entry in "${controls[@]:1}"; do
    step=$((step + 1))
    xdotool key Tab
    # The dialog redraws when it gets to it: a loaded machine may take a while.
    for _ in $(seq 40); do
      sleep 0.25
      shoot_dialog "focus-$step"
      # shellcheck disable=SC2086  # name and four numbers
      changed=$(pixels_changed_in focus-0 "focus-$step" ${entry#* })
      [ "${changed%% *}" -ge 20 ] 2>/dev/null && break
    done
    [ "${changed%% *}" -ge 20 ] 2>/dev/null ||
      fail "Tab to ${entry%% *} left it unmarked ($changed pixels changed)"
  done
  # One Tab more comes round to "Yes", unmarked since the first Tab.
  xdotool key Tab
  for _ in $(seq 40); do
    sleep 0.25
    shoot_dialog focus-round
    # shellcheck disable=SC2086  # name and four numbers
    changed=$(pixels_changed_in focus-1 focus-round ${controls[0]#* })
    [ "${changed%% *}" -ge 20 ] 2>/dev/null && break
  done
  [ "${changed%% *}" -ge 20 ] 2>/dev/null || fail "Tab round to Yes left it unmarked ($changed pixels changed)"
}

case "$scenario" in
  decline) click_in_dialog 100 236 ;;               # "No"
  keys-no) xdotool key Tab; sleep 0.3; xdotool key Return ;;
  focus-marks) check_focus_marks; xdotool key Escape ;;
  keys-choice) xdotool key Tab; sleep 0.3; xdotool key Tab; sleep 0.3; xdotool key Return ;;
  silent) click_in_dialog 15 190; click_in_dialog 79 207; xdotool key Return ;;  # 640 x 480, Sound off
  *) xdotool key Return ;;                          # "Yes" with the defaults
esac

if [ "$scenario" = accept ] || [ "$scenario" = silent ] || [ "$scenario" = in-proc ] || [ "$scenario" = keys-choice ] ||
   [ "$scenario" != "${scenario#read-only}" ]; then
  # The demo window is found by its class: its title changes every frame.
  wait_for_window --classname kovaro
  demo=$found
  [ -n "$demo" ] || fail "no demo window"
  # The first frame can take seconds on a loaded machine (llvmpipe compiles its shaders).
  for _ in $(seq 60); do
    case "$(xdotool getwindowname "$demo")" in
      "Time elapsed:"*" FPS:"*) break ;;
    esac
    sleep 0.5
  done
  case "$(xdotool getwindowname "$demo")" in
    "Time elapsed:"*" FPS:"*) ;;
    *) fail "the title does not show the time: $(xdotool getwindowname "$demo")" ;;
  esac
  eval "$(xdotool getwindowgeometry --shell "$demo")"
  case "$scenario" in
    accept|keys-choice|read-only*|in-proc) [ "$WIDTH" = 1024 ] && [ "$HEIGHT" = 768 ] || fail "window is ${WIDTH}x${HEIGHT}, not 1024x768" ;;
    silent) [ "$WIDTH" = 640 ] && [ "$HEIGHT" = 480 ] || fail "window is ${WIDTH}x${HEIGHT}, not 640x480" ;;
  esac
  sleep 1
  xdotool windowfocus "$demo" 2>/dev/null || true
  xdotool key Escape
fi

wait_for_program
if [ "$scenario" = missing-picture ]; then
  # A start-up that ended on a picture is a failure, and says which and why.
  [ "$program_status" = 1 ] || fail "the demo exited with code $program_status, not 1, without its picture"
  printf '%s\n' "kovaro: gfx/visual6.pcx: cannot open: No such file or directory" \
    "  the demo needs every one of its 8 pictures in its gfx folder" \
    "  kovaro-assets check says what every picture needs" >"$work/expected-stderr.txt"
  cmp -s "$work/expected-stderr.txt" "$work/stderr.txt" ||
    fail "standard error does not tell the missing picture: $(head -c 600 "$work/stderr.txt")"
else
  [ "$program_status" = 0 ] || fail "the demo did not exit with code 0"
fi
if xdotool search --classname kovaro >/dev/null 2>&1; then
  fail "a window was left behind"
fi

# The allocation tracker writes its leak report at every exit; a missing one means it was
# not linked into the program.
[ -f "$logs/memleaks.log" ] || fail "no memleaks.log in $logs: the memory tracker did not run"

log=$logs/loki.htm
row() { grep -c -F -- "$1" "$log" || true; }
in_order() {  # each row appears, and after the previous one
  local previous=0 line
  for text in "$@"; do
    line=$(grep -n -F -- "$text" "$log" | head -n 1 | cut -d: -f1)
    [ -n "$line" ] || fail "loki.htm lacks: $text"
    [ "$line" -gt "$previous" ] || fail "loki.htm has out of order: $text"
    previous=$line
  done
}

# The empty scene list is the only thing a run that got past the dialog prints; the a-umlaut
# is UTF-8, as a Linux terminal reads it.
only_the_list_line_on_stdout() {
  printf 'List Error: (Node)head = NULL, lista on jo tyhj\303\244\n' >"$work/expected-stdout.txt"
  cmp -s "$work/expected-stdout.txt" "$work/stdout.txt" ||
    fail "standard output is not the one List Error line: $(od -c "$work/stdout.txt" | head -n 8)"
}

case "$scenario" in
  accept|silent|keys-choice|read-only*|in-proc)
    in_order "Log::create(char *name) Successful! File loki.htm created." \
             "SceneManager::create(): Luodaan instanssi" \
             "TextureManager::uploadTextures(): Uploading textures" \
             "FMOD initialization succeeded" \
             "SceneManager::release(): Instance deleted" \
             "TextureManager::release(): Instance deleted" \
             "Log::free() Instance deleted."
    only_the_list_line_on_stdout
    if [ "$scenario" = silent ]; then
      [ "$(row "Can't load file: Sound suppor disabled")" = 1 ] || fail "no sound-disabled row"
    else
      [ "$(row "Can't load file: Sound suppor disabled")" = 0 ] || fail "sound was off"
    fi
    # The report and the problem log speak of the program's own blocks: a normal run leaves
    # none behind and has no problem to log (the libraries' blocks are not counted).
    grep -q -F "Congratulations! No memory leaks found!" "$logs/memleaks.log" ||
      fail "memleaks.log reports leaks: $(sed -n 6p "$logs/memleaks.log")"
    [ ! -e "$logs/memory.log" ] || fail "memory.log has errors: $(head -n 3 "$logs/memory.log")"
    ;;
  decline|keys-no|focus-marks)
    in_order "Log::create(char *name) Successful!" "Log::free() Instance deleted."
    [ "$(row "Uploading textures")" = 0 ] || fail "the demo started although declined"
    ;;
  song-folder|song-huge)
    in_order "Log::create(char *name) Successful!" "TextureManager::uploadTextures(): Uploading textures" \
             "FMOD initialization succeeded" "Can't open file or file not found." \
             "Stream file: sound/song.mp3 not loaded" "TextureManager::release(): Instance deleted" \
             "Log::free() Instance deleted."
    only_the_list_line_on_stdout
    ;;
  missing-picture)
    in_order "Log::create(char *name) Successful!" "TextureManager::release(): Instance deleted" \
             "Log::free() Instance deleted."
    [ "$(row "Uploading textures")" = 0 ] || fail "start-up went on past the missing picture"
    ;;
esac
if [ "$scenario" != "${scenario#read-only}" ]; then
  [ -z "$(ls -A "$work/run")" ] || fail "the demo wrote into the read-only working folder"
  [ -z "$(ls -A "$work/state")" ] || [ "$scenario" = read-only-xdg ] || fail "XDG_STATE_HOME was used while unset"
fi
# The whole log, row for row, as the Windows build's end-to-end run must write it too.
case "$scenario" in
  accept|keys-choice) expected_log=loki-accept.htm ;;
  decline|keys-no|focus-marks) expected_log=loki-start-up-ended.htm ;;
  missing-picture) expected_log=loki-missing-picture.htm ;;
  *) expected_log= ;;
esac
if [ -n "$expected_log" ]; then
  diff -u "$source_dir/tests/e2e/expected/$expected_log" "$log" || fail "loki.htm differs from tests/e2e/expected/$expected_log"
fi
echo "PASS ($scenario)"
