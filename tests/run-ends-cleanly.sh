#!/usr/bin/env bash
# scripts/run stops the demo service and removes its port file however the run ends (the app done, the app
# failed, a service that never removes its file, as one that was killed); and when the container it would
# use is held by another copy of the app (its lock file there or removed), it says which process holds it
# and ends with the app's status for that (75): before it starts anything when it sees the copy itself,
# after the app's refusal otherwise.
#   tests/run-ends-cleanly.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/quillon-run-end.XXXXXX")
holder_pid=""
trap '[ -z "$holder_pid" ] || kill "$holder_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
real_sleep=$(command -v sleep)

# Stand-ins for the two programs. The service writes its port file and never removes it; the app ends as
# FAKE_APP says, and notes the container it was given.
build="$work/build"
mkdir -p "$build/tools/demo-service" "$build/app"
cat >"$build/tools/demo-service/quillon-demo-service" <<STANDIN
#!/usr/bin/env bash
port_file=""
while [ \$# -gt 0 ]; do
  [ "\$1" = --port-file ] && port_file=\$2
  shift
done
echo \$\$ >"$work/service.pid"
echo 41001 >"\$port_file"
while true; do "$real_sleep" 0.05; done
STANDIN
cat >"$build/app/quillon" <<STANDIN
#!/usr/bin/env bash
while [ \$# -gt 0 ]; do
  [ "\$1" = --home ] && echo "\$2" >"$work/app.home"
  shift
done
case "\${FAKE_APP:-}" in
  fails) exit 1 ;;
  in-use) echo "quillon: the container is in use by another copy of quillon (process 4242)" >&2; exit 75 ;;
esac
echo "app started"
STANDIN
chmod +x "$build/tools/demo-service/quillon-demo-service" "$build/app/quillon"

out="$work/out"
failures=0
fail() {
  echo "run-ends-cleanly: $1; the run said:" >&2
  cat "$work/run.log" >&2
  failures=$((failures + 1))
}
# name, FAKE_APP, expected status, expected text in the output, whether the service is started (yes/no)
run_case() {
  local name=$1 app=$2 expected=$3 text=$4 started=$5 status=0 service=""
  rm -f "$work/service.pid" "$work/app.home"
  env -u DISPLAY FAKE_APP="$app" QUILLON_RUN_OUT="$out" "$root/scripts/run" "$build" >"$work/run.log" 2>&1 ||
    status=$?
  [ "$status" -eq "$expected" ] || fail "$name: status $status (expected $expected)"
  grep -qF -- "$text" "$work/run.log" || fail "$name: no '$text'"
  [ ! -e "$out/demo-service.port" ] || fail "$name: out/demo-service.port is left"
  read -r service 2>/dev/null <"$work/service.pid" || true
  if [ "$started" = yes ]; then
    [ -n "$service" ] || fail "$name: the service was not started"
    [ -z "$service" ] || ! kill -0 "$service" 2>/dev/null || fail "$name: the service still runs"
  else
    [ -z "$service" ] || fail "$name: a service was started"
    [ ! -e "$work/app.home" ] || fail "$name: the app was started"
  fi
}
run_case "the app done" "" 0 "app started" yes
run_case "the app failed" fails 1 "demo service: http://127.0.0.1:41001" yes
run_case "the app refused the container" in-use 75 \
  "run: the app did not start: the container $out/tour-home is in use by another copy" yes

# A copy that holds the run's container, its lock file naming its process: the run ends before it starts
# the service or removes the container.
mkdir -p "$out/tour-home"
echo "an answer" >"$out/tour-home/kept"
# The holder is one process (a sleep that keeps the locked file open), so that its end releases the lock.
(
  exec 8>>"$out/tour-home/.lock"
  flock 8
  exec "$real_sleep" 60
) &
holder_pid=$!
while flock -n "$out/tour-home/.lock" true; do "$real_sleep" 0.05; done
echo "$holder_pid" >"$out/tour-home/.lock"
run_case "a copy holds the container" "" 75 \
  "run: the container $out/tour-home is in use by another copy of quillon (process $holder_pid)" no
[ -e "$out/tour-home/kept" ] || fail "the held container was removed"

# The lock file left by a copy that has ended blocks nothing.
kill "$holder_pid"
wait "$holder_pid" 2>/dev/null || true
holder_pid=""
run_case "a copy that ended" "" 0 "app started" yes

# A copy whose lock file was removed while it runs still holds the container's folder: the run ends as
# before, naming it from the system's lock table. (flock -F: the holder is the process that took the lock.)
mkdir -p "$out/tour-home"
echo "an answer" >"$out/tour-home/kept"
flock -F "$out/tour-home" "$real_sleep" 60 &
holder_pid=$!
while flock -n "$out/tour-home" true; do "$real_sleep" 0.05; done
rm -f "$out/tour-home/.lock"
run_case "a copy whose lock file was removed holds the container" "" 75 \
  "run: the container $out/tour-home is in use by another copy of quillon (process $holder_pid)" no
[ -e "$out/tour-home/kept" ] || fail "the held container was removed"

[ "$failures" -eq 0 ] || exit 1
echo "run-ends-cleanly: all cases passed"
