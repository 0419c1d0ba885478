#!/bin/bash
# usage: sysc.sh side ; counts main-thread syscalls per GET with perf stat attached for 1s
side=$1
taskset -c 0,1 ./bench_net --count=$side 40000 > /tmp/sysc_$side.out &
pid=$!
sleep 1.5
ev=""
for s in epoll_pwait2 epoll_ctl poll ppoll recvfrom sendto read write futex clock_nanosleep eventfd2 getsockopt setsockopt; do ev="$ev -e syscalls:sys_enter_$s"; done
perf stat $ev -e context-switches --per-thread -p $pid -x, -o /tmp/sysc_$side.csv -- sleep 1
kill $pid 2>/dev/null; wait $pid 2>/dev/null
python3 - $side $pid <<'PY'
import sys,collections
side,pid=sys.argv[1],sys.argv[2]
rows=collections.defaultdict(dict)
for line in open(f'/tmp/sysc_{side}.csv'):
    p=line.strip().split(',')
    if len(p)<4 or line.startswith('#'): continue
    thread,count,ev=p[0],p[1],p[3]
    try: rows[thread][ev.replace('syscalls:sys_enter_','')]=float(count)
    except: pass
main=[t for t in rows if t.endswith('-'+pid)]
for t in main:
    d=rows[t]; n=d.get('sendto',1)
    print(side, 'GETs', int(n), {k:round(v/n,2) for k,v in d.items() if v})
PY
