#!/usr/bin/env bash
# A run told to stop (SIGTERM as a process manager or a closed terminal sends, SIGHUP, SIGINT) stops its app
# and waits for it, then stops the demo service and removes its port file, and ends as a signalled program
# does (128 + the signal's number); the next run in its out folder is not kept out. Told to stop while it
# still waits for the service, it stops the service the same way. A run that does not end within a bound of
# the test's own fails the case with a message.
#   tests/run-stops-its-app.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/quillon-run-stop.XXXXXX")
cleanup() {
  stop_stand_ins
  rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=tests/run-stand-ins.sh
. "$root/tests/run-stand-ins.sh"

out="$work/out"
# How long a run told to stop may take to end: far above what it needs, far below ctest's time-out.
stop_bound=${QUILLON_RUN_STOP_SECONDS:-60}
failures=0
fail() {
  echo "run-stops-its-app: $1" >&2
  failures=$((failures + 1))
}
running() {  # the stand-ins of a kind (app or service) still running
  local file alive=""
  for file in "$work"/pids/"$1".*; do
    [ -e "$file" ] || continue
    if kill -0 "${file##*.}" 2>/dev/null; then alive="$alive ${file##*.}"; fi
  done
  echo "$alive"
}

# name, signal, its number, what the run waits on when the signal comes (app or service)
stop_case() {
  local name=$1 signal=$2 number=$3 waits_on=$4 run status=0 deadline=$((SECONDS + 60))
  rm -f "$work"/pids/*
  local service_behaviour=""
  [ "$waits_on" = service ] && service_behaviour=never
  # A background job starts with SIGINT ignored, which a script cannot trap; a terminal's run has it.
  env -u DISPLAY --default-signal=INT FAKE_APP=wait FAKE_SERVICE="$service_behaviour" QUILLON_RUN_OUT="$out" \
    "$root/scripts/run" "$build" >"$work/run.log" 2>&1 &
  run=$!
  until [ -n "$(running "$waits_on")" ]; do
    if [ "$SECONDS" -ge "$deadline" ] || ! kill -0 "$run" 2>/dev/null; then
      fail "$name: the run did not start its $waits_on: $(cat "$work/run.log")"
      kill -9 "$run" 2>/dev/null || true
      return
    fi
    "$real_sleep" 0.05
  done
  kill -s "$signal" "$run"
  # A run that does not stop fails the case, with what it said, rather than holding the test up.
  deadline=$((SECONDS + stop_bound))
  while kill -0 "$run" 2>/dev/null; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      fail "$name: the run did not end within $stop_bound s of its SIG$signal: $(cat "$work/run.log")"
      kill -9 "$run" 2>/dev/null || true
      wait "$run" 2>/dev/null || true
      stop_stand_ins
      return
    fi
    "$real_sleep" 0.05
  done
  wait "$run" || status=$?
  [ "$status" -eq $((128 + number)) ] || fail "$name: status $status (expected $((128 + number)))"
  [ -z "$(running app)" ] || fail "$name: the app still runs"
  [ -z "$(running service)" ] || fail "$name: the service still runs"
  [ ! -e "$out/demo-service.port" ] || fail "$name: the port file is left"
  status=0
  env -u DISPLAY QUILLON_RUN_OUT="$out" timeout 60 "$root/scripts/run" "$build" >"$work/next.log" 2>&1 ||
    status=$?
  [ "$status" -eq 0 ] || fail "$name: the next run ended with status $status: $(cat "$work/next.log")"
}
stop_case "SIGTERM" TERM 15 app
stop_case "SIGHUP" HUP 1 app
stop_case "SIGINT" INT 2 app
stop_case "SIGTERM while the service starts" TERM 15 service

[ "$failures" -eq 0 ] || exit 1
echo "run-stops-its-app: all cases passed"
