#!/usr/bin/env bash
# The speed figures side by side with their goals, in one run:
#   bench/report.sh [BUILD_DIR]        (default: build; a Release or RelWithDebInfo tree)
# - one full recalculation of the dense 6x11 board and its worst frame (bench/beams);
# - an engine frame of 1,000 update hooks and 1,000 waiting routines against 1,000 plain virtual
#   calls (bench/engine);
# - an idle level in the window: frames drawn per second and the processor time it takes, under
#   Xvfb (skipped when xvfb-run is missing);
# - the game's own start: `halflight-cli run MainMenu --frames 1`, median of five.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-build}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

counter() {  # counter FILE BENCH NAME: a user counter of one benchmark from JSON output
  python3 - "$1" "$2" "$3" <<'PY'
import json, sys
data = json.load(open(sys.argv[1]))
for b in data["benchmarks"]:
    if b["name"] == sys.argv[2]:
        v = float(b[sys.argv[3]])
        # Rates inverted by Google Benchmark (seconds per item) are shown in nanoseconds.
        print("%.3f" % (v * 1e9 if 0 < v < 1e-3 else v))
        break
PY
}

echo "report: bench/beams"
"$build/bench/beams/halflight_bench_beams" --benchmark_filter='BM_FullRecalculation|BM_LatticeWalkPerCell' \
  --benchmark_format=json --benchmark_min_time=0.5 > "$tmp/beams.json" 2>/dev/null
recalc=$(counter "$tmp/beams.json" BM_FullRecalculation cpu_us_per_recalc)
worst=$(counter "$tmp/beams.json" BM_FullRecalculation worst_frame_us)
cell=$(counter "$tmp/beams.json" BM_LatticeWalkPerCell ns_per_cell)

echo "report: bench/engine"
"$build/bench/engine/bench_engine_frame" --benchmark_filter='BM_WorldFrame|BM_VirtualCallFloor' \
  --benchmark_format=json --benchmark_min_time=0.5 > "$tmp/engine.json" 2>/dev/null
frame=$(python3 -c "import json;d=json.load(open('$tmp/engine.json'));print('%.3f'%[b['cpu_time'] for b in d['benchmarks'] if b['name']=='BM_WorldFrame'][0])")
floor=$(python3 -c "import json;d=json.load(open('$tmp/engine.json'));print('%.3f'%[b['cpu_time'] for b in d['benchmarks'] if b['name']=='BM_VirtualCallFloor'][0])")
unit=$(python3 -c "import json;d=json.load(open('$tmp/engine.json'));print(d['benchmarks'][0]['time_unit'])")

idle="skipped (no xvfb-run)"
if command -v xvfb-run >/dev/null 2>&1 && [ -x "$build/app/halflight/halflight" ]; then
  echo "report: idle window (level01, 10 s under Xvfb)"
  # Ticks of processor time the game took over its last 8 seconds, and the frames it drew then.
  xvfb-run -a -s "-screen 0 720x1280x24" bash -c '
    "$1" --scene level01 --store "$2/store.json" --frame-log 1 > "$2/game.log" 2>&1 &
    pid=$!
    ticks() { awk "{print \$14 + \$15}" /proc/$pid/stat; }
    for _ in $(seq 1 200); do grep -q "first frame drawn" "$2/game.log" 2>/dev/null && break; sleep 0.1; done
    sleep 2; t0=$(ticks); s0=$(date +%s.%N); sleep 8; t1=$(ticks); s1=$(date +%s.%N)
    kill $pid; wait $pid 2>/dev/null || true
    echo "$t0 $t1 $s0 $s1" > "$2/cpu"' _ "$build/app/halflight/halflight" "$tmp" || true
  if [ -s "$tmp/cpu" ]; then
    read -r t0 t1 s0 s1 < "$tmp/cpu"
    hz=$(getconf CLK_TCK)
    cpu=$(python3 -c "print('%.0f' % (($t1 - $t0) / $hz / ($s1 - $s0) * 100))")
    drawn=$(grep "frames drawn" "$tmp/game.log" | tail -n 8 | awk '{d += $3; s += $5} END {printf "%.1f of %.1f stepped", d / NR, s / NR}')
    idle="$drawn frames/s, ${cpu} % CPU"
  fi
fi

echo "report: start-up (halflight-cli run MainMenu --frames 1, median of 5)"
for i in 1 2 3 4 5; do
  s=$(date +%s%N)
  "$build/app/cli/halflight-cli" run MainMenu --frames 1 > /dev/null 2>&1
  e=$(date +%s%N)
  echo $(( (e - s) / 1000000 ))
done | sort -n > "$tmp/start"
start=$(sed -n 3p "$tmp/start")

echo
printf '%-58s | %-34s | %s\n' "what" "measured" "goal"
printf '%-58s | %-34s | %s\n' "full recalculation, dense 6x11 board (bench/beams)" "$recalc us of work" "<= 167 us (1 % of a frame)"
printf '%-58s | %-34s | %s\n' "worst single frame of that recalculation" "$worst us" "<= 100 us"
printf '%-58s | %-34s | %s\n' "registry lookup per lattice cell" "$cell ns" "-"
printf '%-58s | %-34s | %s\n' "engine frame, 1,000 hooks + 1,000 waiting routines" "$frame $unit (floor $floor $unit)" "<= 2x the floor"
printf '%-58s | %-34s | %s\n' "idle level in the window (level01, Xvfb)" "$idle" "0 frames; one a second for the clock"
printf '%-58s | %-34s | %s\n' "game's own start (run MainMenu --frames 1)" "$start ms" "<= 50 ms"
