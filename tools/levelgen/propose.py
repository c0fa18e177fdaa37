"""Proposes boards and keeps those the solver proves deep.

    python3 tools/levelgen/propose.py --cli build/app/cli/halflight-cli --size _5x9 --count 200 \
        --min-moves 8 --min-states 10000 --seed 7 --out /tmp/proposals

Each proposal is built from its win: beams are laid from casters through mirrors to lamps on
free cells, a blob wants what the lamps show, decoy mirrors and walls are added off the beams,
and then every piece the player can move is put somewhere else. The solver finds the shortest
win; proposals that are deep enough are written as a JSON description (see scene.py) with the
solver's moves and states, for a designer to finish, name and look at. Nothing here ships in
the game.
"""
import argparse
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
import scene  # noqa: E402

GRID = {"_4x7": ([-1.5, -0.5, 0.5, 1.5], list(range(-3, 4))),
        "_5x9": ([-2, -1, 0, 1, 2], list(range(-4, 5))),
        "_6x11": ([-2.5, -1.5, -0.5, 0.5, 1.5, 2.5], list(range(-5, 6)))}
STRAIGHT = [(1, 0), (0, 1), (-1, 0), (0, -1)]
LINES4 = [(1, 0), (1, 1), (0, 1), (-1, 1)]
HUES = [0, 2, 4]


def mix(a, b):
    if a == b:
        return a
    d = (b - a) % 6
    return (a + d // 2) % 6 if d < 3 else (b + (6 - d) // 2) % 6


def line_for(d_in, d_out):
    v = (d_in[0] + d_out[0], d_in[1] + d_out[1])
    for l in LINES4:
        if (l[0] == v[0] and l[1] == v[1]) or (l[0] == -v[0] and l[1] == -v[1]):
            return l
    raise ValueError((d_in, d_out))


class Board:
    def __init__(self, size, rng):
        self.size = size
        self.rng = rng
        xs, ys = GRID[size]
        self.xs, self.ys = xs, ys
        self.cells = {(x, y) for x in xs for y in ys}
        self.used = {}      # cell -> element name
        self.beam = set()   # cells a beam of the win crosses
        self.elements = []
        self.n = 0

    def inside(self, c):
        return c in self.cells

    def free(self, c):
        return self.inside(c) and c not in self.used and c not in self.beam

    def add(self, e, cells):
        self.elements.append(e)
        for c in cells:
            self.used[c] = e["name"]

    def name(self, kind):
        self.n += 1
        return "%s-%d" % (kind, self.n)

    def lay(self, caster_cell, d, mirrors, color, steps=(1, 3)):
        """Lays one beam of the win from a caster through `mirrors` turns, each leg `steps` cells
        long at least and at most; returns the lamp or None."""
        rng = self.rng
        path = []
        placed = []
        c = caster_cell
        for turn in range(mirrors + 1):
            for _ in range(rng.randint(*steps)):
                c = (c[0] + d[0], c[1] + d[1])
                if not self.free(c):
                    return None
                path.append(c)
            if turn < mirrors:
                options = [o for o in ((d[1], -d[0]), (-d[1], d[0]))
                           if self.free((c[0] + o[0], c[1] + o[1]))]
                if not options:
                    return None
                nd = rng.choice(options)
                placed.append((c, line_for(d, nd)))
                path.pop()
                d = nd
        lamp = path.pop()
        return path, placed, lamp, d


def propose(size, rng, casters=2, mirrors=(2, 3), decoys=2, pickers=1, rails=1, switches=1, holes=0, steps=(1, 3)):
    b = Board(size, rng)
    xs, ys = b.xs, b.ys
    lamps = []
    starts = []
    for k in range(casters):
        for _attempt in range(40):
            side = rng.choice(["left", "right", "bottom"])
            if side == "left":
                cell, d = (xs[0], rng.choice(ys[:-2])), (1, 0)
            elif side == "right":
                cell, d = (xs[-1], rng.choice(ys[:-2])), (-1, 0)
            else:
                cell, d = (rng.choice(xs), ys[0]), (0, 1)
            if not b.free(cell):
                continue
            color = rng.choice(HUES)
            laid = b.lay(cell, d, rng.randint(*mirrors), color, steps)
            if not laid:
                continue
            path, placed, lamp, ld = laid
            if lamp in b.used or any(p in b.used for p, _ in placed):
                continue
            name = b.name("caster")
            caster = {"kind": "caster", "name": name, "pos": cell, "dir": d, "color": color}
            b.add(caster, [cell])
            starts.append(caster)
            b.beam.update(path)
            for p, l in placed:
                b.add({"kind": "mirror", "name": b.name("mirror"), "pos": p, "line": l, "solution": l}, [p])
            lname = b.name("lamp")
            b.add({"kind": "lamp", "name": lname, "pos": lamp, "dir": ld, "color": color}, [lamp])
            lamps.append((lname, lamp, color))
            break
        else:
            return None
    if len(lamps) < casters:
        return None
    # Pickers: a caster offers other colours; the blob wants the one laid.
    for caster in rng.sample(starts, min(pickers, len(starts))):
        others = [c for c in HUES if c != caster["color"]]
        options = [caster["color"]] + rng.sample(others, rng.randint(1, 2))
        rng.shuffle(options)
        caster["picker"] = options
        caster["solution"] = options.index(caster["color"])
    # Decoy mirrors off the beams.
    free = [c for c in b.cells if b.free(c)]
    rng.shuffle(free)
    for c in free[:decoys]:
        b.add({"kind": "mirror", "name": b.name("mirror"), "pos": c, "line": rng.choice(LINES4), "decoy": True}, [c])
    # Switchable walls on a beam of the win: they must be switched off.
    for c in rng.sample(sorted(b.beam), min(switches, len(b.beam))):
        b.add({"kind": "wall", "name": b.name("switch"), "pos": c, "switch": True}, [c])
        b.beam.discard(c)
    # Black holes on a rail that start on a beam of the win and must be slid off it: the whole
    # hole (its centre and the four cells round it, which bend passing light) must then stand
    # clear of every beam and element.
    def clear(c):
        return all(b.inside(p) and p not in b.used and p not in b.beam
                   for p in (c, (c[0] + 1, c[1]), (c[0] - 1, c[1]), (c[0], c[1] + 1), (c[0], c[1] - 1)))
    for _ in range(holes):
        for _attempt in range(30):
            if not b.beam:
                break
            start = rng.choice(sorted(b.beam))
            # Where it starts its cells must stand on no element either: two elements in one
            # cell would meet a beam in whichever order they were written.
            if any(c in b.used for c in (start, (start[0] + 1, start[1]), (start[0] - 1, start[1]),
                                         (start[0], start[1] + 1), (start[0], start[1] - 1))):
                continue
            axis = rng.choice([(1, 0), (0, 1)])
            stops = [(start[0] + axis[0] * k, start[1] + axis[1] * k) for k in (-2, -1, 1, 2)]
            stops = [c for c in stops if clear(c)]
            if not stops:
                continue
            end = rng.choice(stops)
            rail_ = sorted({start, end})
            hole = {"kind": "hole", "name": b.name("hole"), "rail": rail_, "solution": rail_.index(end),
                    "at": rail_.index(start)}
            b.elements.append(hole)
            for c in (end, (end[0] + 1, end[1]), (end[0] - 1, end[1]), (end[0], end[1] + 1), (end[0], end[1] - 1), start):
                b.used[c] = hole["name"]
            break
    mirrors_ = [e for e in b.elements if e["kind"] == "mirror"]
    # Rails: a mirror of the win slides along a row or column through its cell.
    railed = 0
    for m in rng.sample(mirrors_, len(mirrors_)):
        if railed >= rails or m.get("decoy"):
            continue
        x, y = m["pos"]
        axis = rng.choice([(1, 0), (0, 1)])
        line = [(x + axis[0] * k, y + axis[1] * k) for k in (-2, -1, 1, 2)]
        stops = [c for c in line if b.free(c)]
        if len(stops) < 1:
            continue
        stops = rng.sample(stops, min(len(stops), rng.randint(1, 2))) + [m["pos"]]
        stops.sort()
        m["rail"] = stops
        m["solution"] = stops.index(m["pos"])
        for c in stops:
            b.used[c] = m["name"]
        railed += 1
    # Every mirror without a rail turns; the win's through two or four facings.
    for m in mirrors_:
        if "rail" in m:
            continue
        opts = LINES4[:] if rng.random() < 0.6 or m.get("decoy") else [m["line"], (-m["line"][1], m["line"][0]) if m["line"] in ((1, 1), (-1, 1)) else m["line"]]
        if len(set(opts)) < 2:
            opts = LINES4[:]
        m["options"] = opts
        if not m.get("decoy"):
            m["solution"] = opts.index(m["line"])
    # The blob(s): one per colour, wanting as many lamps as show it.
    by_colour = {}
    for lname, cell, color in lamps:
        by_colour.setdefault(color, []).append(cell)
    for color, cells in by_colour.items():
        spot = None
        for cell in cells:
            for dy in (1, -1):
                for dx in (0, 1, -1):
                    c = (cell[0] + dx, cell[1] + dy)
                    if b.inside(c) and c not in b.used and spot is None:
                        spot = c
        if spot is None:
            return None
        blob = {"kind": "blob", "name": b.name("blob"), "pos": (spot[0], spot[1] + 0.1), "color": color, "count": len(cells)}
        b.elements.append(blob)
        b.used[spot] = blob["name"]
    # Scramble: everything the player moves starts somewhere else.
    for e in b.elements:
        if "options" in e:
            e["turn"] = rng.randrange(len(e["options"]))
            if not e.get("decoy"):
                while len(e["options"]) > 1 and e["turn"] == e["solution"]:
                    e["turn"] = rng.randrange(len(e["options"]))
        if "rail" in e and e["kind"] != "hole":
            e["at"] = rng.choice([i for i in range(len(e["rail"])) if i != e["solution"]])
        if "picker" in e:
            e["pick"] = rng.choice([i for i in range(len(e["picker"])) if i != e["solution"]])
        if e["kind"] == "wall" and "switch" in e:
            e["switch"] = True
    for e in b.elements:
        if e["kind"] == "mirror" and "options" not in e and "rail" not in e:
            e["options"] = LINES4[:]
            e["turn"] = LINES4.index(e["line"])
    return {"size": size, "elements": b.elements}


SOLVED = re.compile(r"solved, (\d+) moves, (\d+) states explored")


def solve(cli, content, name, max_states):
    r = subprocess.run([cli, "solve", name, "--content", content, "--jobs", "1", "--max-states", str(max_states)],
                       capture_output=True, text=True, timeout=600)
    m = SOLVED.search(r.stderr)
    if not m:
        return None, r.stderr.strip().splitlines()[-1:] if r.stderr else ""
    return (int(m.group(1)), int(m.group(2))), r.stdout


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cli", required=True)
    ap.add_argument("--content", default=os.path.join(os.path.dirname(__file__), "..", "..", "content"))
    ap.add_argument("--size", default="_5x9")
    ap.add_argument("--count", type=int, default=50)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--min-moves", type=int, default=6)
    ap.add_argument("--min-states", type=int, default=500)
    ap.add_argument("--max-states", type=int, default=150000)
    ap.add_argument("--casters", type=int, default=2)
    ap.add_argument("--mirrors", default="2,3")
    ap.add_argument("--decoys", type=int, default=2)
    ap.add_argument("--pickers", type=int, default=1)
    ap.add_argument("--rails", type=int, default=1)
    ap.add_argument("--switches", type=int, default=1)
    ap.add_argument("--holes", type=int, default=0)
    ap.add_argument("--out", required=True)
    a = ap.parse_args()
    rng = random.Random(a.seed)
    os.makedirs(a.out, exist_ok=True)
    scratch = tempfile.mkdtemp(prefix="levelgen-")
    try:
        content = os.path.join(scratch, "content")
        shutil.copytree(a.content, content)
        os.makedirs(os.path.join(content, "scenes", "gen"), exist_ok=True)
        lo, hi = (int(v) for v in a.mirrors.split(","))
        kept = 0
        for i in range(a.count):
            p = propose(a.size, rng, a.casters, (lo, hi), a.decoys, a.pickers, a.rails, a.switches, a.holes)
            if not p:
                continue
            p["index"] = 900
            name = "gen%d_%d" % (a.seed, i)
            with open(os.path.join(content, "scenes", "gen", name + ".json"), "w") as f:
                f.write(scene.scene(p))
            result, script = solve(a.cli, content, name, a.max_states)
            if not result:
                continue
            moves, states = result
            print("%s: %d moves, %d states" % (name, moves, states), flush=True)
            if moves >= a.min_moves and states >= a.min_states:
                p["moves"], p["states"], p["script"] = moves, states, script
                with open(os.path.join(a.out, name + ".json"), "w") as f:
                    json.dump(p, f, indent=1)
                kept += 1
        print("kept %d" % kept)
    finally:
        shutil.rmtree(scratch)


if __name__ == "__main__":
    main()
