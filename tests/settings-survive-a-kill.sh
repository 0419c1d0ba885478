#!/usr/bin/env bash
# What a run sets is on disk while it runs, through the real program: a copy in its desktop window on a
# virtual X server (Xvfb) is taken through the intro pages by xdotool, as a person's mouse would; the stored
# version that keeps the intro from coming back reaches Library/Preferences/standard.json while the copy still
# runs, and is there after the copy is killed (kill -9: no clean end to save it). Skipped (status 77) where
# Xvfb or xdotool is missing.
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
work=$(mktemp -d "${TMPDIR:-/tmp}/quillon-settings-kill.XXXXXX")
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
home="$work/home"
settings="$home/Library/Preferences/standard.json"
# Nothing listens there: the app starts at its login screen, without a network.
service=(--service http://127.0.0.1:1)
fail() {
  echo "settings-survive-a-kill: $1" >&2
  [ -n "${2:-}" ] && cat "$work/$2.out" "$work/$2.err" >&2
  exit 1
}
# Waits (a generous bound for a loaded machine) until the command succeeds.
wait_for() {
  local what=$1 deadline=$((SECONDS + 60))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "gave up waiting: $what" copy
    sleep 0.2
  done
}

# A display of its own: Xvfb picks a free one and writes its number once it listens.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
running+=("$!")
read -r -t 60 number <"$work/display" || fail "Xvfb did not start"
export DISPLAY=":$number"

"$app" --window --scale 1 --home "$home" "${service[@]}" >"$work/copy.out" 2>"$work/copy.err" &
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
stored_version() { grep -qs '"appVersion"' "$settings"; }
stored_version && fail "a new container already holds a version" copy

# The intro pages, page by page: a drag from right to left turns one; past the last one the intro ends.
eval "$(xdotool getwindowgeometry --shell "$window")"  # WIDTH, HEIGHT
width=$WIDTH
y=$((HEIGHT / 2))
for _ in 1 2 3 4 5 6; do
  xdotool mousemove --window "$window" $((width * 4 / 5)) "$y" mousedown 1
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove --window "$window" $((width * 4 / 5 - width * step * 7 / 80)) "$y"
    sleep 0.02
  done
  xdotool mouseup 1
  sleep 0.5
  stored_version && break
done
wait_for "the version stored while the copy runs" stored_version

kill -9 "$copy"
wait "$copy" 2>/dev/null || true
stored_version || fail "the version is gone after the kill"

echo "settings-survive-a-kill: the version stored while the copy ran outlived its kill"
