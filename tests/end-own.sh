# SPDX-License-Identifier: MIT
# Sourced by the test scripts. A child that has ended and been reaped gives
# its process number back, and on a busy machine (numbers go up to 32768 by
# default) another test's process may take it within seconds: a plain kill
# would then end that one, an X server or a sound server of another test.
#   is_own PID       true while PID is a child of this shell that runs
#   end_own PID...   sends SIGTERM to each PID that is still a child of it
is_own() {
  local stat
  stat=$(cat "/proc/$1/stat" 2> /dev/null) || return 1
  # The fields after the command's name, which is in parentheses and may
  # hold spaces: the state, then the parent's number.
  stat=${stat##*) }
  set -- $stat
  [ "${1:-}" != Z ] && [ "${2:-}" = "$$" ]
}
end_own() {
  local p
  for p in "$@"; do
    if is_own "$p"; then kill "$p" 2> /dev/null || true; fi
  done
}
