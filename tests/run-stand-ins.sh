# Sourced by the tests of scripts/run, after they set $work: stand-ins for the demo service and the app in
# $work/build (set as $build), each noting its process id as $work/pids/<service|app>.<pid>. The service
# writes what the real one writes in the out folder (its port file, through "<port file>.tmp", unless
# FAKE_SERVICE is "never"; tls/ and its data when named) and runs until stopped, holding its data file as the
# real one does (a second one on it ends at once with status 75); the app runs until stopped when FAKE_APP is
# "wait", and ends at once otherwise. `stop_stand_ins` kills what is left of them (a killed run leaves them
# running).
# shellcheck shell=bash
: "${work:?set work before sourcing the stand-ins}"
real_sleep=$(command -v sleep)
build="$work/build"
mkdir -p "$work/pids" "$build/tools/demo-service" "$build/app"
mkfifo "$work/never"
cat >"$build/tools/demo-service/quillon-demo-service" <<STANDIN
#!/usr/bin/env bash
touch "$work/pids/service.\$\$"
arguments=("\$@")
port_file="" tls="" data=""
while [ \$# -gt 0 ]; do
  case "\$1" in
    --port-file) port_file=\$2 ;;
    --message-tls) tls=\$2 ;;
    --data) data=\$2 ;;
  esac
  shift
done
# The data file is held first, by this process itself (flock -F goes on with the rest of this script in
# it), so that the system's lock table names it as it names the real service.
if [ -n "\$data" ] && [ -z "\${STAND_IN_HOLDS_DATA:-}" ]; then
  if ! flock -n "\$data" true; then
    echo "quillon-demo-service: the data file \$data is in use by another demo service" >&2
    exit 75
  fi
  STAND_IN_HOLDS_DATA=1 exec flock -n -F -E 75 "\$data" "\$0" "\${arguments[@]}"
fi
if [ -n "\$tls" ]; then mkdir -p "\$tls" && echo "authority \$\$" >"\$tls/ca.pem"; fi
if [ -n "\$data" ]; then echo "data \$\$" >"\$data"; fi
# The port file as the real one writes it: whole under another name, then renamed.
if [ "\${FAKE_SERVICE:-}" != never ]; then
  echo \$((41000 + \$\$ % 1000)) >"\$port_file.tmp" && mv "\$port_file.tmp" "\$port_file"
fi
# Waits without a child process, which would keep the data file's lock a moment after this one is killed.
exec {never}<>"$work/never"
while true; do read -r -t 1 -u "\$never" || true; done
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
