#!/bin/sh
# Each level played headless by the autoplay from its own scene, one process per level on one
# core: the level's game seconds (from the autoplay's level line), the game seconds the run
# simulated in all (with the fades and, in the last level, the ending and the credits), elapsed
# and CPU seconds, game seconds per wall second and per CPU second (the figure to compare on a
# shared machine) and peak resident memory; then where each level's frames went, by engine
# system ("scripts" are the components' hooks and tasks, "input" the autoplay's decisions),
# from the runner's --frame-times readout.
#   bench/levels/levels.sh BRANNOK_BINARY [SEED] [CORE]
set -eu
bin=$1 seed=${2:-1} core=${3:-3}
content=$(cd "$(dirname "$0")/../../content" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

printf "%-11s %9s %9s %9s %9s %10s %9s %9s %s\n" level "level s" "game s" "wall s" "cpu s" \
  "game/wall" "game/cpu" "peak MiB" exit
for level in 01_Forest 04_Night 02_Fire_01 03_Water 05_Forest; do
  rm -rf "$tmp/data"
  mkdir -p "$tmp/data"
  code=0
  /usr/bin/time -v -o "$tmp/t" taskset -c "$core" "$bin" --headless --content "$content" \
    --autoplay --levels 1 --scene "$level" --seed "$seed" --data-dir "$tmp/data" --frame-times \
    >"$tmp/out" 2>"$tmp/err" || code=$?
  levelTime=$(sed -n "s/^# autoplay: level=$level time=\([0-9.]*\).*/\1/p" "$tmp/out")
  gameTime=$(sed -n 's/^# summary: .* time=\([0-9.]*\) .*/\1/p' "$tmp/out")
  awk -v level="$level" -v lt="${levelTime:-nan}" -v gt="${gameTime:-0}" -v code="$code" '
    /Elapsed \(wall clock\)/ { n = split($NF, p, ":"); e = p[n] + (n > 1 ? p[n-1] * 60 : 0) }
    /User time/ { u = $NF } /System time/ { k = $NF } /Maximum resident/ { m = $NF }
    END { c = u + k; printf "%-11s %9s %9.2f %9.2f %9.2f %10.1f %9.1f %9.1f %s\n",
          level, lt, gt, e, c, (e > 0 ? gt / e : 0), (c > 0 ? gt / c : 0), m / 1024, code }' "$tmp/t"
  printf "%-11s %s\n" "$level" "$(sed -n 's/^# frame shares: //p' "$tmp/out")" >>"$tmp/shares"
done
echo
echo "shares of the frame time"
cat "$tmp/shares"
