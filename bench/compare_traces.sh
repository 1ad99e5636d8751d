#!/bin/sh
# Whether two brannok binaries play the same game: the whole output of each run (the family's
# trace rows, the autoplay's lines, the summary) compared byte for byte. Sandbox with its demo
# input and Hazards without input for SECONDS of game time, each level from its own scene played
# by the autoplay, and the whole game from the boot scene; runs go in parallel on separate cores.
#   bench/compare_traces.sh OLD_BINARY NEW_BINARY [SECONDS] [FIRST_CORE]
set -eu
old=$1 new=$2 seconds=${3:-200} core=${4:-3}
content=$(cd "$(dirname "$0")/../content" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
family=Mother,Cub1,Cub2,Cub3,Cub4,Cub5

run() {  # which name core args...
  which=$1 name=$2 at=$3
  shift 3
  eval bin=\$$which
  mkdir -p "$tmp/$which" "$tmp/data-$which-$name"
  code=0
  taskset -c "$at" "$bin" --headless --content "$content" --data-dir "$tmp/data-$which-$name" \
    --trace "$family" "$@" >"$tmp/$which/$name" 2>/dev/null || code=$?
  echo "exit $code" >>"$tmp/$which/$name"
}

for which in old new; do
  at=$core
  run "$which" Sandbox "$at" --scene Sandbox --input "$content/demos/Sandbox.input" \
    --seconds "$seconds" &
  at=$((at + 1))
  run "$which" Hazards "$at" --scene Hazards --seconds "$seconds" &
  for level in 01_Forest 02_Fire_01 03_Water 04_Night 05_Forest; do
    at=$((at + 1))
    run "$which" "$level" "$at" --autoplay --levels 1 --scene "$level" --seed 1 &
  done
  at=$((at + 1))
  run "$which" Game "$at" --autoplay --seed 2 &
  wait
done
status=0
for f in "$tmp"/old/*; do
  name=$(basename "$f")
  rows=$(grep -c '^[0-9]' "$f" || true)
  if cmp -s "$f" "$tmp/new/$name"; then
    printf "%-11s same      %7s rows\n" "$name" "$rows"
  else
    printf "%-11s DIFFERENT %7s rows\n" "$name" "$rows"
    status=1
  fi
done
exit $status
