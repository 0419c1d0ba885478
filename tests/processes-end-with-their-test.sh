#!/usr/bin/env bash
# A test of real processes that fails while they run leaves none of them behind (tests/processes.sh): a
# `scripts/run` it started is told to stop and stops its app and its demo service, and a process that does
# not stop when told is killed, together with what it started.
#   tests/processes-end-with-their-test.sh
set -euo pipefail
tests=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$tests/.." && pwd)
# shellcheck source=tests/processes.sh
. "$tests/processes.sh" processes-end
# shellcheck source=tests/run-stand-ins.sh
. "$tests/run-stand-ins.sh"
pids="$work/pids"
mkdir -p "$pids/stubborn"
fail() {
  echo "processes-end-with-their-test: $1" >&2
  stop_stand_ins
  for file in "$pids"/stubborn/*; do
    [ ! -e "$file" ] || kill -9 "${file##*/}" 2>/dev/null || true
  done
  exit 1
}

# The test that fails: a run (the stand-ins of the app and the service), and a process that ignores SIGTERM
# with a child of its own that ignores it too; once all of them run, it ends with status 1.
cat >"$work/failing-test.sh" <<'FAILING'
#!/usr/bin/env bash
set -euo pipefail
tests=$1 root=$2 build=$3 pids=$4
# shellcheck source=tests/processes.sh
. "$tests/processes.sh" failing
stop_bound=2
env -u DISPLAY FAKE_APP=wait QUILLON_RUN_OUT="$work/out" "$root/scripts/run" "$build" >"$work/run.log" 2>&1 &
running+=("$!")
# shellcheck disable=SC2016 # the inner shell's own
bash -c 'trap "" TERM; touch "$1/$$"; sleep 1000 & touch "$1/$!"; wait' stubborn "$pids/stubborn" &
running+=("$!")
count() { find "$1" -maxdepth 1 -type f | wc -l; }
deadline=$((SECONDS + 60))
until [ "$(count "$pids")" -ge 2 ] && [ "$(count "$pids/stubborn")" -ge 2 ]; do
  [ "$SECONDS" -lt "$deadline" ] || exit 2
  sleep 0.05
done
exit 1
FAILING

status=0
bash "$work/failing-test.sh" "$tests" "$root" "$build" "$pids" || status=$?
[ "$status" -eq 1 ] || fail "the failing test did not start its processes (status $status)"
# Whether the process runs (not ended, nor ended and not yet waited for).
runs() {
  local line
  line=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  line=${line##*) }
  [[ $line != Z* ]]
}
left=""
for file in "$pids"/*.* "$pids"/stubborn/*; do
  [ -e "$file" ] || continue
  id=${file##*[./]}
  if runs "$id"; then left="$left ${file#"$pids"/}"; fi
done
[ -z "$left" ] || fail "left running after the failing test:$left"
echo "processes-end-with-their-test: nothing of the failing test runs after it"
