# Sourced by the tests that start real processes: $work, a temporary folder named after the test (the
# argument), and $running, the processes the test started; at its end, however it ends, each of them is
# killed and waited for and the folder goes.
# shellcheck shell=bash
work=$(mktemp -d "${TMPDIR:-/tmp}/quillon-$1.XXXXXX")
running=()
cleanup() {
  local pid
  for pid in "${running[@]}"; do
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
