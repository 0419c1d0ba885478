#!/usr/bin/env bash
# scripts/run holds its out folder for its whole life: of two runs started together in one out folder, one
# runs and the other ends at once with status 75, naming the run that holds it; a run of either kind (the
# window's or the tour's) started beside a running one is refused the same way and changes nothing there
# (the holder's port file, credential, tls/, remembered port and data stay as they were), also once
# out/.run.lock is removed while the holder runs. The hold goes with the run: a run killed outright does not
# keep the next one out itself, but the demo service it leaves running holds its data file, so the next run
# is refused, naming that service, and changes nothing, until the service is ended.
#   tests/one-run-per-out-folder.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/quillon-one-run.XXXXXX")
runs=()
cleanup() {
  local pid
  for pid in "${runs[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
  stop_stand_ins
  rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=tests/run-stand-ins.sh
. "$root/tests/run-stand-ins.sh"

out="$work/out"
mkdir -p "$out"
in_use=75
failures=0
fail() {
  echo "one-run-per-out-folder: $1" >&2
  failures=$((failures + 1))
}
# Every file and folder of the out folder: name, inode, size, time and content, so that a file replaced by
# an equal one shows too; with "without-run-lock", all but out/.run.lock (written by a refused run that took
# the out folder itself, no one else holding it; as a new file renamed into place, which moves the out
# folder's own time, but no other entry of it).
snapshot() {
  local skip=() folder='%p %i %s %T@\n'
  if [ "${1:-}" = without-run-lock ]; then
    skip=(-not -name .run.lock)
    folder='%p %i\n'
  fi
  (cd "$out" && find . -maxdepth 0 -printf "$folder" &&
    find . -mindepth 1 "${skip[@]}" -printf '%p %i %s %T@\n' | sort &&
    find . -type f "${skip[@]}" -exec sha256sum {} + | sort)
}
count_started() {
  find "$work/pids" -type f | wc -l
}
# Starts a run in the background: kind (headless or window), log name; its process id in $started.
start_run() {
  local kind=$1 name=$2 display=()
  [ "$kind" = window ] && display=(DISPLAY=:99) || display=(-u DISPLAY)
  env "${display[@]}" FAKE_APP=wait QUILLON_RUN_OUT="$out" "$root/scripts/run" "$build" \
    >"$work/$name.log" 2>&1 &
  started=$!
  runs+=("$started")
}
count_apps() {
  find "$work/pids" -name 'app.*' | wc -l
}
# Waits until the run's app has started (the run holds the out folder by then): more apps than $apps_before.
wait_until_running() {
  local pid=$1 deadline=$((SECONDS + 60))
  until [ "$(count_apps)" -gt "$apps_before" ]; do
    if ! kill -0 "$pid" 2>/dev/null || [ "$SECONDS" -ge "$deadline" ]; then
      echo "one-run-per-out-folder: the holding run did not start its app" >&2
      exit 1
    fi
    "$real_sleep" 0.05
  done
}
# Runs one that should be refused: kind, the expected message, what is beside it (for the failures), and
# optionally how to compare the out folder (the snapshot's argument).
expect_refused() {
  local kind=$1 said=$2 beside=$3 compare=${4:-} status=0 before after display=()
  before=$(snapshot "$compare")
  local count
  count=$(count_started)
  [ "$kind" = window ] && display=(DISPLAY=:99) || display=(-u DISPLAY)
  env "${display[@]}" QUILLON_RUN_OUT="$out" timeout 60 "$root/scripts/run" "$build" >"$work/refused.log" 2>&1 ||
    status=$?
  [ "$status" -eq "$in_use" ] || fail "a $kind run beside $beside: status $status (expected $in_use)"
  grep -qF "$said" "$work/refused.log" || fail "a $kind run beside $beside said: $(cat "$work/refused.log")"
  [ "$(count_started)" -eq "$count" ] || fail "a $kind run beside $beside started a program"
  after=$(snapshot "$compare")
  [ "$before" = "$after" ] || fail "a $kind run beside $beside changed the out folder:
$(diff <(echo "$before") <(echo "$after") || true)"
}
stop_run() {
  kill -TERM "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# Two runs started together: one runs, the other is refused and names it.
apps_before=$(count_apps)
start_run headless first
first=$started
start_run headless second
second=$started
deadline=$((SECONDS + 60))
while kill -0 "$first" 2>/dev/null && kill -0 "$second" 2>/dev/null; do
  [ "$SECONDS" -lt "$deadline" ] || break
  "$real_sleep" 0.05
done
if kill -0 "$first" 2>/dev/null; then
  holder=$first refused=$second refused_log=second
else
  holder=$second refused=$first refused_log=first
fi
status=0
wait "$refused" || status=$?
[ "$status" -eq "$in_use" ] || fail "of two runs started together, the one that ended: status $status"
grep -qF "run: the out folder $out is in use by another run (process $holder)" "$work/$refused_log.log" ||
  fail "of two runs started together, the refused one said: $(cat "$work/$refused_log.log")"
kill -0 "$holder" 2>/dev/null || fail "of two runs started together, neither runs"
wait_until_running "$holder"
[ "$(find "$work/pids" -name 'service.*' | wc -l)" -eq 1 ] ||
  fail "two runs started together started $(find "$work/pids" -name 'service.*' | wc -l) services"
stop_run "$holder"

# Beside a running run of either kind, a run of either kind is refused and changes nothing.
for holder_kind in headless window; do
  apps_before=$(count_apps)
  start_run "$holder_kind" holder
  holder=$started
  wait_until_running "$holder"
  for kind in headless window; do
    expect_refused "$kind" "run: the out folder $out is in use by another run (process $holder)" "a running one"
  done
  stop_run "$holder"
done

# The lock file removed while a run holds the out folder: the folder stays held (the run's id went with
# the file).
apps_before=$(count_apps)
start_run headless holder
holder=$started
wait_until_running "$holder"
rm "$out/.run.lock"
for kind in headless window; do
  expect_refused "$kind" "run: the out folder $out is in use by another run (process unknown)" \
    "a running one whose lock file was removed"
done
[ ! -e "$out/.run.lock" ] || fail "a refused run made the lock file again"
stop_run "$holder"

# A run killed outright leaves its service and app running. Its service holds the demo data: the next run
# is refused, naming it, and changes nothing; once it is ended, the next run starts.
apps_before=$(count_apps)
start_run headless killed
killed=$started
wait_until_running "$killed"
kill -9 "$killed"
wait "$killed" 2>/dev/null || true
left=""
for file in "$work"/pids/service.*; do
  if kill -0 "${file##*.}" 2>/dev/null; then left=${file##*.}; fi
done
[ -n "$left" ] || fail "the killed run's service is not running"
for kind in headless window; do
  expect_refused "$kind" "run: the demo data $out/demo-service.sqlite is in use by another demo service (process $left)" \
    "the service of a run that was killed" without-run-lock
done
kill -9 "$left"
# Its lock goes as it ends.
deadline=$((SECONDS + 60))
until flock -n "$out/demo-service.sqlite" true; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the killed run's service kept its data file after its end"
  [ "$SECONDS" -lt "$deadline" ] || break
  "$real_sleep" 0.05
done
status=0
env -u DISPLAY QUILLON_RUN_OUT="$out" timeout 60 "$root/scripts/run" "$build" >"$work/next.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "the run after a killed one, its service ended: status $status: $(cat "$work/next.log")"

[ "$failures" -eq 0 ] || exit 1
echo "one-run-per-out-folder: all cases passed"
