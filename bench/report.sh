#!/usr/bin/env bash
# The speed figures side by side with their goals, in one run:
#   bench/report.sh [BUILD_DIR]        (default: build; a Release or RelWithDebInfo tree)
# - one full recalculation of the dense 6x11 board and its worst frame (bench/beams);
# - the solver on one core and on every core (bench/solver, whatever it measures);
# - an engine frame of 1,000 update hooks and 1,000 waiting routines against 1,000 plain virtual
#   calls (bench/engine);
# - the idle window under Xvfb (skipped when xvfb-run is missing): a level with a running mission
#   clock and the map, frames drawn and stepped per second and the processor time they take;
#   and the window's start, process start to the first frame;
# - the same idle map and level in headless Chromium (tests/web/idle.mjs; skipped without a web
#   build, the browser or the web tests' node modules);
# - the command-line start: `halflight-cli run level01|MainMenu --frames 1`, median of five,
#   split into the start without the dump and the dump on its own (a run that takes four dumps
#   against one that takes one).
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

median_ms() {  # median_ms COMMAND...: wall milliseconds of five runs, the middle one
  for _ in 1 2 3 4 5; do
    s=$(date +%s%N)
    "$@" > /dev/null 2>&1 || true
    e=$(date +%s%N)
    echo $(( (e - s) / 1000000 ))
  done | sort -n | sed -n 3p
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

cli="$build/app/cli/halflight-cli"
game="$build/app/halflight/halflight"
idle_level="skipped (no xvfb-run)"; idle_map="$idle_level"; first_frame="$idle_level"
idle() {  # idle SCENE: "D drawn/s (S stepped/s), C % CPU, M ms a drawn frame" over 8 s once settled
  rm -f "$tmp/cpu" "$tmp/game.log"
  xvfb-run -a -s "-screen 0 720x1280x24" bash -c '
    "$1" --scene "$3" --store "$2/store.json" --frame-log 1 > "$2/game.log" 2>&1 &
    pid=$!
    ticks() { awk "{print \$14 + \$15}" /proc/$pid/stat; }
    for _ in $(seq 1 200); do grep -q "first frame drawn" "$2/game.log" 2>/dev/null && break; sleep 0.1; done
    sleep 3; t0=$(ticks); s0=$(date +%s.%N); sleep 8; t1=$(ticks); s1=$(date +%s.%N)
    kill $pid; wait $pid 2>/dev/null || true
    echo "$t0 $t1 $s0 $s1" > "$2/cpu"' _ "$game" "$tmp" "$1" || true
  if [ -s "$tmp/cpu" ]; then
    read -r t0 t1 s0 s1 < "$tmp/cpu"
    hz=$(getconf CLK_TCK)
    cpu=$(python3 -c "print('%.1f' % (($t1 - $t0) / $hz / ($s1 - $s0) * 100))")
    drawn=$(grep "frames drawn" "$tmp/game.log" | tail -n 8 | awk '{d += $3; s += $5} END {printf "%.1f drawn/s (%.1f stepped/s)", d / NR, s / NR}')
    # On a loaded machine the processor time of one drawn frame is the figure that compares.
    per=$(grep "frames drawn" "$tmp/game.log" | tail -n 8 | awk -v cpu="$cpu" '{d += $3} END {if (d > 0) printf "%.0f", cpu * 10 * NR / d; else printf "?"}')
    echo "$drawn, ${cpu} % CPU, ${per} processor ms a drawn frame"
  else
    echo "not measured (the window did not start)"
  fi
}
if command -v xvfb-run >/dev/null 2>&1 && [ -x "$game" ]; then
  echo "report: idle window (level01 with its clock, then the map; 8 s each under Xvfb)"
  idle_level=$(idle level01)
  idle_map=$(idle MainMenu)
  echo "report: window start (process start to the first frame, median of 3; wall and processor)"
  for _ in 1 2 3; do
    xvfb-run -a -s "-screen 0 720x1280x24" bash -c '
      "$1" --scene MainMenu --store "$2/store.json" --screenshot-after 2 --screenshot "$2/shot.png" > "$2/start.log" 2>&1 || true
      line=$(grep -o "first frame drawn [0-9]* ms after the process started (processor [0-9]* ms)" "$2/start.log")
      shaders=$(grep -o "linked in [0-9]* processor ms" "$2/start.log" | grep -o "[0-9]*")
      echo "$(echo "$line" | grep -o "drawn [0-9]*" | grep -o "[0-9]*") $(echo "$line" | grep -o "processor [0-9]*" | grep -o "[0-9]*") ${shaders:-?}"' _ "$game" "$tmp" || true
  done | sort -n > "$tmp/first"
  read -r wall cpu shaders < <(sed -n 2p "$tmp/first")
  # On a machine shared with other work the processor time is the figure that compares.
  first_frame="${wall:-?} ms (processor ${cpu:-?} ms, linking shaders ${shaders:-?} ms)"
fi

web_idle="not measured (needs build-web and headless Chromium)"
if [ -d "$root/build-web/app/web" ] && [ -x "${HALFLIGHT_CHROMIUM:-/usr/bin/chromium}" ] && [ -d "$root/tests/web/node_modules" ]; then
  echo "report: idle web page (the map, then level01; 8 s each in headless Chromium)"
  (cd "$root/tests/web" && NODE_PATH="${NODE_PATH:-/usr/share/nodejs}" node idle.mjs MainMenu level01) > "$tmp/web" 2>/dev/null || true
  [ -s "$tmp/web" ] && web_idle="$(tr '\n' ';' < "$tmp/web" | sed 's/;$//; s/;/; /g')"
fi

echo "report: command-line start (run level01|MainMenu --frames 1, median of 5)"
printf 'dump\ndump\ndump\ndump\n' > "$tmp/four.script"
split_start() {  # split_start SCENE: "T ms (start D ms without the dump + dump U ms)"
  one=$(median_ms "$cli" run "$1" --frames 1 --dump /dev/null)
  four=$(median_ms "$cli" run "$1" --frames 1 --script "$tmp/four.script" --dump /dev/null)
  dump=$(( (four - one) / 3 ))
  echo "$one ms (start $(( one - dump )) ms + dump $dump ms)"
}
start_level=$(split_start level01)
start_menu=$(split_start MainMenu)

echo "report: bench/solver"
solver="not measured (no bench/solver)"
if [ -x "$build/bench/solver/halflight_bench_solver" ]; then
  "$build/bench/solver/halflight_bench_solver" --benchmark_filter='BM_SolveDeepLevel/jobs:(1|13)/|BM_LevelWorldSetUp' --benchmark_format=json \
    --benchmark_min_time=0.1 > "$tmp/solver.json" 2>/dev/null || true
  solver=$(python3 - "$tmp/solver.json" <<'PY'
import json, sys
try:
    data = json.load(open(sys.argv[1]))
except Exception:
    print("not measured"); sys.exit()
# The deep level fixture searched with one worker and with thirteen; the speed-up is the ratio of the two.
rows = {b["name"]: b for b in data.get("benchmarks", []) if "search states/s" in b}
one = next((b for n, b in rows.items() if "jobs:1/" in n), None)
many = next((b for n, b in rows.items() if "jobs:13/" in n), None)
if not one:
    print("not measured"); sys.exit()
text = "one job %.0f states/s" % one["search states/s"]
if many:
    text += "; 13 jobs %.1fx" % (many["search states/s"] / one["search states/s"])
# A worker's world set-up, alone and thirteen at once (processor ms per world).
setup = {b["name"]: b for b in data.get("benchmarks", []) if b["name"].startswith("BM_LevelWorldSetUp")}
alone = next((b for n, b in setup.items() if n.endswith("threads:1")), None)
many_setup = next((b for n, b in setup.items() if n.endswith("threads:13")), None)
if alone and many_setup:
    text += "; set-up %.0f ms (13 at once %.0f ms each)" % (alone["cpu_time"], many_setup["cpu_time"])
print(text)
PY
)
fi

echo
printf '%-50s | %-52s | %s\n' "what" "measured" "goal"
printf '%-50s | %-52s | %s\n' "idle level with a running clock (level01, Xvfb)" "$idle_level" "<= 1 drawn/s, < 2 % CPU"
printf '%-50s | %-52s | %s\n' "idle map, desktop (MainMenu, Xvfb)" "$idle_map" "0 drawn/s, ~0 % CPU"
printf '%-50s | %-52s | %s\n' "idle map and level, web (headless Chromium)" "$web_idle" "~0 % CPU; <= 1 drawn/s"
printf '%-50s | %-52s | %s\n' "run level01 --frames 1" "$start_level" "<= 40 ms"
printf '%-50s | %-52s | %s\n' "run MainMenu --frames 1" "$start_menu" "<= 100 ms"
printf '%-50s | %-52s | %s\n' "window: process start to first frame (MainMenu)" "$first_frame" "<= 150 ms (own part <= 50 ms)"
printf '%-50s | %-52s | %s\n' "full recalculation, dense 6x11 board (bench/beams)" "$recalc us of work" "<= 167 us (1 % of a frame)"
printf '%-50s | %-52s | %s\n' "worst single frame of that recalculation" "$worst us" "<= 100 us"
printf '%-50s | %-52s | %s\n' "solver, deep level fixture (BM_SolveDeepLevel)" "$solver" ">= 20,000 states/s; 13 jobs >= 8x one"
printf '%-50s | %-52s | %s\n' "registry lookup per lattice cell" "$cell ns" "-"
printf '%-50s | %-52s | %s\n' "engine frame, 1,000 hooks + 1,000 waiting routines" "$frame $unit (floor $floor $unit)" "<= 2x the floor"
