#!/usr/bin/env bash
# What scripts/run writes in its out folder it writes into new files of its own, renamed into place: the
# message link's credential ends up in a regular file only its user can read, however it was found there (a
# file everyone may read, a symlink to such a file elsewhere), and no file of the run (.run.lock, the
# service's log, the remembered port, the service's port file on its way in, tls/) is written through a
# symlink found under its name: what such a symlink leads to stays as it was.
#   tests/run-replaces-what-it-finds.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/quillon-run-replaces.XXXXXX")
cleanup() {
  stop_stand_ins
  rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=tests/run-stand-ins.sh
. "$root/tests/run-stand-ins.sh"

out="$work/out"
elsewhere="$work/elsewhere"
failures=0
fail() {
  echo "run-replaces-what-it-finds: $1" >&2
  failures=$((failures + 1))
}
# Each file elsewhere as it is: its kind, mode, inode and content.
state_elsewhere() {
  (cd "$elsewhere" && find . -printf '%p %y %m %i %s\n' | sort && find . -type f -exec sha256sum {} + | sort)
}

# The files a run leaves in the out folder.
left_by_a_run=(link-credential .run.lock demo-service.log demo-service.last-port)

# A round of one run: "name:how" for each thing found in the out folder, how being "open" (a regular file
# everyone may read), "link" (a symlink to such a file elsewhere) or "folder-link" (a symlink to a folder
# elsewhere holding such a file). Afterwards nothing elsewhere has changed, each file the run leaves is a
# regular one (none half made beside it), and the credential is a new one in a file of mode 600.
round() {
  local what=$1 entry name how before status=0
  shift
  rm -rf "$out" "$elsewhere"
  mkdir -p "$out" "$elsewhere"
  for entry in "$@"; do
    name=${entry%%:*}
    how=${entry#*:}
    case "$how" in
      open)
        echo "found $name" >"$out/$name"
        chmod 644 "$out/$name"
        ;;
      link)
        echo "elsewhere $name" >"$elsewhere/$name"
        chmod 644 "$elsewhere/$name"
        ln -s "$elsewhere/$name" "$out/$name"
        ;;
      folder-link)
        mkdir "$elsewhere/$name"
        echo "elsewhere $name" >"$elsewhere/$name/ca.pem"
        chmod 644 "$elsewhere/$name/ca.pem"
        ln -s "$elsewhere/$name" "$out/$name"
        ;;
    esac
  done
  before=$(state_elsewhere)
  env -u DISPLAY QUILLON_RUN_OUT="$out" "$root/scripts/run" "$build" >"$work/run.log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    fail "$what: the run failed ($status): $(cat "$work/run.log")"
    return
  fi
  [ "$(state_elsewhere)" = "$before" ] ||
    fail "$what: written through a symlink: $(diff <(echo "$before") <(state_elsewhere) || true)"
  for name in "${left_by_a_run[@]}"; do
    if [ -L "$out/$name" ] || [ ! -f "$out/$name" ]; then fail "$what: $name is no regular file"; fi
    for half in "$out/$name".??????; do
      [ ! -e "$half" ] || fail "$what: left half made: ${half##*/}"
    done
  done
  local credential="$out/link-credential" kind
  kind=$(stat -c '%F %a' "$credential" 2>/dev/null) || kind="missing"
  [ "$kind" = "regular file 600" ] || fail "$what: the credential is a $kind (expected a regular file 600)"
  grep -qxE '[0-9a-f]{36}' "$credential" 2>/dev/null || fail "$what: the credential file holds no new credential"
}

round "a credential file everyone may read" \
  link-credential:open .run.lock:link demo-service.log:link demo-service.last-port:link \
  demo-service.port.tmp:link tls:folder-link
round "a credential file that is a symlink" \
  link-credential:link .run.lock:open demo-service.log:open demo-service.last-port.tmp:link
[ "$failures" -eq 0 ] || exit 1
echo "run-replaces-what-it-finds: all cases passed"
