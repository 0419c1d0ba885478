#!/usr/bin/env bash
# scripts/run asks the demo service for the last run's port (remembered in out/), so that the picture
# addresses the app stored then keep reaching it; the service falls back to a free port when that one is in
# use, and the port it took is remembered for the next run. A remembered text that is no port a user's
# service can listen on is not passed on.
#   tests/run-keeps-its-port.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/quillon-run-port.XXXXXX")
trap 'rm -rf "$work"' EXIT
real_sleep=$(command -v sleep)

# A build folder with stand-ins for the two programs. The service notes the port it was asked for and
# listens on it, or on the next "free" one when FAKE_IN_USE is set or none was asked for.
build="$work/build"
mkdir -p "$build/tools/demo-service" "$build/app"
cat >"$build/tools/demo-service/quillon-demo-service" <<EOF
#!/usr/bin/env bash
port_file="" asked=""
while [ \$# -gt 0 ]; do
  [ "\$1" = --port-file ] && port_file=\$2
  [ "\$1" = --port-if-free ] && asked=\$2
  shift
done
echo "\$asked" >"$work/asked"
port=\$asked
if [ -z "\$asked" ] || [ -n "\${FAKE_IN_USE:-}" ]; then
  n=0
  read -r n <"$work/free" 2>/dev/null || n=41000
  port=\$((n + 1))
  echo "\$port" >"$work/free"
fi
echo "\$port" >"\$port_file"
while true; do "$real_sleep" 0.05; done
EOF
cat >"$build/app/quillon" <<'EOF'
#!/usr/bin/env bash
echo "app started"
EOF
chmod +x "$build/tools/demo-service/quillon-demo-service" "$build/app/quillon"

out="$work/out"
mkdir -p "$out"
failures=0
# name, expected port asked for ("" for none), expected port remembered afterwards, [FAKE_IN_USE]
run_case() {
  local name=$1 asked=$2 remembered=$3 in_use=${4:-} got="" kept=""
  rm -f "$work/asked"
  if ! env -u DISPLAY FAKE_IN_USE="$in_use" QUILLON_RUN_OUT="$out" "$root/scripts/run" "$build" \
    >"$work/run.log" 2>&1; then
    echo "run-keeps-its-port: $name: the run failed:" >&2
    cat "$work/run.log" >&2
    failures=$((failures + 1))
    return
  fi
  read -r got <"$work/asked" || true
  read -r kept <"$out/demo-service.last-port" || true
  if [ "$got" != "$asked" ] || [ "$kept" != "$remembered" ]; then
    echo "run-keeps-its-port: $name: asked for '$got' (expected '$asked'), remembered '$kept'" \
      "(expected '$remembered')" >&2
    failures=$((failures + 1))
  fi
}
run_case "the first run takes a free port" "" 41001
run_case "the next run asks for it again" 41001 41001
run_case "a port in use is replaced by a free one" 41001 41002 yes
run_case "which the next run asks for" 41002 41002
for text in 80 0 1023 65536 99999 041002 "41002; touch $work/hacked" "-1" "abc" ""; do
  printf '%s\n' "$text" >"$out/demo-service.last-port"
  echo 41001 >"$work/free"
  run_case "a remembered '$text' is no port" "" 41002
done
[ ! -e "$work/hacked" ] || { echo "run-keeps-its-port: the remembered text ran" >&2; failures=$((failures + 1)); }
[ "$failures" -eq 0 ] || exit 1
echo "run-keeps-its-port: all cases passed"
