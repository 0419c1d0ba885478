#!/usr/bin/env bash
# `make run` in a desktop window (scripts/run, the real programs, on a virtual X server) after the app's
# settings file in out/home was found unreadable: the start tells of the reset in a notice over the login
# window, and the run's sign-in as the demo student still goes through once the notice has gone: the
# sign-in reaches the new settings file while the window runs, and the app says nothing of a sign-in that
# did not finish. Skipped (status 77) where Xvfb is missing or the build has no window.
#   tests/run-signs-in-after-a-reset.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
if ! command -v Xvfb >/dev/null; then
  echo "run-signs-in-after-a-reset: Xvfb is missing (scripts/setup installs it); skipped"
  exit 77
fi
# shellcheck source=tests/processes.sh
. "$(dirname "$0")/processes.sh" run-reset
out="$work/out"
settings="$out/home/Library/Preferences/standard.json"
mkdir -p "$(dirname "$settings")"
# shellcheck disable=SC2016 # the text as the file holds it
damaged='{"AccountStack": {"$data": "YnBsaXN0MDCiAQJWRGV2'
printf '%s' "$damaged" >"$settings"
fail() {
  echo "run-signs-in-after-a-reset: $1" >&2
  cat "$work/run.log" >&2
  exit 1
}
# Whether the demo student's stored record (archived, in Base64) in the settings file names the login.
signed_in() {
  local data
  # shellcheck disable=SC2016
  data=$(grep -o '"AccountLocalStore_AccountId:10001":{"\$data":"[^"]*"' "$settings" 2>/dev/null) || return 1
  data=${data%\"}
  base64 -d <<<"${data##*\"}" 2>/dev/null | grep -aqF 13800000001
}

mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
running+=("$!")
read -r -t 60 number <"$work/display" || fail "Xvfb did not start"

# Drawn without OpenGL, as in the other window tests (a sanitizer build and Mesa's GL do not mix).
DISPLAY=":$number" SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 QUILLON_RUN_OUT="$out" \
  "$root/scripts/run" "$build" --scale 1 >"$work/run.log" 2>&1 &
run=$!
running+=("$run")
# A generous bound for a loaded machine; the sign-in itself gives up after its own 15 s and says so.
deadline=$((SECONDS + 240))
until signed_in; do
  if ! kill -0 "$run" 2>/dev/null; then
    if grep -qs "no desktop window front end" "$work/run.log"; then
      echo "run-signs-in-after-a-reset: this build has no window; skipped"
      exit 77
    fi
    fail "the run ended before the sign-in"
  fi
  if grep -qs "did not finish\|no login screen" "$work/run.log"; then fail "the sign-in did not go through"; fi
  [ "$SECONDS" -lt "$deadline" ] || fail "gave up waiting for the sign-in"
  sleep 0.2
done
kept=("$settings".unreadable-*)
# The start met the file as unreadable (else no notice showed, and the case showed nothing).
if [ ! -f "${kept[0]}" ] || [ "$(cat "${kept[0]}")" != "$damaged" ]; then
  fail "the unreadable settings file was not kept aside"
fi
kill -TERM "$run"
wait "$run" 2>/dev/null || true
echo "run-signs-in-after-a-reset: signed in through the notice of the reset"
