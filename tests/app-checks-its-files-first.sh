#!/usr/bin/env bash
# The app reads the files its arguments name before it takes its container: a --service-file that is not
# there (no demo service running), one that is a folder or holds neither a port nor an address, or a
# --link-credential-file that holds no credential ends the program with status 2 and a message that names
# the file and says what is wrong or what to do, and nothing is made in --home.
#   tests/app-checks-its-files-first.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
app="$build/app/quillon"
work=$(mktemp -d "${TMPDIR:-/tmp}/quillon-files-first.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo 41001 >"$work/port"
: >"$work/empty-credential"
mkdir "$work/port-folder"
echo "not yet" >"$work/garbage-port"
failures=0
# name, expected texts (a |-separated list), then the arguments
check() {
  local name=$1 texts=$2 status=0 text
  shift 2
  rm -rf "${work:?}/home"
  env -u DISPLAY timeout 60 "$app" --home "$work/home" "$@" >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq 2 ] || { echo "$name: status $status (expected 2)" >&2; failures=$((failures + 1)); }
  IFS='|' read -ra expected <<<"$texts"
  for text in "${expected[@]}"; do
    grep -qF -- "$text" "$work/err" || {
      echo "$name: no '$text' in: $(cat "$work/err")" >&2
      failures=$((failures + 1))
    }
  done
  [ ! -e "$work/home" ] || { echo "$name: the container was made" >&2; failures=$((failures + 1)); }
}
check "a missing service file" \
  "quillon: cannot read $work/missing|the demo service that writes it is not running|make run|quillon-demo-service --port-file $work/missing" \
  --service-file "$work/missing"
check "a folder as the service file" "quillon: $work/port-folder is a folder, not a file holding" \
  --service-file "$work/port-folder"
check "a service file with neither a port nor an address" \
  "quillon: $work/garbage-port holds neither a port from 1 to 65535 nor a service address|\"not yet\"" \
  --service-file "$work/garbage-port"
check "a credential file without a credential" "quillon: no credential in $work/empty-credential" \
  --service-file "$work/port" --link-credential-file "$work/empty-credential"
[ "$failures" -eq 0 ] || exit 1
echo "app-checks-its-files-first: all cases passed"
