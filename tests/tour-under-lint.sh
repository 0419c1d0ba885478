#!/usr/bin/env bash
# The whole headless tour (demo service and app, as `make run` does without a display) in a temporary
# folder, with the layout lint on and the layout oracle switched on: fails on any lint finding the
# reviewed list does not accept, and on any screen the tour did not reach.
#   tests/tour-under-lint.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mktemp -d "${TMPDIR:-/tmp}/quillon-tour.XXXXXX")
trap 'rm -rf "$out"' EXIT
status=0
env -u DISPLAY QUILLON_RUN_OUT="$out" QUILLON_LAYOUT_ORACLE=1 "$root/scripts/run" "$build" >"$out/tour.log" 2>&1 ||
  status=$?
if [ "$status" -ne 0 ]; then
  cat "$out/tour.log"
  echo "tour-under-lint: the tour failed (status $status)" >&2
  exit 1
fi
grep -c '\.png$' "$out/tour.log" | sed 's/^/tour-under-lint: screens pictured: /'
