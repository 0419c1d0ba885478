#!/usr/bin/env bash
# The project builds as a subfolder of another CMake project (add_subdirectory): a throwaway parent project
# adds the source tree, and every include folder its compile commands name exists. A folder reached from
# the top of whatever project holds this one (CMAKE_SOURCE_DIR) names one that does not.
#   tests/builds-as-a-subfolder.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/quillon-subfolder.XXXXXX")
trap 'rm -rf "$work"' EXIT

mkdir "$work/parent"
cat >"$work/parent/CMakeLists.txt" <<PARENT
cmake_minimum_required(VERSION 3.22)
project(Holder LANGUAGES C CXX)
add_subdirectory("$root" quillon)
PARENT
if ! cmake -S "$work/parent" -B "$work/build" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DQUILLON_BENCH=OFF \
  >"$work/configure.log" 2>&1; then
  echo "builds-as-a-subfolder: the parent project does not configure:" >&2
  cat "$work/configure.log" >&2
  exit 1
fi
commands="$work/build/compile_commands.json"
grep -q '"file"' "$commands" || { echo "builds-as-a-subfolder: no compile commands written" >&2; exit 1; }
missing=""
while read -r folder; do
  [ -d "$folder" ] || missing="$missing $folder"
done < <(grep -oE '(-I|-isystem )[^ "]+' "$commands" | sed -E 's/^(-I|-isystem )//' | sort -u)
if [ -n "$missing" ]; then
  echo "builds-as-a-subfolder: include folders that do not exist:$missing" >&2
  exit 1
fi
echo "builds-as-a-subfolder: every include folder of the project's targets exists"
