#!/usr/bin/env bash
# The layering check on a small tree (tests/layering): an include up the order, one across a level and one
# from a test up the order each fail with the file, the line and the rule; the includes down the order and a
# test's include of its own folder pass; a known pair lets its includes pass up to its count.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
check="$root/scripts/layering"
fixture=$(mktemp -d)
trap 'rm -rf "$fixture"' EXIT
cp -r "$root/tests/layering/." "$fixture/"

if out=$("$check" --root "$fixture"); then
  echo "FAIL: the check passed a tree with forbidden includes"; exit 1
fi
expected='  app/low/Low.cpp:1: includes High.h (app/high, up the order)
  app/low/Low.cpp:2: includes PeerA.h (app/peerA, up the order)
  app/peerA/tests/PeerATests.cpp:1: includes High.h (app/high, up the order)
  app/peerB/PeerB.cpp:1: includes PeerA.h (app/peerA, across one level)'
got=$(grep '^  ' <<<"$out" | sort)
if [ "$got" != "$expected" ]; then
  printf 'FAIL: findings differ\nexpected:\n%s\ngot:\n%s\n' "$expected" "$got"; exit 1
fi

# Known pairs pass up to their count, and one more include of a known pair fails.
printf 'app/low -> app/high 1\napp/low -> app/peerA 1\napp/peerA -> app/high 1\napp/peerB -> app/peerA 1\n' \
  >>"$fixture/scripts/layering-known.txt"
"$check" --root "$fixture" >/dev/null || { echo "FAIL: known includes were not let pass"; exit 1; }
printf '#include "PeerA.h"\n' >>"$fixture/app/peerB/PeerB.h"
if "$check" --root "$fixture" >/dev/null; then
  echo "FAIL: one more include of a known pair passed"; exit 1
fi
echo "layering check: each finding as expected"
