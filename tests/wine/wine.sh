#!/usr/bin/env bash
# Runs a Windows program under Wine in the given prefix, set up the way the tests need it:
# no debug chatter, no offer to install Wine's .NET and HTML engines, and ALSA's default device
# the null plugin, so that Wine has a sound card on a machine without one; a crash prints its
# backtrace instead of opening a dialog that would wait for a click. The caller's
# WINEDLLOVERRIDES are added to the script's own (a test takes a codec away). Creates the prefix
# on first use (about 10 s); several callers at once wait for the one that creates it.
# Usage: wine.sh PREFIX PROGRAM.exe [ARGUMENTS...]   or   wine.sh PREFIX --init
set -euo pipefail
prefix=$(realpath -m "$1")  # Wine wants it absolute
shift

export WINEPREFIX=$prefix
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml=${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"
export ALSA_CONFIG_PATH=$prefix.alsa.conf

ready=$prefix/.kovaro-ready
if [ ! -e "$ready" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -e "$ready" ]; then
      echo 'pcm.!default { type null }' >"$ALSA_CONFIG_PATH"
      wineboot --init >/dev/null 2>&1
      wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
      touch "$ready"
    fi
  ) 9>"$prefix.lock"
fi

if [ "${1:-}" = --init ]; then
  exit 0
fi
exec wine "$@"
