"""Designs small levels around one idea, measured by the analyser, and keeps those that are puzzles.

    python3 tools/levelgen/design.py --cli build/app/cli/halflight-cli --idea wait-for-the-rail \
        --count 10 --tries 400 --seed 1 --out /tmp/designs

An idea is a recipe: it lays a win on a small board (4 to 7 pieces, beams from casters through
mirrors to lamps, a blob per colour), adds the twist that is the idea, and puts every piece the
player moves somewhere else. Every candidate is analysed (`halflight-cli analyze NAME --content
DIR --json`) and its layout checked (`validate DIR --layout`), and it is rejected when:

  - every order of its shortest wins wins and they all end on one board (find each piece's place);
  - it has no trap: over half of the opening moves begin a shortest win;
  - a uniform random player wins it in a median of under 50 moves;
  - a piece that no shortest win moves does not even tempt (no move of it changes a lit beam);
  - its colours ignore the route (a pick alone decides them, or nothing does);
  - its layout is refused (a dial or rail drawn over a piece, anything off the panel);
  - it has fewer than 4 or more than 7 pieces to move, or its graph was too big to explore whole.

What survives is ranked by random-play median (how long a random player needs), not by par, and
written as a JSON description (see scene.py) with its analysis, for a designer to place, name
and play. Candidates are analysed in parallel on every core, with a line of progress each.
"""
import argparse
import concurrent.futures
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import threading

sys.path.insert(0, os.path.dirname(__file__))
import finish  # noqa: E402
import propose  # noqa: E402
import scene  # noqa: E402

FOUR = [(1, 0), (1, 1), (0, 1), (-1, 1)]


def wait_for_the_rail(rng, size):
    """The free mirror's place is where a railed mirror stands: the rail must move first.

    Two casters of different colours; the win's beam turns at a free-moving mirror, whose one
    good cell a railed mirror occupies at the start. The turning mirrors already stand right:
    turning one is the trap, and can send a beam to the other colour's lamp (the route decides
    the colours).
    """
    # Legs of two cells at least leave room round the turning mirrors for their dials.
    base = propose.propose(size, rng, casters=2, mirrors=(2, 3), decoys=0, pickers=0, rails=0, switches=0, steps=(2, 4))
    if not base:
        return None
    elements = base["elements"]
    mirrors = [e for e in elements if e["kind"] == "mirror" and "solution" in e]
    if not mirrors:
        return None
    carried = rng.choice(mirrors)
    good = tuple(carried["pos"])
    # The free mirror waits, and the blocker steps aside, off every beam of the win.
    beams = finish.solution_cells(base)
    used = {tuple(e["pos"]) for e in elements if "pos" in e} | {tuple(c) for e in elements for c in e.get("rail", [])}
    xs, ys = propose.GRID[size]
    cells = {(x, y) for x in xs for y in ys}
    # The free mirror starts on a cell next to its good one, inside a frame of two or three cells.
    axis = rng.choice([(1, 0), (0, 1)])
    frame = [good, (good[0] + axis[0], good[1] + axis[1]), (good[0] - axis[0], good[1] - axis[1])]
    frame = [c for c in frame if c in cells]
    starts = [c for c in frame if c != good and c not in used and c not in beams]
    if not starts:
        return None
    start = rng.choice(starts)
    line = carried["options"][carried["solution"]]
    for key in ("options", "turn", "solution"):
        carried.pop(key, None)
    carried["line"] = line
    carried["pos"] = start
    carried["goal"] = good
    lo = (min(c[0] for c in frame), min(c[1] for c in frame))
    hi = (max(c[0] for c in frame), max(c[1] for c in frame))
    carried["free"] = [lo, hi]
    # The blocker: a mirror on a rail from the good cell to a free cell beside it, off the frame.
    side = (axis[1], axis[0])
    away = [c for c in ((good[0] + side[0], good[1] + side[1]), (good[0] - side[0], good[1] - side[1]))
            if c in cells and c not in used and c not in beams]
    if not away:
        return None
    other = rng.choice(away)
    rail = sorted([good, other])
    elements.append({"kind": "mirror", "name": "blocker", "rail": rail, "at": rail.index(good),
                     "line": rng.choice(FOUR)})
    # The other mirrors already stand as the win wants them: every turn of one is a trap that
    # puts a lamp out or sends a beam of the wrong colour to it.
    for e in elements:
        if "options" in e and "solution" in e:
            e["turn"] = e["solution"]
    return base


def crossing_colours(rng, size):
    """Two beams of two colours whose mirrors can send either beam to either lamp."""
    return propose.propose(size, rng, casters=2, mirrors=(1, 2), decoys=0, pickers=0, rails=1, switches=0, steps=(2, 4))


STRAIGHT = [(1, 0), (0, 1), (-1, 0), (0, -1)]


def where(e):
    """The cell an element stands on in the win (its rail stop, a free piece's goal)."""
    if "rail" in e:
        return tuple(e["rail"][e["solution"] if "solution" in e else e.get("at", 0)])
    return tuple(e.get("goal", e["pos"]))


def facing(e):
    """The direction an element faces in the win."""
    options = e.get("options")
    if options:
        return tuple(options[e["solution"] if "solution" in e else e.get("turn", 0)])
    return tuple(e.get("line", e.get("dir", (1, 0))))


PRISM_FACES = {(0, -1): [(0, -1), (1, 1), (-1, 1)], (1, -1): [(1, -1), (-1, -1), (0, 1)],
               (1, 0): [(1, 0), (-1, -1), (-1, 1)], (1, 1): [(1, 1), (-1, 0), (1, -1)],
               (0, 1): [(0, 1), (-1, -1), (1, -1)], (-1, 1): [(-1, 1), (1, 1), (0, -1)],
               (-1, 0): [(-1, 0), (1, 1), (1, -1)], (-1, -1): [(-1, -1), (1, 0), (-1, 1)]}
SPLIT = -1  # the colour of a prism's beam lit by one beam: one of the two hues beside it, by chance


def win_beams(level):
    """Walks every caster's beam over the board as the win leaves it, in colour: a mirror turns it,
    steam gives it its machine's colour, an open gate lets it by, a prism lit through one face
    sends it on through the other two (in a colour chance picks, SPLIT, until steam settles it);
    anything else takes it in. Returns {element name: [colours that reach it]} and the cells each
    beam crossed, in order, with its colour there: [(caster, [(cell, direction, colour), ...]), ...]
    (a prism's beams follow on in its caster's walk)."""
    at, steam = {}, {}
    for e in level["elements"]:
        if e["kind"] in ("blob", "gate") or e["kind"] == "wall" and "switch" in e:
            continue
        at[where(e)] = e
        if e["kind"] == "machine":
            d = facing(e)
            step = 0.5 if d[0] and d[1] else 1
            c = where(e)
            steam[(c[0] + d[0] * step, c[1] + d[1] * step)] = e.get("color", 6)
    xs, ys = propose.GRID[level["size"]]
    reached, walks = {}, []
    for e in level["elements"]:
        if e["kind"] != "caster":
            continue
        colour = e["picker"][e["solution"]] if "picker" in e and "solution" in e else e["color"]
        walk = []
        beams = [(where(e), tuple(e["dir"]), colour)]
        while beams:
            c, d, colour = beams.pop(0)
            for _ in range(100):
                c = (c[0] + d[0], c[1] + d[1])
                if not (xs[0] <= c[0] <= xs[-1] and ys[0] <= c[1] <= ys[-1]):
                    break
                if c in steam and steam[c] != 6:
                    colour = steam[c]
                walk.append((c, d, colour))
                other = at.get(c)
                if other is None:
                    continue
                if other["kind"] == "mirror":
                    line = facing(other)
                    turned = [t for t in ((d[1], -d[0]), (-d[1], d[0]))
                              if (d[0] + t[0], d[1] + t[1]) in (line, (-line[0], -line[1]))]
                    if not turned:
                        break
                    d = turned[0]
                    continue
                if other["kind"] == "prism":
                    faces = PRISM_FACES[facing(other)]
                    if (-d[0], -d[1]) in faces and len(walks) + len(walk) < 400:
                        beams += [(c, f, SPLIT) for f in faces if f != (-d[0], -d[1])]
                    break
                reached.setdefault(other["name"], []).append(colour)
                break
        walks.append((e, walk))
    return reached, walks


def regroup_blobs(level, want=False):
    """One blob per colour the lamps show in the win, wanting as many lamps as show it; a lamp two
    beams reach shows their mix. With `want`, a lamp lit through steam wants the steam's colour.
    False when a lamp is dark."""
    reached, _ = win_beams(level)
    steamed = {e.get("color", 6) for e in level["elements"] if e["kind"] == "machine"}
    level["elements"] = [e for e in level["elements"] if e["kind"] != "blob"]
    counts = {}
    for e in level["elements"]:
        if e["kind"] != "lamp":
            continue
        colours = reached.get(e["name"])
        if not colours or SPLIT in colours:
            return False
        shown = colours[0]
        for c in colours[1:]:
            shown = propose.mix(shown, c)
        e["color"] = shown
        if want and shown in steamed:
            e["want"] = shown
        counts[shown] = counts.get(shown, 0) + 1
    for n, (colour, count) in enumerate(sorted(counts.items())):
        level["elements"].append({"kind": "blob", "name": "blob-%d" % (n + 1), "pos": (0, 0), "color": colour, "count": count})
    finish.place_blobs(level)
    return True


def cells_of(level):
    """Every cell an element of the board stands on, may stand on, or puffs steam into."""
    cells = set(cells_taken(level))
    for e in level["elements"]:
        if e["kind"] == "machine":
            cells.add(finish.steam_cell(e))
    return cells


def put_machine(rng, level, beams, after_mirror=True, mode="fixed", past=None):
    """Puts a steam machine beside a beam of the win, puffing across it after one of its mirrors,
    in a colour its beam does not have: the lamp at the end now shows the machine's colour.
    `mode`: "fixed", "turn" (it turns through the four straight facings and starts facing
    elsewhere) or "rail" (it slides along the beam's side and starts off its stop). With `past`,
    only past that cell of its beam (the mirror the idea is about)."""
    xs, ys = propose.GRID[level["size"]]
    board = {(x, y) for x in xs for y in ys}
    taken = cells_of(level)
    _, walks = win_beams(level)
    spots = []
    for caster, walk in walks:
        turned = False
        cells = [c for c, _, _ in walk]
        if past is not None and past not in cells:
            continue
        for k, (c, d, colour) in enumerate(walk[:-1]):
            if k and walk[k - 1][1] != d:
                turned = True
            if past is not None and k <= cells.index(past):
                continue
            if after_mirror and not turned or c in taken:
                continue
            for side in ((d[1], -d[0]), (-d[1], d[0])):
                m = (c[0] - side[0], c[1] - side[1])
                if m in board and m not in taken and m not in beams:
                    spots.append((m, side, colour))
    if not spots:
        return None
    m, side, colour = rng.choice(spots)
    machine = {"kind": "machine", "name": "machine", "pos": m, "dir": side,
               "color": rng.choice([h for h in propose.HUES if h != colour])}
    if mode == "turn":
        machine["options"] = STRAIGHT[:]
        machine["solution"] = STRAIGHT.index(side)
        machine["turn"] = rng.choice([i for i in range(4) if i != machine["solution"]])
        del machine["dir"]
    elif mode == "rail":
        # Along the beam, so that only its one stop puffs onto the beam.
        along = (side[1], side[0])
        stops = [(m[0] + along[0] * k, m[1] + along[1] * k) for k in (-2, -1, 1, 2)]
        stops = [c for c in stops if c in board and c not in taken and c not in beams
                 and (c[0] + side[0], c[1] + side[1]) not in beams]
        if not stops:
            return None
        rail = sorted(rng.sample(stops, min(len(stops), rng.randint(1, 2))) + [m])
        machine["rail"] = rail
        machine["solution"] = rail.index(m)
        machine["at"] = rng.choice([i for i in range(len(rail)) if i != machine["solution"]])
        del machine["pos"]
    level["elements"].append(machine)
    return machine


def steam_after_the_mirror(rng, size):
    """Steam recolours the beam after the mirror: the lamp wants the machine's colour, so the beam
    must reach it through the steam, and a mirror turned another way brings it the caster's own
    colour (or the other caster's). Two casters of different colours; one machine beside a beam
    of the win, past that beam's first mirror, puffing across it."""
    base = propose.propose(size, rng, casters=2, mirrors=(2, 3), decoys=0, pickers=0, rails=0, switches=0, steps=(2, 4))
    if not base:
        return None
    if not put_machine(rng, base, finish.solution_cells(base), mode=rng.choice(["fixed", "turn", "rail"])):
        return None
    return base if regroup_blobs(base) else None


def steam_after_the_free_mirror(rng, size):
    """Steam recolours the beam after the mirror: the free mirror turns its beam into steam, whose
    colour its lamp wants, once the railed mirror has made way."""
    base = wait_for_the_rail(rng, size)
    if not base:
        return None
    for e in base["elements"]:
        if e["name"] == "blocker":
            e["solution"] = 1 - e["at"]
    carried = next(e for e in base["elements"] if "free" in e)
    if not put_machine(rng, base, win_cells(base), mode="fixed", past=tuple(carried["goal"])):
        return None
    return base if regroup_blobs(base, want=True) else None


def steam_waits_for_the_rail(rng, size):
    """The free mirror's place is where a railed mirror stands, and the beam it turns meets steam
    on its way: the rail must move first, and the lamp wants the steam's colour."""
    base = wait_for_the_rail(rng, size)
    if not base:
        return None
    for e in base["elements"]:
        if e["name"] == "blocker":
            e["solution"] = 1 - e["at"]
    if not put_machine(rng, base, win_cells(base), mode=rng.choice(["fixed", "turn"])):
        return None
    return base if regroup_blobs(base) else None


def machine_makes_way(rng, size):
    """The free mirror's place is where a steam machine stands on a rail: the machine must slide
    aside first, and where it stops its steam crosses a beam of the win and gives that beam's
    lamp the machine's colour."""
    base = wait_for_the_rail(rng, size)
    if not base:
        return None
    elements = base["elements"]
    blocker = next(e for e in elements if e["name"] == "blocker")
    blocker["solution"] = 1 - blocker["at"]
    good = tuple(blocker["rail"][blocker["at"]])
    other = tuple(blocker["rail"][1 - blocker["at"]])
    beams = win_cells(base)
    taken = cells_of(base)
    spots = [d for d in STRAIGHT if (other[0] + d[0], other[1] + d[1]) in beams
             and (other[0] + d[0], other[1] + d[1]) not in taken]
    if not spots:
        return None
    side = rng.choice(spots)
    colours = {colour for _, walk in win_beams(base)[1] for c, _, colour in walk if c == (other[0] + side[0], other[1] + side[1])}
    elements.remove(blocker)
    elements.append({"kind": "machine", "name": "machine", "rail": blocker["rail"], "at": blocker["at"],
                     "solution": 1 - blocker["at"], "dir": side,
                     "color": rng.choice([h for h in propose.HUES if h not in colours])})
    return base if regroup_blobs(base) else None


def lay_beam(rng, level, mirrors=(1, 2), steps=(2, 3), name="key"):
    """Lays one more beam on the board, from a caster on an edge through `mirrors` turning mirrors,
    clear of every element and beam of the win; returns (caster, mirrors, end cell, direction) or
    None. The caller puts what takes the beam in at its end."""
    xs, ys = propose.GRID[level["size"]]
    board = {(x, y) for x in xs for y in ys}
    taken = cells_of(level) | win_cells(level)
    for _attempt in range(30):
        side = rng.choice(["left", "right", "bottom", "top"])
        if side == "left":
            cell, d = (xs[0], rng.choice(ys)), (1, 0)
        elif side == "right":
            cell, d = (xs[-1], rng.choice(ys)), (-1, 0)
        elif side == "bottom":
            cell, d = (rng.choice(xs), ys[0]), (0, 1)
        else:
            cell, d = (rng.choice(xs), ys[-1]), (0, -1)
        if cell in taken:
            continue
        path, placed, c, ok = [cell], [], cell, True
        turns = rng.randint(*mirrors)
        for turn in range(turns + 1):
            for _ in range(rng.randint(*steps)):
                c = (c[0] + d[0], c[1] + d[1])
                if c not in board or c in taken or c in path:
                    ok = False
                    break
                path.append(c)
            if not ok:
                break
            if turn < turns:
                options = [o for o in ((d[1], -d[0]), (-d[1], d[0])) if (c[0] + o[0], c[1] + o[1]) in board]
                if not options:
                    ok = False
                    break
                nd = rng.choice(options)
                placed.append((c, propose.line_for(d, nd)))
                d = nd
        if not ok or len(path) < 3:
            continue
        end = path[-1]
        caster = {"kind": "caster", "name": name + "-caster", "pos": cell, "dir": (d if not placed else None), "color": 0}
        first = placed[0][0] if placed else end
        caster["dir"] = tuple(((first[0] > cell[0]) - (first[0] < cell[0]), (first[1] > cell[1]) - (first[1] < cell[1])))
        turned = []
        for k, (p, line) in enumerate(placed):
            opts = propose.LINES4[:]
            turned.append({"kind": "mirror", "name": "%s-mirror-%d" % (name, k + 1), "pos": p, "options": opts,
                           "solution": opts.index(line), "turn": opts.index(line)})
        return caster, turned, end, d
    return None


def gate_for_the_second_beam(rng, size, steam=False):
    """The receiver's gate lets the second beam through: a gate stands on the beam the free mirror
    turns, and only a receiver lit in its colour opens it. The key beam's mirror starts turned
    away from the receiver; the free mirror waits for the railed one (the order), and the other
    mirrors already stand right (turning one is the trap)."""
    base = wait_for_the_rail(rng, size)
    if not base:
        return None
    elements = base["elements"]
    blocker = next(e for e in elements if e["name"] == "blocker")
    blocker["solution"] = 1 - blocker["at"]
    carried = next(e for e in elements if "free" in e)
    _, walks = win_beams(base)
    taken = cells_of(base)
    # The gate: on the free mirror's beam, past the free mirror, on a cell nothing else uses.
    gate_spots = []
    for caster, walk in walks:
        cells = [c for c, _, _ in walk]
        if carried["goal"] in cells:
            after = cells[cells.index(carried["goal"]) + 1:-1]
            gate_spots += [c for c in after if c not in taken]
    if not gate_spots:
        return None
    gate = rng.choice(gate_spots)
    elements.append({"kind": "gate", "name": "gate", "pos": gate})
    laid = lay_beam(rng, base)
    if not laid:
        return None
    caster, mirrors, end, d = laid
    caster["color"] = rng.choice(propose.HUES)
    if not mirrors:
        return None
    wrong = rng.choice(mirrors)
    wrong["turn"] = rng.choice([i for i in range(4) if i != wrong["solution"]])
    elements += [caster] + mirrors
    elements.append({"kind": "receiver", "name": "key", "pos": end, "want": caster["color"], "gates": ["gate"]})
    if steam and not put_machine(rng, base, win_cells(base), mode=rng.choice(["fixed", "turn"])):
        return None
    return base if regroup_blobs(base) else None


def gate_and_steam(rng, size):
    """The receiver's gate lets the second beam through, and steam colours one of the beams."""
    return gate_for_the_second_beam(rng, size, steam=True)


def steam_settles_the_prism(rng, size):
    """A prism on a beam of the win splits it into two hues chance picks; the one beam that crosses
    steam comes out in the machine's colour, which its lamp wants. The free mirror still waits for
    the railed one; the prism turns, and already faces right."""
    base = wait_for_the_rail(rng, size)
    if not base:
        return None
    blocker = next(e for e in base["elements"] if e["name"] == "blocker")
    blocker["solution"] = 1 - blocker["at"]
    return base if settle_prism(rng, base) and regroup_blobs(base, want=True) else None


def gate_and_prism(rng, size):
    """The receiver's gate lets the second beam through, and on the third beam a prism splits the
    light into hues chance picks, which steam settles into the colour a lamp wants."""
    base = gate_for_the_second_beam(rng, size)
    return base if base and settle_prism(rng, base) and regroup_blobs(base, want=True) else None


def settle_prism(rng, base):
    """Puts a prism on a beam of the win that neither the free mirror nor a receiver's key beam
    uses, in place of its lamp: one of its two beams crosses steam on its way to a new lamp, which
    wants the machine's colour. Returns whether it could."""
    elements = base["elements"]
    size = base["size"]
    carried = next(e for e in elements if "free" in e)
    _, walks = win_beams(base)
    xs, ys = propose.GRID[size]
    board = {(x, y) for x in xs for y in ys}
    # The other beam (not the free mirror's) meets the prism past its first leg.
    options = [(caster, walk) for caster, walk in walks if tuple(carried["goal"]) not in [c for c, _, _ in walk]
               and not caster["name"].startswith("key")]
    if not options:
        return False
    caster, walk = rng.choice(options)
    lamp_cell = walk[-1][0]
    lamp = next((e for e in elements if e["kind"] == "lamp" and tuple(e["pos"]) == lamp_cell), None)
    if lamp is None or len(walk) < 3:
        return False
    k = rng.randrange(1, len(walk) - 1)
    cell, d, _ = walk[k]
    if cell in cells_of(base):
        return False
    elements.remove(lamp)
    face = rng.choice([f for f, faces in PRISM_FACES.items() if (-d[0], -d[1]) in faces])
    # The prism starts a tap short of its facing, turned so its beam meets no face: a lit prism
    # splits by chance at every recalculation, and the start of a level is the same every time.
    facings = list(PRISM_FACES)
    solution = facings.index(face)
    start = next(k for k in (solution - 1, solution - 2, solution - 3)
                 if (-d[0], -d[1]) not in PRISM_FACES[facings[k % 8]]) % 8
    prism = {"kind": "prism", "name": "prism", "pos": cell, "options": facings, "solution": solution, "turn": start}
    # What the other beams cross, and this one up to the prism, stays clear.
    taken = cells_of(base) | {c for other, w in walks if other is not caster for c, _, _ in w}
    taken |= {c for c, _, _ in walk[:k + 1]}
    elements.append(prism)
    outs = [f for f in PRISM_FACES[face] if f != (-d[0], -d[1])]
    rng.shuffle(outs)
    out = outs[0]
    # Walk the chosen beam to its last free cell: the lamp stands there, steam on a cell before it.
    path, c = [], cell
    while True:
        c = (c[0] + out[0], c[1] + out[1])
        if c not in board or c in taken:
            break
        path.append(c)
    if len(path) < 3:
        return False
    end = path[-1]
    elements.append({"kind": "lamp", "name": "lamp-prism", "pos": end, "dir": out, "color": 0})
    spots = []
    for s_cell in path[:-1]:
        for side in STRAIGHT:
            m = (s_cell[0] - side[0], s_cell[1] - side[1])
            if m in board and m not in taken and m not in path and m != cell:
                spots.append((m, side))
    if not spots:
        return False
    m, side = rng.choice(spots)
    elements.append({"kind": "machine", "name": "machine", "pos": m, "dir": side, "color": rng.choice(propose.HUES)})
    return True


def win_cells(level):
    _, walks = win_beams(level)
    return {c for _, walk in walks for c, _, _ in walk}


WORKER = threading.local()

IDEAS = {"wait-for-the-rail": wait_for_the_rail, "crossing-colours": crossing_colours,
         "steam-after-the-mirror": steam_after_the_mirror, "steam-waits-for-the-rail": steam_waits_for_the_rail,
         "machine-makes-way": machine_makes_way, "gate-for-the-second-beam": gate_for_the_second_beam,
         "gate-and-steam": gate_and_steam, "steam-after-the-free-mirror": steam_after_the_free_mirror,
         "steam-settles-the-prism": steam_settles_the_prism, "gate-and-prism": gate_and_prism}


def cells_taken(level):
    """Every cell an element stands on or may stand on (rail stops, free-move cells), blobs included."""
    taken = {}
    for e in level["elements"]:
        spots = [tuple(c) for c in e.get("rail", [])] or [tuple(e["pos"])]
        if "free" in e:
            (x0, y0), (x1, y1) = e["free"]
            spots = [(x, y) for x in range(int(x0 * 2), int(x1 * 2) + 1, 2) for y in range(int(y0), int(y1) + 1)]
            spots = [(x / 2, y) for x, y in spots]
        for c in spots:
            taken.setdefault((c[0], round(c[1])), []).append(e["name"])
    return taken


def dials_clear(level, size):
    """A quick look ahead of `validate --layout`: a turning mirror's dial is a half arc above it,
    reaching into the cells left, right and above; none of them may hold a piece, and the arc
    may not stand on the board's outer columns or top row. Saves analysing what would be refused."""
    xs, ys = propose.GRID[size]
    taken = cells_taken(level)
    for e in level["elements"]:
        if len(e.get("options", [])) < 2 or "rail" in e or "free" in e:
            continue
        x, y = e["pos"]
        if x in (xs[0], xs[-1]) or y == ys[-1]:
            return False
        if any(c in taken for c in ((x - 1, y), (x + 1, y), (x, y + 1))):
            return False
    return True


def movable(level):
    """The pieces the player moves: turning, railed, free, switched or colour-picking elements."""
    return sum(1 for e in level["elements"]
               if len(e.get("options", [])) > 1 or "rail" in e or "free" in e or "picker" in e or "switch" in e)


def reasons(a, layout, pieces=None):
    """Why the analysis `a` (one object of `analyze --json`) is not a puzzle; empty when it is."""
    why = []
    if pieces is not None and not 4 <= pieces <= 7:
        why.append("%d pieces to move (a small board has 4 to 7)" % pieces)
    if a.get("error"):
        return ["cannot be analysed: " + a["error"]]
    if a.get("par") is None:
        return ["cannot be won"]
    if not a["complete"]:
        why.append("its graph is too big to explore whole")
    if not a["orderMatters"] and a["winningBoards"] == 1:
        why.append("order-free with one winning board")
    if a["trapShare"] > 0.5:
        why.append("no trap (%.0f%% of opening moves begin a shortest win)" % (100 * a["trapShare"]))
    if a["randomMedian"] < 50:
        why.append("a random player wins in a median of %.0f moves" % a["randomMedian"])
    for piece in a["deadPieces"]:
        if not piece["tempts"]:
            why.append("dead piece %s tempts nobody" % piece["name"])
    if not a["routeColours"]:
        why.append("colours ignore the route")
    why += ["layout: " + line for line in layout]
    return why


def run(cmd):
    return subprocess.run(cmd, capture_output=True, text=True, timeout=600)


def candidate(task):
    """Builds, writes, analyses and judges one candidate; returns its record."""
    cli, content, idea, seed, i, size, max_states = task
    rng = random.Random("%s-%d-%d" % (idea, seed, i))
    level = IDEAS[idea](rng, size)
    name = "design_%s_%d_%d" % (idea.replace("-", "_"), seed, i)
    if not level or not dials_clear(level, size):
        return {"name": name, "built": False}
    level["index"] = 900
    # Each worker has a content folder of its own holding one candidate at a time, so that
    # validating it checks it alone.
    own = getattr(WORKER, "content", None)
    if own is None:
        own = WORKER.content = tempfile.mkdtemp(prefix="worker-", dir=content)
        for shared in ("templates", "data"):
            shutil.copytree(os.path.join(content, shared), os.path.join(own, shared))
        os.makedirs(os.path.join(own, "scenes"))
    path = os.path.join(own, "scenes", name + ".json")
    with open(path, "w") as f:
        f.write(scene.scene(level))
    r = run([cli, "analyze", name, "--content", own, "--json", "--jobs", "1", "--max-states", str(max_states)])
    try:
        analysis = json.loads(r.stdout)[0]
    except (ValueError, IndexError):
        analysis = {"error": (r.stderr.strip().splitlines() or ["no output"])[-1]}
    v = run([cli, "validate", own, "--layout"])
    layout = [line.split(": layout: ", 1)[1] for line in v.stdout.splitlines() if ": layout: " in line]
    os.remove(path)
    return {"name": name, "built": True, "level": level, "analysis": analysis, "rejected": reasons(analysis, layout, movable(level))}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--cli", required=True)
    ap.add_argument("--content", default=os.path.join(os.path.dirname(__file__), "..", "..", "content"))
    ap.add_argument("--idea", choices=sorted(IDEAS), default="wait-for-the-rail")
    ap.add_argument("--size", default="_6x11", choices=sorted(propose.GRID))
    ap.add_argument("--count", type=int, default=10, help="candidates to keep")
    ap.add_argument("--tries", type=int, default=400, help="candidates to build at most")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--max-states", type=int, default=200000)
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    ap.add_argument("--out", required=True)
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    scratch = tempfile.mkdtemp(prefix="levelgen-design-")
    kept = []
    try:
        content = os.path.join(scratch, "content")
        for shared in ("templates", "data"):
            shutil.copytree(os.path.join(a.content, shared), os.path.join(content, shared))
        tasks = [(a.cli, content, a.idea, a.seed, i, a.size, a.max_states) for i in range(a.tries)]
        done = 0
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, a.jobs)) as pool:
            for record in pool.map(candidate, tasks):
                done += 1
                if not record["built"]:
                    continue
                if record["rejected"]:
                    print("[%d/%d] %s: rejected: %s" % (done, a.tries, record["name"], "; ".join(record["rejected"])),
                          file=sys.stderr, flush=True)
                    continue
                kept.append(record)
                an = record["analysis"]
                print("[%d/%d] %s: kept: par %d, random median %.0f, trap %.0f%%, %d winning boards, order %s" % (
                    done, a.tries, record["name"], an["par"], an["randomMedian"], 100 * an["trapShare"],
                    an["winningBoards"], "matters" if an["orderMatters"] else "free"), file=sys.stderr, flush=True)
        # In order of tries, so the same seed keeps the same candidates whatever the cores.
        kept = kept[:a.count]
    finally:
        shutil.rmtree(scratch)
    kept.sort(key=lambda r: -r["analysis"]["randomMedian"])
    for rank, record in enumerate(kept, 1):
        out = dict(record["level"], idea=a.idea, analysis=record["analysis"], rank=rank)
        with open(os.path.join(a.out, record["name"] + ".json"), "w") as f:
            json.dump(out, f, indent=1)
        an = record["analysis"]
        print("%2d. %s: random median %.0f, par %d, trap %.0f%%, order %s, %d winning boards, %d states" % (
            rank, record["name"], an["randomMedian"], an["par"], 100 * an["trapShare"],
            "matters" if an["orderMatters"] else "free", an["winningBoards"], an["states"]))
    print("kept %d of %d tried (idea %s)" % (len(kept), a.tries, a.idea))
    return 0 if len(kept) >= a.count else 1


if __name__ == "__main__":
    sys.exit(main())
