#!/usr/bin/env bash
# What a run sets is on disk while it runs, through the real programs: a copy signed in to the demo service in
# its desktop window on a virtual X server (Xvfb) is taken through the first-use guides by xdotool, as a
# person's mouse would; the flag that keeps them from coming back, kept in the account's stored record,
# reaches Library/Preferences/standard.json while the copy still runs, and is there after the copy is killed
# (kill -9: no clean end to save it). Skipped (status 77) where Xvfb or xdotool is missing.
#   tests/settings-survive-a-kill.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
app="$build/app/quillon"
for program in Xvfb xdotool; do
  if ! command -v "$program" >/dev/null; then
    echo "settings-survive-a-kill: $program is missing (scripts/setup installs it); skipped"
    exit 77
  fi
done
# shellcheck source=tests/processes.sh
. "$(dirname "$0")/processes.sh" settings-kill
home="$work/home"
settings="$home/Library/Preferences/standard.json"
fail() {
  echo "settings-survive-a-kill: $1" >&2
  if [ -n "${2:-}" ]; then
    cat "$work/$2.out" "$work/$2.err" >&2
    echo "settings: $(grep -o '"[A-Za-z_:0-9]*":' "$settings" 2>/dev/null | tr -d '\n')" >&2
    tail -n 20 "$work/service.err" >&2
  fi
  exit 1
}
# Waits (a generous bound for a loaded machine: a sanitizer build beside the other tests) until the command
# succeeds.
wait_for() {
  local what=$1 deadline=$((SECONDS + 240))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "gave up waiting: $what" copy
    sleep 0.2
  done
}
# Whether the demo student's stored record (archived, in Base64) holds the text, as the file has it now.
record_holds() {
  local data
  data=$(grep -o '"AccountLocalStore_AccountId:10001":{"\$data":"[^"]*"' "$settings" 2>/dev/null) || return 1
  data=${data%\"}
  base64 -d <<<"${data##*\"}" >"$work/record" 2>/dev/null || return 1
  grep -aqF "$1" "$work/record"
}
signed_in() { record_holds 13800000001; }
guides_passed() { record_holds new_version_2.4_guide; }

"$build/tools/demo-service/quillon-demo-service" --data "$work/service.sqlite" --port-file "$work/port" \
  >"$work/service.out" 2>"$work/service.err" &
running+=("$!")
wait_for "the demo service" test -s "$work/port"

# A display of its own: Xvfb picks a free one and writes its number once it listens.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
running+=("$!")
read -r -t 60 number <"$work/display" || fail "Xvfb did not start"
export DISPLAY=":$number"

# Drawn without OpenGL: under the address sanitizer, Mesa's software GL (whose shaders LLVM compiles) and the
# sanitizer's unwinder deadlock inside libgcc; the software renderer draws the same window.
SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 QUILLON_PASSWORD=123456 "$app" --window --scale 1 --home "$home" --service-file "$work/port" --login 13800000001 \
  >"$work/copy.out" 2>"$work/copy.err" &
copy=$!
running+=("$copy")
window=""
find_window() {
  if ! kill -0 "$copy" 2>/dev/null; then
    if grep -qs "no desktop window front end" "$work/copy.err"; then
      echo "settings-survive-a-kill: this build has no window; skipped"
      exit 77
    fi
    fail "the copy ended before its window opened" copy
  fi
  window=$(xdotool search --onlyvisible --name '^Quillon$' 2>/dev/null | head -1) && [ -n "$window" ]
}
wait_for "the window" find_window
wait_for "the sign-in" signed_in
guides_passed && fail "a new sign-in already holds the guides' flag" copy

# The guides as a person passes them: the score tab's points at 提分 (a tap there opens it), 提分's at 自主练习
# (a tap opens the practice list) and the list's at a subject's card (a tap ends them). Each tap waits for
# the screen before it to settle; a round that went astray on a slow machine (a tap before its screen came)
# goes back to the score tab and is tried again.
eval "$(xdotool getwindowgeometry --shell "$window")" # WIDTH, HEIGHT
tap() {
  sleep 3
  xdotool mousemove --window "$window" $(($1 * WIDTH / 375)) $(($2 * HEIGHT / 667)) click 1
}
for _ in 1 2 3 4; do
  tap 187 637
  tap 187 490
  tap 94 130
  for _ in $(seq 50); do
    guides_passed && break 2
    sleep 0.2
  done
  xdotool key --window "$window" Escape Escape Escape
  tap 62 637
done
wait_for "the guides' flag stored while the copy runs" guides_passed

kill -9 "$copy"
wait "$copy" 2>/dev/null || true
guides_passed || fail "the guides' flag is gone after the kill"

echo "settings-survive-a-kill: the guides' flag set while the copy ran outlived its kill"
