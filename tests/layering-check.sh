#!/usr/bin/env bash
# The layering check on a small tree (tests/layering): an include up the order (quoted or in angle
# brackets), one across a level and one from a test up the order each fail with the file, the line and
# the rule, and so does a library linking one above it (for its product or its tests); includes and links
# down the order, a test's include of its own folder, system headers and libraries from outside the app
# pass. Two folders hold a Common.h: an include names the one beside it, or the one its folder part names.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
check="$root/scripts/layering"
fixture=$(mktemp -d)
trap 'rm -rf "$fixture"' EXIT
cp -r "$root/tests/layering/." "$fixture/"

if out=$("$check" --root "$fixture"); then
  echo "FAIL: the check passed a tree with forbidden includes and links"; exit 1
fi
expected='app/low/CMakeLists.txt: Low links High (app/high, up the order)
app/low/Low.cpp:2: includes High.h (app/high, up the order)
app/low/Low.cpp:3: includes PeerA.h (app/peerA, up the order)
app/peerA/CMakeLists.txt: PeerA links High (app/high, up the order)
app/peerA/PeerA.cpp:2: includes high/Common.h (app/high, up the order)
app/peerA/tests/PeerATests.cpp:1: includes High.h (app/high, up the order)
app/peerB/PeerB.cpp:1: includes <High.h> (app/high, up the order)
app/peerB/PeerB.cpp:5: includes PeerA.h (app/peerA, across one level)'
got=$(grep -v '^layering:' <<<"$out" | sort)
if [ "$got" != "$expected" ]; then
  printf 'FAIL: findings differ\nexpected:\n%s\ngot:\n%s\n' "$expected" "$got"; exit 1
fi

# With the faults taken out, the same tree passes.
sed -i '/High.h\|PeerA.h\|high\/Common.h/d' "$fixture/app/low/Low.cpp" "$fixture/app/peerA/PeerA.cpp" \
  "$fixture/app/peerA/tests/PeerATests.cpp" "$fixture/app/peerB/PeerB.cpp"
sed -i 's/ High//' "$fixture/app/low/CMakeLists.txt" "$fixture/app/peerA/CMakeLists.txt"
"$check" --root "$fixture" >/dev/null || { echo "FAIL: a tree that follows the order did not pass"; exit 1; }
echo "layering check: each finding as expected"
