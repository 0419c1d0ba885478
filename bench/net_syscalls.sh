#!/usr/bin/env bash
# The main thread's system calls and context switches per keep-alive GET, for one side of bench_net:
#   bench/net_syscalls.sh [build folder] client|plain
# Runs `bench_net --count=<side>` under `taskset -c 0,1`, attaches `perf stat` (the kernel's syscall
# tracepoints, counted per thread) for one second once the warm-up is over, and divides the main thread's
# counts by its sendto calls (one a GET on either side). Needs perf and tracepoint access (root).
set -euo pipefail
build=build
if [ $# -eq 2 ]; then
  build=$1
  shift
fi
side=${1:?client or plain}
program="$build/bench/bench_net"
[ -x "$program" ] || { echo "no $program: build the bench_net target first" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

taskset -c 0,1 "$program" --count="$side" 100000 >"$out/run.txt" &
pid=$!
sleep 1.5
events="-e context-switches"
for call in epoll_pwait2 epoll_wait epoll_ctl poll ppoll recvfrom sendto read write futex eventfd2; do
  events="$events -e syscalls:sys_enter_$call"
done
# shellcheck disable=SC2086
perf stat $events --per-thread -p "$pid" -x, -o "$out/counts.csv" -- sleep 1 >/dev/null 2>&1 || true
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true

python3 - "$side" "$pid" "$out/counts.csv" <<'EOF'
import collections, sys
side, pid, path = sys.argv[1], sys.argv[2], sys.argv[3]
rows = collections.defaultdict(dict)
for line in open(path):
    fields = line.strip().split(',')
    if line.startswith('#') or len(fields) < 4:
        continue
    try:
        rows[fields[0]][fields[3].replace('syscalls:sys_enter_', '')] = float(fields[1])
    except ValueError:
        pass
main = [thread for thread in rows if thread.endswith('-' + pid)]
if not main or not rows[main[0]].get('sendto'):
    sys.exit('no counts for the main thread (is perf allowed to read the syscall tracepoints?)')
counts = rows[main[0]]
gets = counts['sendto']
per = ', '.join(f'{name} {value / gets:.2f}' for name, value in sorted(counts.items()) if value)
print(f'{side}: {int(gets)} GETs counted; per GET: {per}')
EOF
