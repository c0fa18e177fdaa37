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
import grow  # noqa: E402
import propose  # noqa: E402
import scene  # noqa: E402
import trace  # noqa: E402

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
    return wait_for(rng, size, base, carried)


def wait_for(rng, size, base, carried):
    """Makes the mirror `carried` of the win free-moving, starting beside its good cell, and puts a
    railed blocker on that cell; the other turning mirrors are set as the win wants them."""
    elements = base["elements"]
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


def lay_across(b, cell, d, turns, steps):
    """Lays a beam of the win like `Board.lay`, but it may cross beams already laid (never turning
    or ending on one); returns (path, turning cells and lines, lamp cell, lamp facing, crossings)
    or None."""
    path, placed, crossings = [], [], []
    c = cell
    for turn in range(turns + 1):
        for _ in range(b.rng.randint(*steps)):
            c = (c[0] + d[0], c[1] + d[1])
            if not b.inside(c) or c in b.used or c in path:
                return None
            path.append(c)
        if c in b.beam:
            return None  # a mirror or the lamp may not stand on the other beam
        if turn < turns:
            options = [o for o in ((d[1], -d[0]), (-d[1], d[0]))
                       if b.inside((c[0] + o[0], c[1] + o[1])) and (c[0] + o[0], c[1] + o[1]) not in b.used]
            if not options:
                return None
            nd = b.rng.choice(options)
            placed.append((c, propose.line_for(d, nd)))
            path.pop()
            d = nd
    lamp = path.pop()
    crossings = [p for p in path if p in b.beam]
    return path, placed, lamp, d, crossings


def framed_mirror(rng, mirrors, cells, spare):
    """One of the win's turning mirrors, picked to move freely in a frame of two or three cells
    along an axis through its good cell: (mirror, good cell, axis, frame, spare start cells)."""
    carried = rng.choice(mirrors)
    good = tuple(carried["pos"])
    axis = rng.choice([(1, 0), (0, 1)])
    frame = [c for c in (good, (good[0] + axis[0], good[1] + axis[1]), (good[0] - axis[0], good[1] - axis[1]))
             if c in cells]
    return carried, good, axis, frame, [c for c in frame if c != good and spare(c)]


def set_free(rng, b, carried, frame, starts):
    """Makes `carried` a free mirror facing as the win wants, starting on one of `starts`."""
    carried["line"] = carried["options"][carried["solution"]]
    for key in ("options", "solution"):
        carried.pop(key)
    carried["pos"] = rng.choice(starts)
    b.used[carried["pos"]] = carried["name"]
    carried["free"] = [(min(c[0] for c in frame), min(c[1] for c in frame)),
                       (max(c[0] for c in frame), max(c[1] for c in frame))]


def crossing_colours(rng, size, twists=None, mode=None, turns=(1, 3), third=False):
    """Two beams of two colours, and their mirrors can send either beam to either lamp; where
    beams cross they mix, and both go on in the mix.

    Mode "apart": the win keeps the beams apart, and any lamp may take either colour (two blobs,
    one per colour) -- the pairing the board suggests crosses them and spoils both. Mode "meet":
    the win crosses them on purpose and both lamps want the mix. The mirrors start scrambled. A
    twist or two makes the crossing a decision: a win mirror that moves freely off its cell, a
    switched wall on a beam of the win, a picker on one caster, a decoy mirror beside the beams,
    or a black hole on a rail to slide off a beam. With `third`, the two beams meet for the mix
    and a beam of a third colour must keep clear of both: a crossing that helps and one that spoils.
    """
    b = propose.Board(size, rng)
    xs, ys = b.xs, b.ys
    colours = rng.sample(propose.HUES, 3 if third else 2)
    mixed = propose.mix(*colours[:2])
    mode = "meet" if third else mode or rng.choice(["apart", "apart", "meet"])
    wants = rng.random() < 0.3
    lamps = []
    for k, colour in enumerate(colours):
        for _attempt in range(60):
            side = rng.choice(["left", "right", "bottom"])
            if side == "left":
                cell, d = (xs[0], rng.choice(ys[:-2])), (1, 0)
            elif side == "right":
                cell, d = (xs[-1], rng.choice(ys[:-2])), (-1, 0)
            else:
                cell, d = (rng.choice(xs), ys[0]), (0, 1)
            if cell in b.used or cell in b.beam:
                continue
            laid = lay_across(b, cell, d, rng.randint(*turns), (2, 4))
            if not laid:
                continue
            path, placed, lamp, ld, crossings = laid
            if k == 1 and bool(crossings) != (mode == "meet") or k == 2 and crossings:
                continue
            if k == 1:
                crossing = sorted(crossings)
            b.add({"kind": "caster", "name": b.name("caster"), "pos": cell, "dir": d, "color": colour}, [cell])
            b.beam.update(path)
            for c, line in placed:
                b.add({"kind": "mirror", "name": b.name("mirror"), "pos": c, "line": line, "solution": line,
                       "options": FOUR[:], "solution_line": line}, [c])
            lit = mixed if mode == "meet" and k < 2 else colour
            b.add(dict({"kind": "lamp", "name": b.name("lamp"), "pos": lamp, "dir": ld, "color": lit},
                       **({"want": lit} if mode == "meet" or wants else {})), [lamp])
            lamps.append(lamp)
            break
        else:
            return None
    mirrors = [e for e in b.elements if e["kind"] == "mirror"]
    for m in mirrors:
        m["solution"] = m["options"].index(tuple(m.pop("solution_line")))
    twists = twists or ["wait"] + rng.sample(["switch", "picker", "decoy", "hole"], rng.randint(0, 1))
    level = {"size": size, "elements": b.elements}
    beams = finish.solution_cells(level)
    cells = b.cells
    def spare(c):
        return c in cells and c not in b.used and c not in beams
    for twist in twists:
        if twist == "wait":
            # The free mirror's good cell is held by a railed mirror that must slide aside first.
            carried, good, axis, frame, starts = framed_mirror(rng, mirrors, cells, spare)
            side = (axis[1], axis[0])
            away = [c for c in ((good[0] + side[0], good[1] + side[1]), (good[0] - side[0], good[1] - side[1])) if spare(c)]
            if not starts or not away:
                return None
            set_free(rng, b, carried, frame, starts)
            rail = sorted([good, rng.choice(away)])
            b.add({"kind": "mirror", "name": b.name("blocker"), "rail": rail, "at": rail.index(good),
                   "line": rng.choice(FOUR)}, rail)
        elif twist == "doors":
            # One switch, two doors: the switch holds a beam of the win back, and flipping it
            # closes a door beside the beams that a tempting route needs open.
            route = [c for c in sorted(beams) if c not in crossing and c not in b.used]
            near = [c for c in sorted(cells) if spare(c) and any(
                (c[0] + dx, c[1] + dy) in b.used and b.used[(c[0] + dx, c[1] + dy)].startswith("mirror")
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))]
            if not route or not near:
                return None
            door = b.name("door")
            b.add({"kind": "wall", "name": b.name("switch"), "pos": rng.choice(route), "switch": True, "doors": [door]},
                  [])
            b.used[b.elements[-1]["pos"]] = b.elements[-1]["name"]
            c = rng.choice(near)
            b.add({"kind": "wall", "name": door, "pos": c, "switch": False, "by": b.elements[-1]["name"]}, [c])
        elif twist == "switch":
            # On the crossing route, off the crossing itself: the wall only the right pairing needs off.
            route = [c for c in sorted(beams) if c not in crossing and c not in b.used]
            if not route:
                return None
            c = rng.choice(route)
            b.add({"kind": "wall", "name": b.name("switch"), "pos": c, "switch": True}, [c])
        elif twist == "picker":
            caster = rng.choice([e for e in b.elements if e["kind"] == "caster"])
            others = [h for h in propose.HUES if h != caster["color"]]
            caster["picker"] = [caster["color"]] + rng.sample(others, rng.randint(1, 2))
            rng.shuffle(caster["picker"])
            caster["solution"] = caster["picker"].index(caster["color"])
            caster["pick"] = rng.choice([i for i in range(len(caster["picker"])) if i != caster["solution"]])
        elif twist == "decoy":
            # Beside a beam, so a beam turned the wrong way meets it.
            near = [c for c in sorted(cells) if spare(c) and any(
                (c[0] + dx, c[1] + dy) in beams for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))]
            if not near:
                return None
            c = rng.choice(near)
            b.add({"kind": "mirror", "name": b.name("mirror"), "pos": c, "options": FOUR[:], "turn": rng.randrange(4),
                   "line": FOUR[0]}, [c])
        elif twist == "hole":
            def clear(c):
                return all(spare(p) for p in (c, (c[0] + 1, c[1]), (c[0] - 1, c[1]), (c[0], c[1] + 1), (c[0], c[1] - 1)))
            starts = [c for c in sorted(beams) if c not in b.used and c not in crossing and all(
                p not in b.used for p in ((c[0] + 1, c[1]), (c[0] - 1, c[1]), (c[0], c[1] + 1), (c[0], c[1] - 1)))]
            rng.shuffle(starts)
            for start in starts:
                axis = rng.choice([(1, 0), (0, 1)])
                stops = [s for s in ((start[0] + axis[0] * k, start[1] + axis[1] * k) for k in (-2, -1, 1, 2)) if clear(s)]
                if stops:
                    end = rng.choice(stops)
                    rail = sorted({start, end})
                    b.elements.append({"kind": "hole", "name": b.name("hole"), "rail": rail, "at": rail.index(start)})
                    for c in rail:
                        b.used[c] = "hole"
                    break
            else:
                return None
    # Some turning mirrors already stand right (turning one is a trap); the others are a turn off.
    for m in mirrors:
        if "options" in m:
            m["turn"] = m["solution"] if rng.random() < 0.5 else (m["solution"] + rng.choice([1, 3])) % 4
    for colour, count in ([(mixed, 2)] + [(c, 1) for c in colours[2:]] if mode == "meet" else [(c, 1) for c in colours]):
        b.elements.append({"kind": "blob", "name": b.name("blob"), "pos": (0, 0), "color": colour, "count": count})
    finish.place_blobs(level)
    return level


def one_switch_two_doors(rng, size):
    """One switch changes two walls at once: it holds a beam of the win back, and flipping it
    closes a door that the route the board suggests for the other beam runs through, so the
    other beam must find the way round (where beams cross, they mix)."""
    extra = rng.sample(["picker", "decoy", "hole"], rng.randint(0, 1))
    return crossing_colours(rng, size, twists=["wait", "doors"] + extra, mode="apart", turns=(2, 2))


def add_pieces(g, beam, kinds, past_bend=False):
    """Puts one piece of each kind on beam `beam` of the win, tracing again after each; past the
    place where a hole first bends the beam when `past_bend`, so the piece routes tinted light."""
    for kind in kinds:
        result = g.traced()
        skip = result["bent"][beam] + 1 if past_bend and beam in result["bent"] else 1
        if kind == "prism":
            placed = g.prism_on(result, beam, skip)
        elif kind in ("turn", "turn2", "rail", "free"):
            placed = g.mirror_on(result, "turn" if kind == "turn2" else kind, beam, four=kind != "turn2", skip=skip)
        else:
            raise ValueError(kind)
        if not placed:
            return False
    return True


def near_wins(level):
    """The boards one piece away from the win: every piece won but one, left where it starts."""
    boards = []
    for e in level["elements"]:
        if "solution" not in e and "goal" not in e:
            continue
        back = dict(e)
        if "goal" in back:
            back["goal"] = back["pos"]
        for field in ("turn", "at", "pick"):
            if field in back and "solution" in back:
                back["solution"] = back[field]
        near = dict(level, elements=[back if x is e else x for x in level["elements"]])
        boards.append(near)
    return boards


def tempters(g, count):
    """Turning mirrors the win leaves alone, off the win's light, standing where a board one move
    from the win sends light past them: some facing of one changes what a lamp shows, so it tempts."""
    for _ in range(count):
        level = g.level()
        won = trace.trace(level, trace.board(level))["crossed"]
        spots = []
        for near in near_wins(level):
            lit = trace.trace(near, trace.board(near))
            for c in sorted({c for path in lit["beams"] for c, _d, _col in path}):
                if c in won or not g.free(c) or not g.dial_ok(c):
                    continue
                for line in grow.LINES4:
                    e = {"kind": "mirror", "name": "tempter", "pos": c, "line": line}
                    tried = dict(near, elements=near["elements"] + [e])
                    if trace.trace(tried, trace.board(tried))["lamps"] != lit["lamps"]:
                        spots.append(c)
                        break
        if not spots:
            return True  # none found: a board without them is still worth analysing
        c = g.rng.choice(sorted(set(spots)))
        e = {"kind": "mirror", "name": g.name("mirror"), "pos": c, "options": grow.LINES4[:],
             "turn": g.rng.randrange(4)}
        g.elements.append(e)
        g.reserve([c, (c[0] - 1, c[1]), (c[0] + 1, c[1]), (c[0], c[1] + 1)], e["name"])
    return True


def footprint(e, which):
    """The cells an element takes in the start or the winning arrangement."""
    if e["kind"] == "platform":
        return set(trace.platform_cells(e, which))
    c = trace.where(e, which)
    if e["kind"] == "hole":
        return {c} | set(trace.hole_points(c))
    return {c}


def blocker(g):
    """A railed mirror that starts on the winning place of a piece that slides or is carried
    there, and must step aside first: the order of the moves matters."""
    level = g.level()
    won = trace.trace(level, trace.board(level))["crossed"]
    movers = [e for e in g.elements if ("rail" in e or "free" in e) and "solution" in e or "goal" in e]
    g.rng.shuffle(movers)
    for e in movers:
        targets = sorted(footprint(e, "solution") - footprint(e, "start"))
        g.rng.shuffle(targets)
        for t in targets:
            if any(t in footprint(o, "start") for o in g.elements if o is not e and o["kind"] != "blob"):
                continue
            away = [trace.add(t, s) for s in grow.STRAIGHT]
            away = [a for a in away if g.free(a) and a not in won]
            if not away:
                continue
            other = g.rng.choice(away)
            rail = sorted([t, other])
            m = {"kind": "mirror", "name": g.name("blocker"), "rail": rail, "at": rail.index(t),
                 "solution": rail.index(other), "line": g.rng.choice(grow.LINES4)}
            g.elements.append(m)
            g.reserve([other], m["name"])
            return True
    return False


def finish_board(g, lamp_beams, want_tint=True, decoys=0, blockers=1):
    """Lamps where the beams of the win end, blobs for their colours, every piece scrambled, and
    `decoys` tempting mirrors. Returns the level, or None when the light of the win does not make
    a puzzle of this idea."""
    result = g.traced()
    lamps = g.lamps(result, lamp_beams)
    if not lamps:
        return None
    result = g.traced()
    if not g.blobs(result):
        return None
    casters = {trace.caster_colour(e) for e in g.elements if e["kind"] == "caster"}
    if want_tint and not any(l["color"] not in casters for l in lamps):
        return None
    for lamp in lamps:
        # The lamp shows the colour it wants, so the board says what the route must make.
        lamp["want"] = lamp["color"]
    if not g.scramble() or blockers and not blocker(g) or not tempters(g, decoys):
        return None
    level = g.level()
    start = trace.trace(level, trace.board(level, "start"), "start")
    # A board that starts won, or that shows the win's colours on its lamps, teaches nothing.
    if all(start["lamps"].get(l["name"]) == l["color"] for l in lamps):
        return None
    finish.place_blobs(level)
    return level


def tinted(rng, size, before=(), after=(), third=False, hole_control=None, decoys=0, steam=None, shield=False):
    """Only the black hole's tint makes the colour: one beam bends round a hole that swallows a
    beam of another colour, and the lamp at its end wants the mix neither caster shines. Routed
    past the hole, or the hole left untinted, the lamp shows a caster's own colour and loses.
    With `steam`, steam recolours the swallowed beam on its way in (see `steam_into_hole`); with
    `shield`, a spoiling caster and a platform that must stand on its light go over the board
    (`shield_over`, while the board is still traced in the steam's colour)."""
    g = grow.Grower(size, rng)
    colours = rng.sample(propose.HUES, 3 if third else 2)
    if not g.caster(colours[0]):
        return None
    if not add_pieces(g, 0, before):
        return None
    hole = g.hole_beside(g.traced(), hole_control, beam=0)
    if not hole:
        return None
    tinter = 0 in g.traced()["bent"] and caster_into_hole(g, hole, colours[1])
    if not tinter:
        return None
    machine = steam and steam_into_hole(g, hole, tinter, colours[1], steam)
    if steam and not machine:
        return None
    if third and not g.caster(colours[2]):
        return None
    if not add_pieces(g, 0, after, past_bend=True):
        return None
    result = g.traced()
    if 0 not in result["bent"] or not tint_alone(g, result):
        return None
    level = finish_board(g, [0, 2] if third else [0], decoys=decoys)
    if level and shield:
        level = shield_over(rng, size, lambda _rng, _size: level)
    if level and machine:
        recolour_tinter(rng, level, machine, tinter)
    return level


def recolour_tinter(rng, level, machine, tinter):
    """The tinting caster (the one whose beam the mirror `tinter` turns into the hole) shone the
    steam's colour while the board was traced: steam past its mirror gives the hole that colour
    whatever the caster's own, so it gets another."""
    names = [e["name"] for e in level["elements"]]
    tint_caster = level["elements"][names.index(tinter["name"]) - 1]
    colour = next(e for e in level["elements"] if e["name"] == machine["name"])["color"]
    tint_caster["color"] = rng.choice([c for c in propose.HUES if c != colour])


def double_tint(rng, size, after=("free",), decoys=0):
    """A tint of a tint: the beam bends round a hole tinted by a second caster, then round a
    second hole that a third caster tints, and the lamp wants what only both bends make."""
    g = grow.Grower(size, rng)
    colours = rng.sample(propose.HUES, 3)
    if not g.caster(colours[0]):
        return None
    first = g.hole_beside(g.traced(), None, beam=0)
    if not first or 0 not in g.traced()["bent"] or not caster_into_hole(g, first, colours[1]):
        return None
    result = g.traced()
    second = g.hole_beside(result, None, beam=0)
    if not second or not caster_into_hole(g, second, colours[2]):
        return None
    if not add_pieces(g, 0, after, past_bend=True):
        return None
    result = g.traced()
    if 0 not in result["bent"]:
        return None
    path = result["beams"][0][result["bent"][0]:]
    end = path[-1][2] if path else None
    if end is None or end in colours or end != result["holes"].get(second["name"]) \
            or end == result["holes"].get(first["name"]) or any(c in result["knees"] for c, _d, _x in path):
        return None
    return finish_board(g, [0], decoys=decoys)


def tint_alone(g, result):
    """Whether the bent beam reaches the board's edge in the hole's own tint, crossing no other
    beam on the way: the colour its lamp will show is the tint's and nobody else's."""
    path = result["beams"][0][result["bent"][0]:]
    tints = set(result["holes"].values())
    casters = {trace.caster_colour(e) for e in g.elements if e["kind"] == "caster"}
    if not path or path[-1][2] not in tints or path[-1][2] in casters:
        return False
    return not any(c in result["knees"] for c, _d, _colour in path)


def shield_before_the_win(g, spoiler, control):
    """A platform put on the spoiling caster's light before that light first meets the win's;
    returns the platform (None when it finds no place) and the cells the win's beams cross."""
    result = g.traced()
    index = [e for e in g.elements if e["kind"] == "caster"].index(spoiler)
    win = set().union(*[p for i, p in enumerate(g.paths(result)) if i != index])
    reach = 0
    for c, _d, _colour in result["beams"][index]:
        if c in win:
            break
        reach += 1
    return g.platform_on(result, index, win, control, reach=reach), win


def shielded(rng, size, control="rail", before=(), after=(), decoys=0, hole_control=None, steam=None):
    """The shield must pass at the right time: a caster shines straight into the tinting hole and
    would spoil its tint, so a platform must stand on its beam; the platform starts on the win's
    own light and a piece of the win stands on its way, so its moves interleave with the others'.
    With `steam` ("fixed" or "turn"), a steam machine recolours the tinting beam between its
    mirror and the hole, so the hole takes the steam's colour, not its caster's."""
    g = grow.Grower(size, rng)
    colours = rng.sample(propose.HUES, 3)
    if not g.caster(colours[0]) or not add_pieces(g, 0, before):
        return None
    h = g.hole_beside(g.traced(), hole_control, beam=0)
    if not h or 0 not in g.traced()["bent"]:
        return None
    # The spoiler shines straight into the hole, or anywhere its light meets the win's.
    straight = rng.random() < 0.5
    spoiler = caster_straight_into(g, h, colours[2]) if straight else None
    if straight and not spoiler:
        return None
    tinter = caster_into_hole(g, h, colours[1])
    if not tinter:
        return None
    machine = steam and steam_into_hole(g, h, tinter, colours[1], steam)
    if steam and not machine:
        return None
    if not add_pieces(g, 0, after, past_bend=True):
        return None
    spoiler = spoiler or g.caster(colours[2])
    if not spoiler:
        return None
    platform, win = shield_before_the_win(g, spoiler, control)
    if not platform:
        return None
    # The platform's start stands on a beam of the win where it can, so it must move, and when it
    # goes away too soon the spoiler's light gets through.
    if "rail" in platform:
        crossing = [i for i, s in enumerate(platform["rail"])
                    if i != platform["solution"] and any(trace.add(s, o) in win for o in [(0, 0)] + platform["cells"])]
        if crossing:
            platform["at"] = rng.choice(crossing)
    level = finish_board(g, [0], decoys=decoys)
    if not level:
        return None
    if "rail" in platform and platform["at"] == platform["solution"]:
        return None
    if machine:
        recolour_tinter(rng, level, machine, tinter)
    # The shield matters: without it, or where it starts, the spoiler changes what the lamps show.
    won = trace.trace(level, trace.board(level))
    bare = dict(level, elements=[e for e in level["elements"] if e is not platform])
    back = next(near for near in near_wins(level) if platform["name"] in
                [e["name"] for e in near["elements"] if e not in level["elements"]])
    for other in (bare, back):
        lit = trace.trace(other, trace.board(other))
        if all(lit["lamps"].get(n) == c for n, c in won["lamps"].items()):
            return None
    return level


def shield_over(rng, size, base, control=None, attempts=60):
    """The shield must pass at the right time, laid over a finished board of another idea: a
    caster whose light would spoil the win (crossing the win's light mixes it, reaching the hole
    re-tints it) and a platform that must stand on that light, starting off it."""
    level = base(rng, size)
    if not level:
        return None
    elements = level["elements"]
    for _ in range(attempts):
        trial = json.loads(json.dumps(dict(level, elements=[e for e in elements if e["kind"] != "blob"])))
        for e in trial["elements"]:
            for k, v in list(e.items()):
                if isinstance(v, list):
                    e[k] = [tuple(x) for x in v] if v and isinstance(v[0], list) else tuple(v)
        g = grow.Grower.around(trial, rng)
        taken = set(propose.HUES)
        spoiler = g.caster(rng.choice(sorted(taken)))
        if not spoiler:
            continue
        platform, _win = shield_before_the_win(g, spoiler, control or rng.choice(["rail", "free", "turn"]))
        if not platform:
            continue
        # The win the board had must still light its lamps as before.
        lamps = {e["name"]: e["color"] for e in g.elements if e["kind"] == "lamp"}
        won = trace.trace(g.level(), trace.board(g.level()))
        if any(won["lamps"].get(n) != c for n, c in lamps.items()):
            continue
        if not g.scramble_one(platform):
            continue
        out = g.level()
        bare = dict(out, elements=[e for e in out["elements"] if e is not platform])
        back = [n for n in near_wins(out) if platform["name"] in [e["name"] for e in n["elements"] if e not in out["elements"]]]
        if not back:
            continue
        if all(any(trace.trace(o, trace.board(o))["lamps"].get(n) != c for n, c in lamps.items()) for o in (bare, back[0])):
            out["elements"] += [e for e in elements if e["kind"] == "blob"]
            finish.place_blobs(out)
            return out
    return None


def retried(recipe, attempts=40):
    """A recipe that lays boards until one holds together (each try is cheap next to analysing it)."""
    def laid(rng, size):
        for _ in range(attempts):
            level = recipe(rng, size)
            if level:
                return level
        return None
    laid.__doc__ = recipe.__doc__
    return laid


def caster_into_hole(g, hole, colour):
    """A caster of `colour` whose beam a turning mirror sends straight into `hole`, swallowed
    there: it is what tints the hole. Returns the mirror, or None."""
    centre = trace.where(hole)
    rng = g.rng
    spots = []
    for towards in grow.STRAIGHT:
        point = trace.add(centre, towards, -1)
        m = point
        for _ in range(8):
            m = trace.add(m, towards, -1)
            if m not in g.cells or not g.free(m):
                break
            spots.append((m, towards))
    rng.shuffle(spots)
    for m, towards in spots:
        if not g.dial_ok(m):
            continue
        for side in ((towards[1], -towards[0]), (-towards[1], towards[0])):
            # Walk from the mirror back to the board's edge; the caster stands there facing in.
            c, ok = m, True
            while True:
                nxt = trace.add(c, side)
                if nxt not in g.cells:
                    break
                if not g.free(nxt):
                    ok = False
                    break
                c = nxt
            d = (-side[0], -side[1])
            if not ok or c == m or d == (0, -1):
                continue
            caster = {"kind": "caster", "name": g.name("caster"), "pos": c, "dir": d, "color": colour}
            line = grow.mirror_line(d, towards)
            mirror = {"kind": "mirror", "name": g.name("mirror"), "pos": m, "options": grow.LINES4[:],
                      "solution": grow.LINES4.index(line)}
            g.elements += [caster, mirror]
            g.reserve([c], caster["name"])
            g.reserve([m, (m[0] - 1, m[1]), (m[0] + 1, m[1]), (m[0], m[1] + 1)], mirror["name"])
            return mirror
    return None


def steam_into_hole(g, hole, mirror, colour, mode="fixed"):
    """A steam machine of `colour` beside the tinting beam between `mirror` and `hole`, puffing
    across it ("turn": it turns through the four straight facings and starts facing elsewhere).
    The tinting caster keeps `colour` while the board is traced (the hole sees that colour either
    way); the caller gives it another afterwards (`recolour_tinter`). Returns the machine."""
    centre = trace.where(hole)
    m = tuple(mirror["pos"])
    towards = trace.sign_step((centre[0] - m[0], centre[1] - m[1]))
    spots, c = [], m
    while True:
        c = trace.add(c, towards)
        if c not in g.cells or c in trace.hole_points(centre) or c == centre:
            break
        for side in ((towards[1], -towards[0]), (-towards[1], towards[0])):
            at = trace.add(c, side, -1)
            if g.free(at) and g.free(c) and (mode != "turn" or g.dial_ok(at)):
                spots.append((at, side))
    if not spots:
        return None
    at, side = g.rng.choice(spots)
    machine = {"kind": "machine", "name": "machine", "pos": at, "dir": side, "color": colour}
    if mode == "turn":
        machine["options"] = STRAIGHT[:]
        machine["solution"] = STRAIGHT.index(side)
        machine["turn"] = g.rng.choice([i for i in range(4) if i != machine["solution"]])
        del machine["dir"]
    g.elements.append(machine)
    g.reserve([at, trace.add(at, side)], machine["name"])
    return machine


def caster_straight_into(g, hole, colour):
    """A caster of `colour` on the board's edge shining straight into `hole`, nothing between."""
    centre = trace.where(hole)
    sides = grow.STRAIGHT[:]
    g.rng.shuffle(sides)
    for towards in sides:
        c = trace.add(centre, towards, -2)
        path = []
        while c in g.cells and g.free(c):
            path.append(c)
            c = trace.add(c, towards, -1)
        d = towards
        if len(path) < 3 or c in g.cells or d == (0, -1):
            continue
        e = {"kind": "caster", "name": g.name("caster"), "pos": path[-1], "dir": d, "color": colour}
        g.elements.append(e)
        g.reserve([path[-1]], e["name"])
        return e
    return None
def _edge_start(rng, b):
    """A free cell on the left, right or bottom edge, facing into the board."""
    side = rng.choice(["left", "right", "bottom"])
    if side == "left":
        return (b.xs[0], rng.choice(b.ys[:-2])), (1, 0)
    if side == "right":
        return (b.xs[-1], rng.choice(b.ys[:-2])), (-1, 0)
    return (rng.choice(b.xs), b.ys[0]), (0, 1)


def _leg(b, start, d, steps):
    """The free cells of a straight leg of `steps` cells from `start` in `d`, or None."""
    cells = []
    c = start
    for _ in range(steps):
        c = (c[0] + d[0], c[1] + d[1])
        if not b.free(c):
            return None
        cells.append(c)
    return cells


def lay_meeting(rng, size, mirrors=(1, 2), steps=(2, 3)):
    """Two beams of two hues laid to meet at one mirror, which sends their mix on to a lamp that
    wants it; the board (a propose.Board) and the pieces of the win, or None.

    Beam A is laid from an edge through its mirrors to the meeting cell and turned there to the
    lamp; beam B is laid backwards from the meeting cell (a mirror turns a beam the same way both
    ways along it) to where its caster stands. A mirror takes the mix of every beam it turns and
    hands it to the beams it sends on, so the lamp sees the mix only when both beams arrive.
    """
    b = propose.Board(size, rng)
    hue_a, hue_b = rng.sample(propose.HUES, 2)
    mixed = propose.mix(hue_a, hue_b)
    start, d = _edge_start(rng, b)
    if not b.free(start):
        return None
    laid = b.lay(start, d, rng.randint(*mirrors), hue_a, steps)
    if not laid:
        return None
    path_a, placed_a, meet, d_a = laid
    if meet in b.used or any(p in b.used for p, _ in placed_a):
        return None
    b.used[start] = "caster-a"
    b.beam.update(path_a)
    for p, _ in placed_a:
        b.used[p] = "mirror"
    b.used[meet] = "meet"
    turns_ = [t for t in ((d_a[1], -d_a[0]), (-d_a[1], d_a[0]))]
    rng.shuffle(turns_)
    for to_lamp in turns_:
        leg = _leg(b, meet, to_lamp, rng.randint(*steps))
        if leg:
            break
    else:
        return None
    lamp = leg.pop()
    b.beam.update(leg)
    b.used[lamp] = "lamp"
    # Beam B reaches the meeting mirror from behind it or from the side away from the lamp.
    from_b = rng.choice([(-d_a[0], -d_a[1]), to_lamp])
    back = (-from_b[0], -from_b[1])
    laid_b = b.lay(meet, back, rng.randint(*mirrors), hue_b, steps)
    if not laid_b:
        return None
    path_b, placed_b, caster_b, d_end = laid_b
    if caster_b in b.used or any(p in b.used for p, _ in placed_b):
        return None
    b.beam.update(path_b)
    elements = [{"kind": "caster", "name": "caster-a", "pos": start, "dir": d, "color": hue_a},
                {"kind": "caster", "name": "caster-b", "pos": caster_b, "dir": (-d_end[0], -d_end[1]), "color": hue_b}]
    for k, (p, line) in enumerate(placed_a + placed_b):
        elements.append({"kind": "mirror", "name": "mirror-%d" % (k + 1), "pos": p, "line": line})
        b.used[p] = "mirror"
    elements.append({"kind": "mirror", "name": "meet", "pos": meet, "line": propose.line_for(d_a, to_lamp)})
    elements.append({"kind": "lamp", "name": "lamp", "pos": lamp, "dir": to_lamp, "color": mixed, "want": mixed})
    b.used[caster_b] = "caster-b"
    return b, elements, mixed


def _turning(rng, e, options):
    e["options"] = options
    e["solution"] = options.index(tuple(e["line"]))
    e["turn"] = rng.choice([i for i in range(len(options)) if i != e["solution"]])


def meet_for_the_mix(rng, size, twist=None):
    """Two beams meet where the lamp wants their mix: red and blue must both turn into the one
    mirror that lights the magenta lamp (any two hues, the lamp and its blob wanting their mix).

    Every mirror turns; the meeting mirror sends a lone beam on in its own hue, which lights the
    lamp in a colour it does not want (the route decides the colour). A twist makes the order
    matter: "rail" puts a mirror of the win on a rail whose other stops stand on the other beam,
    "picker" lets the second caster pick among the hues (the wrong one mixes the wrong colour),
    "decoy" adds a turning mirror beside a beam that can steal it, "wait" makes a mirror of
    either beam free-moving with a railed mirror on its cell (it must slide aside first) and sets
    the other mirrors right (the meeting mirror's four sides all carry light, so it stays), "wait-wrong" does the same but leaves one other mirror wrong, "wait-picker" adds the picker
    to "wait".
    """
    laid = lay_meeting(rng, size)
    if not laid:
        return None
    b, elements, mixed = laid
    mirrors = [e for e in elements if e["kind"] == "mirror"]
    for e in mirrors:
        _turning(rng, e, FOUR if rng.random() < 0.6 else [tuple(e["line"]), (-e["line"][1], e["line"][0])])
    if twist == "rail":
        candidates = [e for e in mirrors if e["name"] != "meet"]
        rng.shuffle(candidates)
        for m in candidates:
            x, y = m["pos"]
            axis = rng.choice([(1, 0), (0, 1)])
            stops = [(x + axis[0] * k, y + axis[1] * k) for k in (-2, -1, 1, 2)]
            # A stop on a beam of the win: the rail's wrong stops get in the way.
            stops = [c for c in stops if b.inside(c) and c not in b.used]
            if not stops:
                continue
            rail = sorted(rng.sample(stops, min(len(stops), rng.randint(1, 2))) + [tuple(m["pos"])])
            line = m["line"]
            for key in ("options", "turn", "solution"):
                m.pop(key, None)
            m["line"] = line
            m["rail"] = rail
            m["solution"] = rail.index(tuple(m["pos"]))
            m["at"] = rng.choice([i for i in range(len(rail)) if i != m["solution"]])
            for c in rail:
                b.used[c] = m["name"]
            break
        else:
            return None
    if twist in ("picker", "wait-picker"):
        caster = elements[1]
        options = list(propose.HUES)
        rng.shuffle(options)
        caster["picker"] = options
        caster["solution"] = options.index(caster["color"])
        caster["pick"] = rng.choice([i for i in range(len(options)) if i != caster["solution"]])
    if twist in ("wait", "wait-wrong", "wait-picker"):
        base = {"size": size, "elements": elements}
        carried = rng.choice([e for e in mirrors if e["name"] != "meet"])
        if not wait_for(rng, size, base, carried):
            return None
        (x0, y0), (x1, y1) = carried["free"]
        for c in ((x0, y0), (x1, y1), tuple(carried["pos"])):
            b.used[tuple(c)] = carried["name"]
        for c in elements[-1]["rail"]:
            b.used[tuple(c)] = "blocker"
        others = [e for e in mirrors if "options" in e]
        if twist == "wait-wrong":
            if not others:
                return None
            wrong = rng.choice(others)
            wrong["turn"] = rng.choice([i for i in range(len(wrong["options"])) if i != wrong["solution"]])
    if twist == "decoy":
        beside = [(c[0] + dx, c[1] + dy) for c in sorted(b.beam) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))]
        beside = [c for c in beside if b.free(c)]
        if not beside:
            return None
        c = rng.choice(beside)
        decoy = {"kind": "mirror", "name": "decoy", "pos": c, "line": rng.choice(FOUR)}
        decoy["options"] = FOUR
        decoy["turn"] = rng.randrange(4)
        elements.append(decoy)
        b.used[c] = "decoy"
    spot = None
    lamp = elements[-1] if elements[-1]["kind"] == "lamp" else next(e for e in elements if e["kind"] == "lamp")
    for dy in (1, -1):
        for dx in (0, 1, -1):
            c = (lamp["pos"][0] + dx, lamp["pos"][1] + dy)
            if spot is None and b.inside(c) and c not in b.used and c not in b.beam:
                spot = c
    if spot is None:
        return None
    elements.append({"kind": "blob", "name": "blob", "pos": (spot[0], spot[1] + 0.1), "color": mixed, "count": 1})
    return {"size": size, "elements": elements}



def _line_between(d_in, d_out):
    """The mirror line that turns a beam travelling `d_in` into `d_out` (straight or diagonal)."""
    v = finish._sign((d_in[0] + d_out[0], d_in[1] + d_out[1]))
    return v if v in FOUR else (-v[0], -v[1])


def _lay_any(rng, b, start, d, turns, steps):
    """Board.lay for straight and diagonal beams alike: from `start` in `d` through `turns`
    mirrors; (path, [(cell, line)], end cell, last direction) or None."""
    path, placed, c = [], [], start
    for t in range(turns + 1):
        for _ in range(rng.randint(*steps)):
            c = (c[0] + d[0], c[1] + d[1])
            if not b.free(c):
                return None
            path.append(c)
        if t < turns:
            options = [o for o in ((d[1], -d[0]), (-d[1], d[0])) if b.free((c[0] + o[0], c[1] + o[1]))]
            if not options:
                return None
            nd = rng.choice(options)
            placed.append((c, _line_between(d, nd)))
            path.pop()
            d = nd
    end = path.pop()
    return path, placed, end, d


def _claim(b, laid, name):
    """Marks a laid beam's path as light and its mirrors and end as taken; False on a clash."""
    path, placed, end, _ = laid
    if end in b.used or any(c in b.used for c, _ in placed):
        return False
    b.beam.update(path)
    for c, _ in placed:
        b.used[c] = name
    b.used[end] = name
    return True


STRAIGHT_FACINGS = [(0, -1), (1, 0), (0, 1), (-1, 0)]


def split_ways(rng, size, twist="wait", wrong=0, picker=False, hole=False, facings=4, decoys=0):
    """The prism's split hues go separate ways: one beam of a pure hue enters the prism, which
    sends its two neighbouring hues down two diagonal beams, each to a lamp and a blob of its
    own; a second caster lights a lamp that wants its hue, and a split beam sent there is the
    wrong colour (the route decides). The prism turns through its four straight facings (only
    one takes the beam in). Which neighbour leaves by which face is the prism's own choice each
    time, so the lamps it feeds want no colour in particular; their blobs count them.

    "wait": a mirror after the prism is free-moving and waits for a railed mirror on its cell;
    the prism starts turned wrong. "prism-wait": the prism itself moves freely and waits for the
    rail; one mirror starts wrong. Harder: `wrong` more mirrors start wrong, the second caster
    `picker`s among the hues (starting on a wrong one), a black `hole` on a rail starts on a beam
    of the win and must slide clear; the prism turns through all eight `facings`; `decoys`
    turning mirrors stand beside a beam, free to steal it.
    """
    b = propose.Board(size, rng)
    hue = rng.choice(propose.HUES)
    halves = [(hue - 1) % 6, (hue + 1) % 6]
    start, d = _edge_start(rng, b)
    if not b.free(start):
        return None
    b.used[start] = "caster"
    laid = _lay_any(rng, b, start, d, rng.randint(0, 1), (2, 3))
    if not laid or not _claim(b, laid, "in"):
        return None
    _, placed_in, prism_cell, d_in = laid
    facing = (-d_in[0], -d_in[1])
    elements = [{"kind": "caster", "name": "caster", "pos": start, "dir": d, "color": hue}]
    mirrors = [(c, l) for c, l in placed_in]
    lamps = []
    for k, out in enumerate(finish.PRISM_FACES[facing][1:]):
        branch = _lay_any(rng, b, prism_cell, out, rng.randint(1, 2), (1, 3))
        if not branch or not _claim(b, branch, "split"):
            return None
        mirrors += branch[1]
        lamps.append({"kind": "lamp", "name": "lamp-%d" % (k + 1), "pos": branch[2], "dir": branch[3],
                      "color": halves[k]})
    # The second caster: a pure hue of its own, through one mirror to the lamp that wants it.
    other = rng.choice([h for h in propose.HUES if h != hue])
    for _attempt in range(30):
        start2, d2 = _edge_start(rng, b)
        if not b.free(start2):
            continue
        second = _lay_any(rng, b, start2, d2, 1, (2, 3))
        if second and b.free(second[2]) and _claim(b, second, "second"):
            b.used[start2] = "caster-2"
            break
    else:
        return None
    elements.append({"kind": "caster", "name": "caster-2", "pos": start2, "dir": d2, "color": other})
    mirrors += second[1]
    lamps.append({"kind": "lamp", "name": "lamp-3", "pos": second[2], "dir": second[3], "color": other, "want": other})
    prism = {"kind": "prism", "name": "prism", "pos": prism_cell, "line": facing}
    elements.append(prism)
    turning = []
    for k, (c, line) in enumerate(mirrors):
        m = {"kind": "mirror", "name": "mirror-%d" % (k + 1), "pos": c, "line": line, "options": [line], "solution": 0}
        elements.append(m)
        turning.append(m)
    elements += lamps
    base = {"size": size, "elements": elements}
    if twist == "wait":
        options = STRAIGHT_FACINGS if facings == 4 else list(finish.PRISM_FACES)
        prism["options"], prism["solution"] = options, options.index(facing)
        carried = rng.choice(turning)
        if not wait_for(rng, size, base, carried):
            return None
        prism["turn"] = rng.choice([i for i in range(len(prism["options"])) if i != prism["solution"]])
    elif twist == "prism-wait":
        prism["options"], prism["solution"] = [facing], 0
        if not wait_for(rng, size, base, prism):
            return None
        prism["face"] = prism.pop("line")
    beside = sorted({(c[0] + dx, c[1] + dy) for c in b.beam for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))})
    beside = [c for c in beside if b.free(c)]
    for k in range(decoys):
        if not beside:
            return None
        c = beside.pop(rng.randrange(len(beside)))
        b.used[c] = "decoy"
        elements.append({"kind": "mirror", "name": "decoy-%d" % (k + 1), "pos": c, "line": FOUR[0], "options": FOUR,
                         "turn": rng.randrange(4)})
    for h in halves + [other]:
        elements.append({"kind": "blob", "name": "blob-%d" % h, "pos": (0, 0), "color": h, "count": 1})
    finish.place_blobs(base)
    # The mirrors whose dial has room turn (standing right: a turn is the trap); the others stay.
    xs, ys = propose.GRID[size]
    taken = cells_taken(base)
    for m in turning:
        if "options" not in m or len(m["options"]) != 1:
            continue
        x, y = m["pos"]
        if x in (xs[0], xs[-1]) or y == ys[-1] or any(c in taken for c in ((x - 1, y), (x + 1, y), (x, y + 1))):
            continue
        line = tuple(m["line"])
        m["options"], m["solution"] = FOUR, FOUR.index(line)
        m["turn"] = m["solution"]
    spare = [m for m in turning if len(m.get("options", [])) > 1]
    rng.shuffle(spare)
    wrongs = wrong + (1 if twist == "prism-wait" else 0)
    if len(spare) < wrongs:
        return None
    for m in spare[:wrongs]:
        m["turn"] = rng.choice([i for i in range(len(m["options"])) if i != m["solution"]])
    if picker:
        caster = elements[1]
        options = list(propose.HUES)
        rng.shuffle(options)
        caster["picker"] = options
        caster["solution"] = options.index(caster["color"])
        caster["pick"] = rng.choice([i for i in range(len(options)) if i != caster["solution"]])
    if hole:
        taken = cells_taken(base)
        beams = finish.solution_cells(base)

        def clear(c, also=()):
            return all(q in b.cells and q not in taken and (q not in beams or q in also)
                       for q in (c, (c[0] + 1, c[1]), (c[0] - 1, c[1]), (c[0], c[1] + 1), (c[0], c[1] - 1)))
        for _attempt in range(30):
            start_ = rng.choice(sorted(beams))
            if not clear(start_, also=beams):
                continue
            axis = rng.choice([(1, 0), (0, 1)])
            stops = [c for c in ((start_[0] + axis[0] * k, start_[1] + axis[1] * k) for k in (-2, -1, 1, 2)) if clear(c)]
            if not stops:
                continue
            end = rng.choice(stops)
            rail = sorted({start_, end})
            elements.insert(0, {"kind": "hole", "name": "hole", "rail": rail, "solution": rail.index(end),
                                "at": rail.index(start_)})
            break
        else:
            return None
    return base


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


def steam_and_the_picker(rng, size):
    """Steam after the free mirror gives one lamp its colour; the other caster's colour is picked,
    and only the colour its own lamp's blob wants wins (the machine's colour is among the wrong
    ones, so picking it only looks like steam's work)."""
    base = steam_after_the_free_mirror(rng, size)
    if not base:
        return None
    _, walks = win_beams(base)
    machine = next(e for e in base["elements"] if e["kind"] == "machine")
    steam = finish.steam_cell(machine)
    plain = [caster for caster, walk in walks if steam not in [c for c, _, _ in walk]]
    if not plain:
        return None
    caster = rng.choice(plain)
    others = [h for h in propose.HUES if h != caster["color"]]
    options = [caster["color"]] + rng.sample(others, 2)
    rng.shuffle(options)
    caster["picker"] = options
    caster["solution"] = options.index(caster["color"])
    caster["pick"] = rng.choice([i for i in range(len(options)) if i != caster["solution"]])
    return base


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


def lay_beam(rng, level, mirrors=(1, 2), steps=(2, 3), name="key", avoid=()):
    """Lays one more beam on the board, from a caster on an edge through `mirrors` turning mirrors,
    clear of every element and beam of the win; returns (caster, mirrors, end cell, direction) or
    None. The caller puts what takes the beam in at its end."""
    xs, ys = propose.GRID[level["size"]]
    board = {(x, y) for x in xs for y in ys}
    taken = cells_of(level) | win_cells(level) | set(avoid)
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
    blocker = next(e for e in base["elements"] if e["name"] == "blocker")
    blocker["solution"] = 1 - blocker["at"]
    if not add_gate(rng, base):
        return None
    if steam and not put_machine(rng, base, win_cells(base), mode=rng.choice(["fixed", "turn"])):
        return None
    return base if regroup_blobs(base) else None


def add_gate(rng, base):
    """Stands a gate on the free mirror's beam past the free mirror, and lays a key beam of its own
    to a receiver that opens it, its mirror turned away. Returns whether it could."""
    elements = base["elements"]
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
        return False
    gate = rng.choice(gate_spots)
    elements.append({"kind": "gate", "name": "gate", "pos": gate})
    return key_beam(rng, base)


def key_beam(rng, level, avoid=None):
    """Lays a key beam of a colour of its own to a receiver that opens the gate "gate", one of its
    mirrors turned away (clear of the cells `avoid` when given); False when no beam fits."""
    laid = lay_beam(rng, level, avoid=avoid) if avoid is not None else lay_beam(rng, level)
    if not laid or not laid[1]:
        return False
    caster, mirrors, end, _d = laid
    caster["color"] = rng.choice(propose.HUES)
    wrong = rng.choice(mirrors)
    wrong["turn"] = rng.choice([i for i in range(4) if i != wrong["solution"]])
    level["elements"] += [caster] + mirrors
    level["elements"].append({"kind": "receiver", "name": "key", "pos": end, "want": caster["color"], "gates": ["gate"]})
    return True


def gate_over(rng, level):
    """Stands a gate on the free piece's beam past its goal, traced as the game walks it (round
    black holes, through platforms' gaps), and lays a key beam clear of all the win's light to a
    receiver that opens it, one of its mirrors turned away. Returns the level, or None."""
    if not level:
        return None
    elements = level["elements"]
    carried = next((e for e in elements if "free" in e and "goal" in e and e["kind"] == "mirror"), None)
    if carried is None:
        return None
    result = trace.trace(level, trace.board(level))
    lit = {c for beam in result["beams"] for c, _d, _colour in beam}
    taken = cells_of(level)
    goal = tuple(carried["goal"])
    xs, ys = propose.GRID[level["size"]]
    spots = []
    for beam in result["beams"]:
        cells = [c for c, _d, _colour in beam]
        if goal in cells:
            # Past the free mirror where there is room, else on the way to it.
            k = cells.index(goal)
            for part in (cells[k + 1:-1], cells[1:k]):
                spots = spots or [c for c in part
                                  if c not in taken and c[0] in xs and c[1] in ys and cells.count(c) == 1]
    if not spots:
        return None
    elements.append({"kind": "gate", "name": "gate", "pos": rng.choice(spots)})
    return level if key_beam(rng, level, avoid=lit) else None


def steam_both_hues(rng, level, one=False):
    """A lit prism sends its two hues down its beams in an order chance draws each time its colour
    is set, so a win that needs one order wins only now and then. Steam across each of its beams,
    close to the prism, in the colour the board was laid with there, settles both: the board wins
    whatever the draw (`one`: steam on one beam only, the other keeps chance's hue). Returns the
    level, or None when a beam has no room for a machine."""
    if not level:
        return None
    xs, ys = propose.GRID[level["size"]]
    result = trace.trace(level, trace.board(level))
    lit, heading = {}, {}
    for beam in result["beams"]:
        for c, d, colour in beam:
            lit.setdefault(c, colour)
            heading.setdefault(c, set()).add(tuple(d))
    taken = cells_of(level)
    machines = 0
    for prism in [e for e in level["elements"] if e["kind"] == "prism"]:
        at, faces = where(prism), PRISM_FACES[facing(prism)][:]
        rng.shuffle(faces)
        for face in faces:
            if one and machines:
                break
            if face not in heading.get(trace.add(at, face, 0.5), ()):
                continue  # the face the light comes in by, or one no light leaves by
            steps = [trace.add(at, face, 0.5 * n) for n in range(1, 5)]
            steps = [c for c in steps if c in lit and c not in taken]
            if not steps:
                continue  # a face the light does not leave by, or one that leaves the board at once
            spots = []
            for c in steps:
                for side in PRISM_FACES:
                    if side in (face, (-face[0], -face[1])):
                        continue
                    step = 0.5 if side[0] and side[1] else 1
                    m = (c[0] - side[0] * step, c[1] - side[1] * step)
                    if m[0] in xs and m[1] in ys and m not in taken and m not in lit:
                        spots.append((m, side, lit[c]))
            if not spots:
                return None
            m, side, colour = rng.choice(spots)
            machines += 1
            level["elements"].append({"kind": "machine", "name": "settler-%d" % machines, "pos": m,
                                      "dir": side, "color": colour})
            taken = cells_of(level)
    return level


def gate_and_machine(rng, size):
    """The steam machine makes way for the free mirror, and the free mirror's beam then meets a gate
    that only a receiver lit in its colour opens."""
    base = machine_makes_way(rng, size)
    if not base or not add_gate(rng, base):
        return None
    return base if regroup_blobs(base) else None


def gate_and_picker(rng, size):
    """The receiver's gate lets the second beam through, and the key beam's colour is picked: only
    the receiver's colour opens the gate."""
    base = gate_for_the_second_beam(rng, size)
    if not base:
        return None
    caster = next(e for e in base["elements"] if e["name"] == "key-caster")
    options = [caster["color"]] + rng.sample([h for h in propose.HUES if h != caster["color"]], 2)
    rng.shuffle(options)
    caster["picker"] = options
    caster["solution"] = options.index(caster["color"])
    caster["pick"] = rng.choice([i for i in range(len(options)) if i != caster["solution"]])
    return base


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
    base = wait_for_the_rail(rng, size)
    if not base:
        return None
    blocker = next(e for e in base["elements"] if e["name"] == "blocker")
    blocker["solution"] = 1 - blocker["at"]
    if not settle_prism(rng, base) or not add_gate(rng, base):
        return None
    return base if regroup_blobs(base, want=True) else None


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


def two_meet_one_apart(rng, size):
    """Three colours: two beams must cross for the mix their lamps want, and the third must reach
    its lamp without meeting either (a crossing that helps and one that spoils)."""
    return crossing_colours(rng, size, twists=["wait"], third=True, turns=(1, 2))


WORKER = threading.local()

IDEAS = {"wait-for-the-rail": wait_for_the_rail, "crossing-colours": crossing_colours,
         "steam-after-the-mirror": steam_after_the_mirror, "steam-waits-for-the-rail": steam_waits_for_the_rail,
         "machine-makes-way": machine_makes_way, "gate-for-the-second-beam": gate_for_the_second_beam,
         "gate-and-steam": gate_and_steam, "steam-after-the-free-mirror": steam_after_the_free_mirror,
         "steam-settles-the-prism": steam_settles_the_prism, "gate-and-prism": gate_and_prism,
         "steam-and-the-picker": steam_and_the_picker, "gate-and-machine": gate_and_machine,
         "gate-and-picker": gate_and_picker,
         "one-switch-two-doors": one_switch_two_doors, "two-meet-one-apart": two_meet_one_apart,
         # Black holes that tint: the lamp wants the colour only the bend round the hole makes.
         "tint-makes-colour": retried(lambda rng, size: tinted(
             rng, size, before=rng.choice([(), ("turn",)]), after=("rail",), decoys=rng.randint(1, 2))),
         "tint-and-prism": retried(lambda rng, size: tinted(
             rng, size, before=("prism",), after=("free",), decoys=rng.randint(0, 2))),
         "tint-free-move": retried(lambda rng, size: tinted(
             rng, size, before=("turn",), after=("free",), decoys=rng.randint(1, 2))),
         "tint-on-rails": retried(lambda rng, size: tinted(
             rng, size, before=("turn",), after=("turn",), hole_control="rail", decoys=rng.randint(0, 2))),
         "tint-free-hole": retried(lambda rng, size: tinted(
             rng, size, before=("turn",), after=("turn",), hole_control="free", decoys=rng.randint(0, 2))),
         "tint-three-colours": retried(lambda rng, size: tinted(
             rng, size, before=("turn",), after=("free",), third=True, decoys=rng.randint(0, 2))),
         "tint-of-a-tint": retried(attempts=200, recipe=lambda rng, size: double_tint(
             rng, size, after=rng.choice([("free",), ("turn", "free")]), decoys=rng.randint(0, 1))),
         # Platforms that shield: the platform stands on a spoiling beam, and its way there crosses
         # the win's light, so its moves interleave with the others'.
         "shield-in-time": retried(attempts=200, recipe=lambda rng, size: shielded(
             rng, size, rng.choice(["rail", "free", "turn"]), before=("turn",), after=("turn",), decoys=rng.randint(1, 2))),
         "shield-on-rail": retried(attempts=200, recipe=lambda rng, size: shielded(
             rng, size, "rail", before=("turn", "turn"), after=("turn",), decoys=rng.randint(1, 2))),
         "shield-free": retried(attempts=200, recipe=lambda rng, size: shielded(
             rng, size, "free", before=("turn",), after=("free",), decoys=rng.randint(1, 2))),
         "shield-turning": retried(attempts=200, recipe=lambda rng, size: shielded(
             rng, size, "turn", before=("turn", "turn"), after=("turn",), decoys=rng.randint(1, 2))),
         "shield-free-hole": retried(attempts=200, recipe=lambda rng, size: shielded(
             rng, size, rng.choice(["rail", "free", "turn"]), before=("turn",), after=("turn",), hole_control="free",
             decoys=rng.randint(0, 1))),
         "shield-railed-hole": retried(attempts=200, recipe=lambda rng, size: shielded(
             rng, size, rng.choice(["rail", "free", "turn"]), before=("turn",), after=("turn",), hole_control="rail",
             decoys=rng.randint(0, 1))),
         "shield-over-free-hole": retried(attempts=5, recipe=lambda rng, size: shield_over(
             rng, size, IDEAS["tint-free-hole"])),
         "shield-over-free-move": retried(attempts=5, recipe=lambda rng, size: shield_over(
             rng, size, IDEAS["tint-free-move"])),
         "shield-over-prism": retried(attempts=5, recipe=lambda rng, size: shield_over(
             rng, size, IDEAS["tint-and-prism"])),
         "shield-over-double": retried(attempts=5, recipe=lambda rng, size: shield_over(
             rng, size, IDEAS["tint-of-a-tint"])),
         "shield-over-turning": retried(attempts=8, recipe=lambda rng, size: shield_over(
             rng, size, IDEAS[rng.choice(["tint-free-move", "tint-free-hole"])], control="turn")),
         "two-shields": retried(attempts=3, recipe=lambda rng, size: shield_over(
             rng, size, IDEAS["shield-over-free-move"])),
         "shield-over-rails": retried(attempts=5, recipe=lambda rng, size: shield_over(
             rng, size, IDEAS["tint-on-rails"])),
         "shield-and-prism": retried(attempts=200, recipe=lambda rng, size: shielded(
             rng, size, rng.choice(["rail", "free"]), before=("prism",), after=("turn",), decoys=rng.randint(1, 2))),
         "gate-past-the-hole": retried(attempts=200, recipe=lambda rng, size: gate_over(rng, tinted(
             rng, size, before=("turn",), after=("free",), decoys=rng.randint(0, 1)))),
         "gate-and-tint-prism": retried(attempts=200, recipe=lambda rng, size: gate_over(rng, tinted(
             rng, size, before=("prism",), after=("free",), decoys=rng.randint(0, 1)))),
         "gate-past-the-prism": retried(attempts=200, recipe=lambda rng, size: gate_over(rng, steam_both_hues(rng, tinted(
             rng, size, before=rng.choice([("prism", "turn"), ("turn", "prism")]), after=("free",),
             decoys=rng.randint(0, 1))))),
         "gate-past-the-settled-prism": retried(attempts=200, recipe=lambda rng, size: gate_over(rng, steam_both_hues(rng, tinted(
             rng, size, before=rng.choice([("prism", "turn"), ("turn", "prism")]), after=("free",),
             decoys=rng.randint(0, 1)), one=True))),
         "steam-in-the-tint": retried(attempts=200, recipe=lambda rng, size: tinted(
             rng, size, before=("turn",), after=rng.choice([("free",), ("rail",)]), decoys=rng.randint(0, 2),
             steam=rng.choice(["fixed", "turn"]))),
         "steam-in-the-tint-prism": retried(attempts=200, recipe=lambda rng, size: tinted(
             rng, size, before=("prism",), after=("free",), decoys=rng.randint(0, 2),
             steam=rng.choice(["fixed", "turn"]))),
         "shield-over-steam": retried(attempts=200, recipe=lambda rng, size: tinted(
             rng, size, before=("turn",), after=rng.choice([("free",), ("rail",)]), decoys=rng.randint(0, 1),
             steam=rng.choice(["fixed", "turn"]), shield=True)),
         "shield-over-steam-prism": retried(attempts=200, recipe=lambda rng, size: tinted(
             rng, size, before=("prism",), after=("free",), decoys=rng.randint(1, 2),
             steam=rng.choice(["fixed", "turn"]), shield=True)),
         "gate-over-the-shield": retried(attempts=5, recipe=lambda rng, size: gate_over(
             rng, IDEAS["shield-over-free-move"](rng, size))),
         "gate-over-the-shield-prism": retried(attempts=5, recipe=lambda rng, size: gate_over(
             rng, IDEAS["shield-over-prism"](rng, size))),
         "meet-for-the-mix": meet_for_the_mix,
         "meet-for-the-mix-rail": lambda rng, size: meet_for_the_mix(rng, size, "rail"),
         "meet-for-the-mix-picker": lambda rng, size: meet_for_the_mix(rng, size, "picker"),
         "meet-for-the-mix-decoy": lambda rng, size: meet_for_the_mix(rng, size, "decoy"),
         "meet-for-the-mix-wait": lambda rng, size: meet_for_the_mix(rng, size, "wait"),
         "meet-for-the-mix-wait-wrong": lambda rng, size: meet_for_the_mix(rng, size, "wait-wrong"),
         "meet-for-the-mix-wait-picker": lambda rng, size: meet_for_the_mix(rng, size, "wait-picker"),
         "split-ways": split_ways,
         "split-ways-prism-wait": lambda rng, size: split_ways(rng, size, "prism-wait"),
         "split-ways-hard": lambda rng, size: split_ways(rng, size, "wait", wrong=1, picker=True),
         "split-ways-prism-hard": lambda rng, size: split_ways(rng, size, "prism-wait", wrong=1, picker=True),
         "split-ways-eight": lambda rng, size: split_ways(rng, size, "wait", facings=8, decoys=1),
         "split-ways-prism-decoy": lambda rng, size: split_ways(rng, size, "prism-wait", wrong=1, decoys=1),
         "split-ways-eight-wrong": lambda rng, size: split_ways(rng, size, "wait", wrong=1, facings=8),
         "split-ways-hole": lambda rng, size: split_ways(rng, size, "wait", hole=True),
         "split-ways-prism-hole": lambda rng, size: split_ways(rng, size, "prism-wait", wrong=1, hole=True)}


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
    # A door that another wall's switch flips ("by") has no button of its own.
    return sum(1 for e in level["elements"]
               if len(e.get("options", [])) > 1 or "rail" in e or "free" in e or "picker" in e
               or "switch" in e and "by" not in e)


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
    why = reasons(analysis, layout, movable(level))
    if not analysis.get("error") and analysis.get("par") is not None:
        why += idea_reasons(idea, analysis)
    return {"name": name, "built": True, "level": level, "analysis": analysis, "rejected": why}


def idea_reasons(idea, a):
    """Why a candidate does not show its idea: a tint idea whose winning boards show no tint,
    a shield idea whose platform no shortest win moves."""
    why = []
    if idea.startswith(("tint-", "shield-")) and "blackHoleTint" not in a.get("mechanics", []):
        why.append("no black hole tints a beam on the boards that win")
    if idea.startswith("shield-") and any(p["name"].startswith("platform") for p in a["deadPieces"]):
        why.append("the win never moves the platform")
    return why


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
