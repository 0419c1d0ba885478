# Sourced by the tests that start real processes: $work, a temporary folder named after the test (the
# argument), and $running, the processes the test started; at its end, however it ends, each of them is
# stopped and waited for, with whatever it started, and the folder goes.
#
# Job control is on, so each process the test starts in the background leads a process group of its own,
# which holds what it starts in turn. At the end each one still running is told to stop (SIGTERM: a
# `scripts/run` then stops its app, then its demo service); what is left of its group after a while (a run
# that did not stop, its app, its service) is killed outright; the while is $stop_bound seconds, which a
# test may set. Only processes of this test's session are signalled, never one that took a number the
# test's own processes had.
# shellcheck shell=bash
set -m
work=$(mktemp -d "${TMPDIR:-/tmp}/quillon-$1.XXXXXX")
running=()
stop_bound=20
# The state, process group and session of a process ($process_state, $process_group, $process_session),
# read from /proc; false once it has ended and been waited for.
read_process() {
  local line
  line=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  # After the name in parentheses (which may hold anything): state, parent, group, session.
  read -r process_state _ process_group process_session _ <<<"${line##*) }"
}
read_process $$
test_session=$process_session
# Whether the process runs in this session (an ended child not yet waited for does not run).
process_runs() {
  read_process "$1" && [[ $process_state != Z ]] && [ "$process_session" = "$test_session" ]
}
# Whether any process of the group led by the id is of this session.
group_runs() {
  local stat
  for stat in /proc/[0-9]*/stat; do
    stat=${stat#/proc/}
    stat=${stat%/stat}
    if read_process "$stat" && [ "$process_group" = "$1" ] && [ "$process_session" = "$test_session" ]; then
      return 0
    fi
  done
  return 1
}
cleanup() {
  local pid deadline
  for pid in "${running[@]}"; do
    if process_runs "$pid"; then kill -TERM "$pid" 2>/dev/null || true; fi
  done
  deadline=$((SECONDS + stop_bound))
  for pid in "${running[@]}"; do
    while process_runs "$pid" && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
  done
  for pid in "${running[@]}"; do
    if group_runs "$pid"; then kill -9 -- "-$pid" 2>/dev/null || true; fi
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
