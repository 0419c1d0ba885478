#!/usr/bin/env bash
# One copy of the app per container, through the real program: while one copy runs headless on a container,
# a second started on it (by --home or $QUILLON_HOME) ends at once with status 75, naming the
# container and the process that holds it, and puts nothing in a container it does not hold; once the first
# copy is killed (kill -9: no chance to clean up), the next one starts on the same container, and holds it
# even when its lock file is removed while it runs. A container where no lock file can be
# made is held all the same, through its folder.
#   tests/one-copy-per-container.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
app="$build/app/quillon"
# shellcheck source=tests/processes.sh
. "$(dirname "$0")/processes.sh" one-copy
home="$work/home"
# Nothing listens there: the app starts at its login screen and waits, without a network.
service=(--service http://127.0.0.1:1)
in_use=75
failures=0
fail() {
  echo "one-copy-per-container: $1" >&2
  failures=$((failures + 1))
}

# Starts a copy headless on $home; its process id in $started once it says it runs (a generous bound for a
# sanitizer build on a loaded machine).
start_copy() {
  local name=$1 deadline=$((SECONDS + 180))
  env -u DISPLAY "$app" --home "$home" "${service[@]}" >"$work/$name.out" 2>"$work/$name.err" &
  started=$!
  running+=("$started")
  until grep -qs "quillon running headless" "$work/$name.out"; do
    if ! kill -0 "$started" 2>/dev/null || [ "$SECONDS" -ge "$deadline" ]; then
      echo "one-copy-per-container: the $name copy did not start:" >&2
      cat "$work/$name.out" "$work/$name.err" >&2
      exit 1
    fi
    sleep 0.1
  done
}

# Runs a copy that should be refused: name, holder's text in the message, then how the container is named
# (arguments, after `--`, or an environment assignment before it).
expect_refused() {
  local name=$1 holder=$2 status=0
  shift 2
  local environment=()
  while [ "$1" != -- ]; do
    environment+=("$1")
    shift
  done
  shift
  env -u DISPLAY "${environment[@]}" timeout 60 "$app" "$@" "${service[@]}" >"$work/refused.out" \
    2>"$work/refused.err" || status=$?
  [ "$status" -eq "$in_use" ] || fail "$name: status $status (expected $in_use)"
  grep -qF "quillon: the container $home is in use by another copy of quillon ($holder)" "$work/refused.err" ||
    fail "$name: its message: $(cat "$work/refused.err")"
  ! grep -q "quillon running headless" "$work/refused.out" || fail "$name: it ran"
}

start_copy first
first=$started
expect_refused "a second copy by --home" "process $first" -- --home "$home"
expect_refused "a second copy by \$QUILLON_HOME" "process $first" "QUILLON_HOME=$home" --
grep -q "quillon: " "$work/first.err" && fail "the first copy said: $(cat "$work/first.err")"

# Killed, the first copy leaves its lock file behind (naming it), and blocks nothing.
kill -9 "$first"
wait "$first" 2>/dev/null || true
[ "$(cat "$home/.lock")" = "$first" ] || fail "the lock file does not name the killed copy"
start_copy next
next=$started
[ "$(cat "$home/.lock")" = "$next" ] || fail "the lock file does not name the copy that holds it"
# The lock file removed while a copy runs (or made again by another hand): the container stays held, and
# the holder named.
rm "$home/.lock"
expect_refused "a second copy after the lock file was removed" "process $next" -- --home "$home"
echo "" >"$home/.lock"
expect_refused "a second copy after the lock file was made again empty" "process $next" -- --home "$home"
kill -TERM "$next"
status=0
wait "$next" || status=$?
[ "$status" -eq 0 ] || fail "the next copy ended with status $status on SIGTERM"

# A new container held by another program: the refused copy makes nothing in it but the lock file there.
home="$work/new-home"
mkdir "$home"
(
  exec 8>>"$home/.lock"
  flock 8
  exec sleep 60
) &
holder=$!
running+=("$holder")
while flock -n "$home/.lock" true; do sleep 0.05; done
expect_refused "a copy on a container held by a process that did not write its id" \
  "a process that did not say its id" -- --home "$home"
[ "$(ls -A "$home")" = ".lock" ] || fail "the refused copy wrote into the container: $(ls -A "$home")"

# A container where no lock file can be made (here its .lock is a folder) is held through its folder: the
# copy starts without a word about the lock, and a second one there is refused, naming it.
home="$work/unlockable-home"
mkdir -p "$home/.lock"
start_copy unlockable
unlockable=$started
! grep -q "quillon: " "$work/unlockable.err" || fail "a container without a lock file: the copy said: $(cat "$work/unlockable.err")"
expect_refused "a second copy on a container without a lock file" "process $unlockable" -- --home "$home"

[ "$failures" -eq 0 ] || exit 1
echo "one-copy-per-container: all cases passed"
