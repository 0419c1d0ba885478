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
session=$(ps -o sid= -p $$ | tr -d ' ')
# Whether the process runs in this session (an ended child not yet waited for does not run).
process_runs() {
  ps -o stat=,sid= -p "$1" 2>/dev/null |
    awk -v s="$session" '$1 !~ /^Z/ && $2 == s { found = 1 } END { exit !found }'
}
# Whether any process of the group led by the id is of this session.
group_runs() {
  ps -eo pgid=,sid= | awk -v g="$1" -v s="$session" '$1 == g && $2 == s { found = 1 } END { exit !found }'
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
