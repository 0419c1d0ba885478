#!/usr/bin/env bash
# scripts/run waits on the demo service itself: a service slow to write its port file is waited for (here
# it writes the file only after the script has looked 150 times, longer than any fixed count of short
# looks would allow; `sleep` is counted rather than timed), and a service that ends first, or one that
# never gets ready within the bound, fails the run with a message that says which.
#   tests/run-waits-for-service.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/quillon-run-wait.XXXXXX")
trap 'rm -rf "$work"' EXIT
real_sleep=$(command -v sleep)

# A build folder with stand-ins for the two programs.
build="$work/build"
mkdir -p "$build/tools/demo-service" "$build/app" "$work/bin"
cat >"$build/tools/demo-service/quillon-demo-service" <<EOF
#!/usr/bin/env bash
port_file=""
while [ \$# -gt 0 ]; do
  [ "\$1" = --port-file ] && port_file=\$2
  shift
done
case "\$FAKE_SERVICE" in
  ends) exit 3 ;;
  never) while true; do "$real_sleep" 0.05; done ;;
  slow)
    looks=0
    until [ "\$looks" -ge 150 ]; do
      "$real_sleep" 0.05
      read -r looks <"$work/looks" 2>/dev/null || looks=0
    done
    echo 4242 >"\$port_file"
    while true; do "$real_sleep" 0.05; done ;;
esac
EOF
cat >"$build/app/quillon" <<'EOF'
#!/usr/bin/env bash
echo "app started"
EOF
# Each look of the script's waiting loop is counted.
cat >"$work/bin/sleep" <<EOF
#!/bin/sh
n=0
read -r n <"$work/looks" 2>/dev/null || n=0
echo \$((n + 1)) >"$work/looks"
EOF
chmod +x "$build/tools/demo-service/quillon-demo-service" "$build/app/quillon" "$work/bin/sleep"

failures=0
run_case() {  # name, service behaviour, expected status (0 or 1), expected text, [start bound]
  local name=$1 behaviour=$2 expected=$3 text=$4 bound=${5:-120} status=0
  rm -f "$work/looks"
  mkdir -p "$work/out-$behaviour"
  env -u DISPLAY PATH="$work/bin:$PATH" FAKE_SERVICE="$behaviour" QUILLON_SERVICE_START_SECONDS="$bound" \
    QUILLON_RUN_OUT="$work/out-$behaviour" "$root/scripts/run" "$build" >"$work/$behaviour.log" 2>&1 || status=$?
  if [ "$status" -ne "$expected" ] || ! grep -q -- "$text" "$work/$behaviour.log"; then
    echo "run-waits-for-service: $name: status $status (expected $expected), output:" >&2
    cat "$work/$behaviour.log" >&2
    failures=$((failures + 1))
  fi
}
run_case "a slow start is waited for" slow 0 "app started"
run_case "a service that ends first" ends 1 "the demo service ended before it was ready"
run_case "a service never ready within the bound" never 1 "wrote no .* within 1 s" 1
[ "$failures" -eq 0 ] || exit 1
echo "run-waits-for-service: all cases passed"
