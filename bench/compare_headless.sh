#!/bin/sh
# Side-by-side headless figures of two brannok binaries on one core: for each scene the elapsed
# and CPU seconds of a long run, the real-time ratio, microseconds of work per frame and peak
# memory; then boot to the first frame of the boot scene. Runs alternate A, B, A, B... so that
# both see the same machine.
#   bench/compare_headless.sh OLD_BINARY NEW_BINARY [SECONDS] [ROUNDS] [CORE]
set -eu
old=$1 new=$2 seconds=${3:-600} rounds=${4:-3} core=${5:-3}
content=$(cd "$(dirname "$0")/../content" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

run() {  # binary label args...
  bin=$1 label=$2
  shift 2
  /usr/bin/time -v -o "$tmp/t" taskset -c "$core" "$bin" --headless --content "$content" "$@" \
    >/dev/null 2>"$tmp/err"
  awk -v label="$label" -v s="$seconds" -v fps=60 '
    /Elapsed \(wall clock\)/ { n = split($NF, p, ":"); e = p[n] + (n > 1 ? p[n-1] * 60 : 0) }
    /User time/ { u = $NF } /System time/ { k = $NF } /Maximum resident/ { m = $NF }
    END { c = u + k; printf "%-22s elapsed %7.2f s  cpu %7.2f s  %7.1fx real time (cpu)  %6.1f us/frame  %6.1f MiB\n",
          label, e, c, s / c, c / (s * fps) * 1e6, m / 1024 }' "$tmp/t"
}

for round in $(seq "$rounds"); do
  for which in old new; do
    eval bin=\$$which
    run "$bin" "$which Sandbox" --scene Sandbox --input "$content/demos/Sandbox.input" --seconds "$seconds"
    run "$bin" "$which Hazards" --scene Hazards --seconds "$seconds"
  done
done
for which in old new; do
  eval bin=\$$which
  printf "%-22s " "$which boot Menu_00"
  perf stat -r 20 -x, -e task-clock taskset -c "$core" "$bin" --headless --content "$content" \
    --scene Menu_00 --frames 1 2>&1 >/dev/null | awk -F, '/task-clock/ { printf "%.1f ms cpu per run (mean of 20)\n", $1 }'
done
