# Sourced by the tests of scripts/run, after they set $work: stand-ins for the demo service and the app in
# $work/build (set as $build), each noting its process id as $work/pids/<service|app>.<pid>. The service
# writes what the real one writes in the out folder (its port file, unless FAKE_SERVICE is "never"; tls/ and
# its data when named) and runs until stopped; the app runs until stopped when FAKE_APP is "wait", and ends
# at once otherwise. `stop_stand_ins` kills what is left of them (a killed run leaves them running).
# shellcheck shell=bash
: "${work:?set work before sourcing the stand-ins}"
real_sleep=$(command -v sleep)
build="$work/build"
mkdir -p "$work/pids" "$build/tools/demo-service" "$build/app"
cat >"$build/tools/demo-service/quillon-demo-service" <<STANDIN
#!/usr/bin/env bash
touch "$work/pids/service.\$\$"
port_file="" tls="" data=""
while [ \$# -gt 0 ]; do
  case "\$1" in
    --port-file) port_file=\$2 ;;
    --message-tls) tls=\$2 ;;
    --data) data=\$2 ;;
  esac
  shift
done
if [ -n "\$tls" ]; then mkdir -p "\$tls" && echo "authority \$\$" >"\$tls/ca.pem"; fi
if [ -n "\$data" ]; then echo "data \$\$" >"\$data"; fi
[ "\${FAKE_SERVICE:-}" = never ] || echo \$((41000 + \$\$ % 1000)) >"\$port_file"
while true; do "$real_sleep" 0.05; done
STANDIN
cat >"$build/app/quillon" <<STANDIN
#!/usr/bin/env bash
touch "$work/pids/app.\$\$"
[ "\${FAKE_APP:-}" = wait ] || exit 0
while true; do "$real_sleep" 0.05; done
STANDIN
chmod +x "$build/tools/demo-service/quillon-demo-service" "$build/app/quillon"

stop_stand_ins() {
  local file
  for file in "$work"/pids/*; do
    [ -e "$file" ] || continue
    kill -9 "${file##*.}" 2>/dev/null || true
  done
}
