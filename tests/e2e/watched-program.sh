# Sourced by the end-to-end scripts: the program under test runs in the background as $pid;
# these tell whether and how it ended, and stop it. The caller sets program_name ("the demo")
# and program_errors (the file its standard error goes to).
pid=
program_status=  # the program's exit status, once it has ended and been waited for

wait_for_program() {
  if [ -z "$program_status" ]; then
    program_status=0
    wait "$pid" || program_status=$?
  fi
}

# True once the program has ended (its status is then in program_status).
program_ended() {
  [ -n "$program_status" ] && return 0
  kill -0 "$pid" 2>/dev/null && return 1
  wait_for_program
}

how_the_program_ended() {
  if [ "$program_status" -gt 128 ]; then
    echo "$program_name was ended by signal $((program_status - 128)) (SIG$(kill -l $((program_status - 128))))"
  else
    echo "$program_name exited with code $program_status"
  fi
}

# Called on exit with the script's status: any failure, a check's or an unforeseen command's,
# is told with what the program did, so that the log alone explains it; a program still
# running is stopped.
stop_watched_program() {
  local status=$1
  [ -n "$pid" ] || return 0
  if [ "$status" != 0 ]; then
    if program_ended; then how_the_program_ended; else echo "$program_name was still running"; fi
    if [ -s "$program_errors" ]; then
      echo "its standard error (at most the last 40 lines):"
      tail -n 40 "$program_errors" | sed 's/^/  | /'
    else
      echo "its standard error was empty"
    fi
  fi >&2
  if ! program_ended; then
    kill "$pid" 2>/dev/null || true
    wait_for_program
  fi
}
