"""Traces the beams of a level description (see scene.py) the way the game walks them.

Recipes lay a board, pick the arrangement that is to win, and ask this where its beams go and
what colour they are there, so that they can stand lamps where the light of that arrangement
ends. It knows mirrors, prisms, walls, lamps, black holes (bending, swallowing and tinting what
they bend), platforms (rail, turning, free) and pickers; the analyser stays the judge of what is
really won, so a rare case traced slightly wrong only costs a rejected candidate. A prism's beams
are traced where they go but in the prism's own mean colour: the game sends its two hues down
them in an order drawn at random, so a prism board must also be checked under other seeds.

    cells = trace.board(level, "solution")   # or "start"
    result = trace.trace(level, cells)       # beams, lit lamps, hole colours
"""
import math

STRAIGHT = [(1, 0), (0, 1), (-1, 0), (0, -1)]
EIGHT = [(1, 0), (1, 1), (0, 1), (-1, 1), (-1, 0), (-1, -1), (0, -1), (1, -1)]
PRISM_FACES = {(0, -1): [(0, -1), (1, 1), (-1, 1)], (1, -1): [(1, -1), (-1, -1), (0, 1)],
               (1, 0): [(1, 0), (-1, -1), (-1, 1)], (1, 1): [(1, 1), (-1, 0), (1, -1)],
               (0, 1): [(0, 1), (-1, -1), (1, -1)], (-1, 1): [(-1, 1), (1, 1), (0, -1)],
               (-1, 0): [(-1, 0), (1, 1), (1, -1)], (-1, -1): [(-1, -1), (1, 0), (-1, 1)]}
BOUNDS = {"_4x7": (1.5, 3), "_5x9": (2, 4), "_6x11": (2.5, 5)}
NEUTRAL = 6


def key(c):
    return (round(c[0] * 2) / 2, round(c[1] * 2) / 2)


def add(a, b, k=1):
    return key((a[0] + k * b[0], a[1] + k * b[1]))


def _round(v):
    whole = math.floor(v)
    return int(whole + (1 if v - whole > 0.49 else 0))


def average(colours):
    """The mean hue of beams, round the colour circle, every beam weighing the same."""
    colours = [c for c in colours if c != NEUTRAL]
    if not colours:
        return None
    m = float(colours[0])
    for i, c in enumerate(colours[1:], 1):
        d = m - c
        if abs(d) <= abs(d + 6):
            a, b = (m - 6, c) if abs(d) > abs(d - 6) else (m, c)
        else:
            a, b = m, c - 6
        m = (a * i + b) / (i + 1)
    if m >= 0:
        return _round(m)
    r = _round(m + 6)
    return r - 1 if r > 5 else r


def turn_eighths(offset, eighths):
    """An offset turned by eighths of a turn counter-clockwise; an eighth keeps the number of steps."""
    eighths %= 8
    if eighths % 2 == 0:
        x, y = offset
        for _ in range(eighths // 2):
            x, y = -y, x
        return key((x, y))
    steps = max(abs(offset[0]), abs(offset[1]))
    unit = (offset[0] / steps, offset[1] / steps) if steps else (0, 0)
    i = EIGHT.index((int(unit[0]), int(unit[1])))
    d = EIGHT[(i + eighths) % 8]
    return key((d[0] * steps, d[1] * steps))


def pick(e, which, field, fallback):
    """The index an element's control shows in the start or the winning arrangement."""
    if which == "solution" and "solution" in e:
        return e["solution"]
    return e.get(field, fallback)


def where(e, which="solution"):
    """The cell an element stands on in the start or the winning arrangement."""
    if "rail" in e:
        return key(e["rail"][pick(e, which, "at", 0)])
    if "free" in e and which == "solution" and "goal" in e:
        return key(e["goal"])
    return key(e["pos"])


def facing(e, which="solution"):
    options = e.get("options")
    if options:
        return tuple(options[pick(e, which, "turn", 0)])
    return tuple(e.get("line", e.get("face", e.get("dir", (1, 0)))))


def platform_cells(e, which="solution"):
    """The wall cells of a platform: its centre and its offsets, turned with its facing."""
    centre = where(e, which)
    offsets = [tuple(o) for o in e.get("cells", [(-1, 0), (1, 0)])]
    options = e.get("options")
    eighths = 0
    if options:
        first = EIGHT.index(tuple(options[0]))
        eighths = EIGHT.index(facing(e, which)) - first
    return [centre] + [add(centre, turn_eighths(o, eighths)) for o in offsets]


def hole_points(centre):
    return {add(centre, d): (-d[0], -d[1]) for d in STRAIGHT}


def board(level, which="solution"):
    """What stands on each cell in the start or the winning arrangement: cell -> (kind, element, data)."""
    cells = {}
    for e in level["elements"]:
        k = e["kind"]
        if k == "blob":
            continue
        if k == "platform":
            for c in platform_cells(e, which):
                cells[c] = ("wall", e, None)
        elif k == "hole":
            centre = where(e, which)
            cells[centre] = ("hole", e, None)
            for c, towards in hole_points(centre).items():
                cells[c] = ("point", e, towards)
        elif k == "wall":
            on = e.get("switch", True) if which == "start" else (e.get("solution", False) if "switch" in e else True)
            if on:
                cells[where(e, which)] = ("wall", e, None)
        elif k == "caster":
            cells[where(e, which)] = ("caster", e, None)
        elif k in ("mirror", "prism"):
            cells[where(e, which)] = (k, e, facing(e, which))
        elif k == "lamp":
            cells[where(e, which)] = ("lamp", e, tuple(e["dir"]))
        else:
            cells[where(e, which)] = ("wall", e, None)
    return cells


def sign_step(v):
    if abs(v[0]) < 0.1:
        return (0, 1 if v[1] > 0 else -1)
    return (1 if v[0] > 0 else -1, 0 if abs(v[1]) < 0.1 else (1 if v[1] > 0 else -1))


def mirror_turn(d, r):
    def par(v):
        return abs(abs(v[0] * r[0] + v[1] * r[1]) - math.hypot(*v) * math.hypot(*r)) < 0.1
    if par((d[0] + d[1], d[1] - d[0])):
        return (d[1], -d[0])
    if par((d[0] - d[1], d[0] + d[1])):
        return (-d[1], d[0])
    return None


def caster_colour(e, which="solution"):
    if "picker" in e:
        return e["picker"][pick(e, which, "pick", 0)]
    return e["color"]


def trace(level, cells, which="solution"):
    """Walks every beam over `cells` as the game does: rehearsal passes that let prisms learn
    which faces are lit and leave crossing markers where beams cross, then the final pass.
    Every element, marker and hole takes the mean colour of the beams it takes in, and every
    beam leaves with its origin's colour, so beams that cross or meet at a mirror mix.

    Returns {"beams": [[(cell, direction, colour), ...] per caster], "lamps": {name: colour},
    "holes": {name: colour}, "crossed": set of cells a beam crosses, "bent": {caster index: step
    of its path where a hole first bent it}, "knees": the cells where beams cross and mix}."""
    bx, by = BOUNDS[level["size"]]
    casters = [e for e in level["elements"] if e["kind"] == "caster"]
    prisms = sorted({id(e): e for _k, e, _d in (v for v in cells.values() if v[0] == "prism")}.values(),
                    key=lambda e: e["name"])
    used = {e["name"]: [] for e in prisms}      # faces lit so far, kept over the passes
    emitted = {e["name"]: set() for e in prisms}  # passes in which the prism has emitted

    def inside(p):
        return abs(p[0]) <= bx + 0.01 and abs(p[1]) <= by + 0.01

    def hit(kind, e, data, d, depth):
        """The directions that leave an element met by a beam travelling d in pass `depth`."""
        if kind == "mirror":
            t = mirror_turn(d, data)
            return [t] if t else []
        if kind == "prism":
            faces = PRISM_FACES.get(data, [])
            entering = (-d[0], -d[1])
            lit = used[e["name"]]
            if entering in lit:
                if depth in emitted[e["name"]]:
                    return []
                emitted[e["name"]].add(depth)
                return [f for f in faces if f not in lit]
            if entering not in faces:
                return []
            lit.append(entering)
            return []
        if kind == "knee":
            return [d]
        if kind == "point":
            straight = d[0] == 0 or d[1] == 0
            if straight and (d == data or d == (-data[0], -data[1])):
                return []
            if not straight and d == (-data[0], -data[1]):
                return []
            return [sign_step((d[0] + data[0], d[1] + data[1])) if straight else sign_step(data)]
        return []

    def origin_of(kind, c, data, d):
        if kind == "point":
            return add(c, sign_step((d[0] + data[0], d[1] + data[1])))
        return c

    def walk(knees, depth, final):
        """One pass. Returns the segments [(origin id, caster index, positions, direction, target)]
        and the crossing markers it leaves."""
        segments, visited, markers = [], {}, {}
        budget = [4000]

        def cast(origin, owner, start, d):
            positions = []
            n = 1
            while budget[0] > 0:
                budget[0] -= 1
                p = key((start[0] + d[0] * 0.5 * n, start[1] + d[1] * 0.5 * n))
                n += 1
                if not inside(p):
                    segments.append((origin, owner, positions, d, None))
                    return
                here = cells.get(p) or (("knee", p, None) if p in knees or p in markers else None)
                if final or here:
                    opposite = (-d[0], -d[1]) in visited.get(p, ())
                if here:
                    kind, e, data = here
                    if kind == "knee":
                        target = ("knee", p)
                    else:
                        target = ("hole" if kind == "point" else kind, e["name"])
                    if final:
                        visited.setdefault(p, set()).add(d)
                    if kind == "knee" and opposite:
                        positions.append(p)
                        segments.append((origin, owner, positions, d, target))
                        return
                    positions.append(p)
                    segments.append((origin, owner, positions, d, target))
                    for o in hit(kind, e, data, d, depth):
                        cast(target, owner, origin_of(kind, p, data, d), o)
                    return
                if not final and p in visited:
                    opposite = (-d[0], -d[1]) in visited[p]
                    markers[p] = True
                    if opposite:
                        positions.append(p)
                        segments.append((origin, owner, positions, d, ("knee", p)))
                        return
                    positions.append(p)
                    continue
                visited.setdefault(p, set()).add(d)
                positions.append(p)
            segments.append((origin, owner, positions, d, None))

        for i, e in enumerate(casters):
            cast(("caster", e["name"]), i, where(e, which), tuple(e["dir"]))
        return segments, markers

    knees = {}
    for depth in range(len(prisms) + 1):
        _segments, knees = walk({}, depth, final=False)
    segments, _ = walk(knees, len(prisms) + 1, final=True)

    # Colours: every target takes the mean of the beams it accepts; a beam has its origin's colour.
    accepts = {}
    for _k, e, data in cells.values():
        if _k == "lamp":
            accepts[("lamp", e["name"])] = lambda d, r=data: d == r
        elif _k == "mirror":
            accepts[("mirror", e["name"])] = lambda d, r=data: d != r and d != (-r[0], -r[1])
    colour = {("caster", e["name"]): caster_colour(e, which) for e in casters}
    for _round_ in range(12):
        incoming = {}
        for origin, _owner, _positions, d, target in segments:
            if target is None or target[0] in ("caster", "wall"):
                continue
            if not accepts.get(target, lambda _d: True)(d):
                continue
            c = colour.get(origin)
            if c is not None:
                incoming.setdefault(target, []).append(c)
        new = dict(colour)
        for target, cs in incoming.items():
            new[target] = average(cs)
        if new == colour:
            break
        colour = new

    beams = [[] for _ in casters]
    bent, crossed = {}, set()
    for origin, owner, positions, d, target in segments:
        c = colour.get(origin)
        if origin[0] == "hole" and owner not in bent:
            bent[owner] = len(beams[owner])
        for p in positions:
            beams[owner].append((p, d, c))
            crossed.add(p)
    lamps = {t[1]: colour.get(t) for t in colour if t[0] == "lamp"}
    holes = {t[1]: colour.get(t) for t in colour if t[0] == "hole"}
    return {"beams": beams, "lamps": lamps, "holes": holes, "crossed": crossed, "bent": bent, "knees": set(knees)}
