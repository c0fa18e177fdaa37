"""Grows a board along its own beams: the builder recipes of design.py use for holes and platforms.

A board starts with its casters (and whatever the recipe stands first, a black hole say); each
piece is then put on a cell a beam of the winning arrangement crosses, set so that it changes
that beam (a mirror that turns it, a prism it enters, a hole it passes), and the beams are
traced again (trace.py) before the next piece. When the pieces are down, lamps stand where the
beams of the win end, and the recipe scrambles what the player moves.

Every cell a piece may take or reach (its rail, its frame, a turning mirror's dial, a hole's
points, the cells a turning platform sweeps) is reserved, so nothing is laid over another piece.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import propose  # noqa: E402
import trace  # noqa: E402

LINES4 = [(1, 0), (1, 1), (0, 1), (-1, 1)]
STRAIGHT = [(1, 0), (0, 1), (-1, 0), (0, -1)]
AROUND = [(1, 0), (-1, 0), (0, 1), (0, -1), (1, 1), (1, -1), (-1, 1), (-1, -1)]


def mirror_line(d, t):
    """The facing (one of LINES4) of a mirror that turns a beam travelling d into t."""
    v = (d[0] + t[0], d[1] + t[1])
    m = max(abs(v[0]), abs(v[1]))
    v = (int(v[0] / m), int(v[1] / m))
    return next(l for l in LINES4 if l == v or l == (-v[0], -v[1]))


class Grower:
    def __init__(self, size, rng):
        self.size = size
        self.rng = rng
        xs, ys = propose.GRID[size]
        self.xs, self.ys = xs, ys
        self.cells = {(x, y) for x in xs for y in ys}
        self.reserved = {}
        self.elements = []
        self.n = 0

    @classmethod
    def around(cls, level, rng):
        """A grower over a finished board, every cell its pieces take or may take reserved."""
        g = cls(level["size"], rng)
        g.elements = level["elements"]
        g.n = len(g.elements) + 1
        for e in g.elements:
            spots = [tuple(c) for c in e.get("rail", [])] or [tuple(e["pos"])]
            if "free" in e:
                spots = g.frame_cells(e["free"])
            offsets = [(0, 0)]
            if e["kind"] == "hole":
                offsets += STRAIGHT
            if e["kind"] == "platform":
                offsets += [tuple(o) for o in e.get("cells", [])] + AROUND * ("options" in e)
            if len(e.get("options", [])) > 1 and e["kind"] != "platform":
                offsets += [(-1, 0), (1, 0), (0, 1)]
            if e["kind"] == "caster":
                offsets.append(tuple(e["dir"]))
            g.reserve([trace.add(c, o) for c in spots for o in offsets], e["name"])
        return g

    # -- the board --
    def level(self):
        return {"size": self.size, "elements": self.elements}

    def name(self, kind):
        self.n += 1
        return "%s-%d" % (kind, self.n)

    def free(self, c):
        return c in self.cells and c not in self.reserved

    def reserve(self, cells, name):
        for c in cells:
            self.reserved[trace.key(c)] = name

    def traced(self, which="solution"):
        level = self.level()
        return trace.trace(level, trace.board(level, which), which)

    def dial_ok(self, c):
        """A turning piece's dial reaches into the cells left, right and above it, and may not
        stand on the outer columns or the top row."""
        x, y = c
        if x in (self.xs[0], self.xs[-1]) or y == self.ys[-1]:
            return False
        return all(self.free(d) for d in ((x - 1, y), (x + 1, y), (x, y + 1)))

    # -- pieces --
    def caster(self, colour, picker=None):
        rng = self.rng
        for _ in range(40):
            side = rng.choice(["left", "right", "bottom"])
            if side == "left":
                cell, d = (self.xs[0], rng.choice(self.ys[:-2])), (1, 0)
            elif side == "right":
                cell, d = (self.xs[-1], rng.choice(self.ys[:-2])), (-1, 0)
            else:
                cell, d = (rng.choice(self.xs[1:-1]), self.ys[0]), (0, 1)
            ahead = (cell[0] + d[0], cell[1] + d[1])
            if not self.free(cell) or not self.free(ahead):
                continue
            e = {"kind": "caster", "name": self.name("caster"), "pos": cell, "dir": d, "color": colour}
            if picker:
                e["picker"] = picker
                e["solution"] = picker.index(colour)
            self.elements.append(e)
            self.reserve([cell, ahead], e["name"])
            return e
        return None

    def beam_cells(self, result, beam=None, skip=1):
        """(index, cell, direction, colour) of the free cells the beams cross, `skip` cells on."""
        out = []
        for i, path in enumerate(result["beams"]):
            if beam is not None and i != beam:
                continue
            for step, (c, d, colour) in enumerate(path):
                if step >= skip and self.free(c):
                    out.append((i, c, d, colour))
        return out

    def past_pieces(self, result, beam):
        """The step of beam `beam`'s path just past the last piece it meets: what is laid there
        leaves the pieces before it on the light of the win."""
        level = self.level()
        cells = trace.board(level)
        last = 0
        for step, (c, _d, _colour) in enumerate(result["beams"][beam]):
            if c in cells and cells[c][0] in ("mirror", "prism"):
                last = step + 1
        return last

    def hole_beside(self, result, control=None, beam=None):
        """A black hole whose point stands on a beam of the win, so the beam bends round it."""
        rng = self.rng
        spots = self.beam_cells(result, beam, skip=max(2, self.past_pieces(result, beam)))
        rng.shuffle(spots)
        for _i, c, d, _colour in spots:
            side = rng.choice([(d[1], -d[0]), (-d[1], d[0])]) if 0 in d else rng.choice([(d[0], 0), (0, d[1])])
            centre = trace.key((c[0] + side[0], c[1] + side[1]))
            body = [centre] + [trace.add(centre, s) for s in STRAIGHT]
            if not all(self.free(b) or b == c for b in body):
                continue
            e = {"kind": "hole", "name": self.name("hole"), "pos": centre}
            stops = [centre]
            if control == "rail":
                axis = rng.choice(STRAIGHT[:2])
                more = [trace.add(centre, axis, k) for k in (-2, -1, 1, 2)]
                more = [m for m in more if all(self.free(b) or b == c or b in body
                                               for b in [m] + [trace.add(m, s) for s in STRAIGHT])]
                if not more:
                    continue
                stops = sorted(set([centre] + rng.sample(more, min(len(more), rng.randint(1, 2)))))
                e["rail"] = stops
                e["solution"] = stops.index(centre)
                e.pop("pos")
            elif control == "free":
                frame = self.frame(centre, hole=True, keep=body)
                if not frame:
                    continue
                e["free"], e["goal"] = frame, centre
            self.elements.append(e)
            for s in stops:
                self.reserve([s] + [trace.add(s, p) for p in STRAIGHT], e["name"])
            if "free" in e:
                self.reserve(self.frame_cells(e["free"]), e["name"])
            return e
        return None

    def frame_cells(self, frame):
        (x0, y0), (x1, y1) = frame
        return [(x, y) for x in self.xs for y in self.ys if x0 <= x <= x1 and y0 <= y <= y1]

    def frame(self, centre, hole=False, keep=()):
        """A free-move frame of two by two or three by two cells holding `centre`, every cell free."""
        rng = self.rng
        for _ in range(12):
            w, h = rng.choice([(2, 2), (3, 2), (2, 3)])
            x0 = centre[0] - rng.randrange(w)
            y0 = centre[1] - rng.randrange(h)
            frame = [(x0, y0), (x0 + w - 1, y0 + h - 1)]
            cells = self.frame_cells(frame)
            if len(cells) != w * h:
                continue
            if hole:
                cells = {trace.add(c, s) for c in cells for s in STRAIGHT + [(0, 0)]}
            if all(self.free(c) or c in keep for c in cells):
                return [tuple(frame[0]), tuple(frame[1])]
        return None

    def mirror_on(self, result, control="turn", beam=None, four=True, skip=1):
        """A mirror on a beam of the win, turning it left or right."""
        rng = self.rng
        spots = self.beam_cells(result, beam, skip)
        rng.shuffle(spots)
        for _i, c, d, _colour in spots:
            if control == "turn" and not self.dial_ok(c):
                continue
            turns = [(d[1], -d[0]), (-d[1], d[0])]
            rng.shuffle(turns)
            for t in turns:
                if not self.free(trace.add(c, t)):
                    continue
                line = mirror_line(d, t)
                e = {"kind": "mirror", "name": self.name("mirror"), "pos": c}
                if control == "turn":
                    options = LINES4[:] if four else [line, (1, 1) if line == (-1, 1) else (-1, 1)]
                    if line not in options:
                        options = LINES4[:]
                    e["options"], e["solution"] = options, options.index(line)
                    self.reserve([c, (c[0] - 1, c[1]), (c[0] + 1, c[1]), (c[0], c[1] + 1)], e["name"])
                elif control == "rail":
                    axis = rng.choice(STRAIGHT[:2])
                    more = [trace.add(c, axis, k) for k in (-2, -1, 1, 2)]
                    more = [m for m in more if self.free(m)]
                    if not more:
                        continue
                    stops = sorted(set([c] + rng.sample(more, min(len(more), rng.randint(1, 2)))))
                    e["line"], e["rail"], e["solution"] = line, stops, stops.index(c)
                    self.reserve(stops, e["name"])
                elif control == "free":
                    frame = self.frame(c)
                    if not frame:
                        continue
                    e["line"], e["free"], e["goal"] = line, frame, c
                    self.reserve(self.frame_cells(frame), e["name"])
                else:
                    e["line"] = line
                    self.reserve([c], e["name"])
                self.elements.append(e)
                return e
        return None

    def prism_on(self, result, beam=None, skip=2):
        """A turning prism on a beam of the win that the beam enters through a face."""
        rng = self.rng
        spots = self.beam_cells(result, beam, skip)
        rng.shuffle(spots)
        for _i, c, d, _colour in spots:
            if not self.dial_ok(c):
                continue
            entering = (-d[0], -d[1])
            faces = [f for f, fs in trace.PRISM_FACES.items() if entering in fs]
            faces = [f for f in faces if all(self.free(trace.add(c, o)) or o == entering
                                             for o in trace.PRISM_FACES[f])]
            if not faces:
                continue
            face = rng.choice(faces)
            options = [face] + rng.sample([f for f in STRAIGHT + [(1, 1), (-1, 1), (1, -1), (-1, -1)] if f != face], 3)
            rng.shuffle(options)
            e = {"kind": "prism", "name": self.name("prism"), "pos": c, "options": options,
                 "solution": options.index(face)}
            self.elements.append(e)
            self.reserve([c, (c[0] - 1, c[1]), (c[0] + 1, c[1]), (c[0], c[1] + 1)], e["name"])
            return e
        return None

    def platform_on(self, result, beam, avoid, control="rail", reach=None):
        """A platform whose winning place shields beam `beam` (one of its cells stands on it within
        its first `reach` steps) and touches none of the cells in `avoid` (the other beams of the win)."""
        rng = self.rng
        path = result["beams"][beam][:reach]
        spots = [(beam, c, d, colour) for c, d, colour in path if self.free(c)]
        rng.shuffle(spots)
        for _i, c, d, _colour in spots * 3:
            shape = rng.choice([[(-1, 0), (1, 0)], [(0, -1), (0, 1)]])
            shift = rng.choice([(0, 0)] + [(-o[0], -o[1]) for o in shape])
            centre = trace.key((c[0] + shift[0], c[1] + shift[1]))
            body = [centre] + [trace.add(centre, o) for o in shape]
            if not all(self.free(b) and b not in avoid for b in body):
                continue
            e = {"kind": "platform", "name": self.name("platform"), "cells": shape}
            if control == "rail":
                axis = rng.choice(STRAIGHT[:2])
                more = [trace.add(centre, axis, k) for k in (-2, -1, 1, 2)]
                more = [m for m in more if all(self.free(trace.add(m, o)) for o in [(0, 0)] + shape)]
                if not more:
                    continue
                stops = sorted(set([centre] + rng.sample(more, min(len(more), rng.randint(1, 2)))))
                e["rail"], e["solution"] = stops, stops.index(centre)
                self.reserve([trace.add(s, o) for s in stops for o in [(0, 0)] + shape], e["name"])
            elif control == "free":
                frame = self.frame(centre)
                if not frame:
                    continue
                cells = {trace.add(f, o) for f in self.frame_cells(frame) for o in [(0, 0)] + shape}
                if not all(self.free(x) or x in body for x in cells):
                    continue
                e["pos"], e["free"], e["goal"] = centre, frame, centre
                self.reserve(cells, e["name"])
            else:
                # Turning by quarter turns round the centre, sweeping the ring round it. It starts
                # at its first facing, drawn with the other shape, and wins a quarter turn on.
                if shift == (0, 0):
                    continue
                ring = [trace.add(centre, a) for a in AROUND]
                if not all(self.free(r) for r in ring):
                    continue
                e["pos"], e["options"], e["solution"] = centre, [(1, 0), (0, 1)], 1
                e["cells"] = [(0, -1), (0, 1)] if shape == [(-1, 0), (1, 0)] else [(-1, 0), (1, 0)]
                self.reserve([centre] + ring, e["name"])
            self.elements.append(e)
            return e
        return None

    def lamps(self, result, beams=None, tinted_only=False):
        """A lamp at the end of each beam of the win (the last free cell it crosses), facing it."""
        placed = []
        for i, path in enumerate(result["beams"]):
            if beams is not None and i not in beams:
                continue
            if tinted_only and i not in result["bent"]:
                continue
            for c, d, colour in reversed(path):
                if colour is None or colour == trace.NEUTRAL:
                    break
                if self.free(c) and all(c not in other for j, other in enumerate(self.paths(result)) if j != i):
                    e = {"kind": "lamp", "name": self.name("lamp"), "pos": c, "dir": d, "color": colour}
                    self.elements.append(e)
                    self.reserve([c], e["name"])
                    placed.append(e)
                    break
                if not self.free(c):
                    break
        return placed

    @staticmethod
    def paths(result):
        return [{c for c, _d, _col in p} for p in result["beams"]]

    def blobs(self, result):
        """One blob per colour the lamps show, wanting as many lamps as show it."""
        counts = {}
        for lamp in (e for e in self.elements if e["kind"] == "lamp"):
            colour = result["lamps"].get(lamp["name"])
            if colour is None:
                return False
            lamp["color"] = colour
            counts[colour] = counts.get(colour, 0) + 1
        for colour, count in counts.items():
            self.elements.append({"kind": "blob", "name": self.name("blob"), "pos": (0, 0), "color": colour,
                                  "count": count})
        return bool(counts)

    def scramble_one(self, e):
        """Starts one piece away from its winning place or facing, as scramble does."""
        rng = self.rng
        if e["kind"] == "platform" and "options" in e:
            e["solution"], e["turn"] = 1, 0
        elif "rail" in e:
            e["at"] = rng.choice([i for i in range(len(e["rail"])) if i != e["solution"]])
        elif "free" in e:
            cells = [c for c in self.frame_cells(e["free"]) if c != tuple(e["goal"])]
            if not cells:
                return False
            e["pos"] = rng.choice(cells)
        return True

    def scramble(self):
        """Every piece the player moves starts away from its winning place or facing."""
        rng = self.rng
        for e in self.elements:
            if "solution" not in e and "goal" not in e:
                continue
            if e["kind"] == "platform" and "options" in e:
                # A turning platform starts at its first facing; the win wants the other.
                e["solution"] = 1
                e["turn"] = 0
            elif "options" in e:
                e["turn"] = rng.choice([i for i in range(len(e["options"])) if i != e["solution"]])
            elif "rail" in e:
                e["at"] = rng.choice([i for i in range(len(e["rail"])) if i != e["solution"]])
            elif "picker" in e:
                e["pick"] = rng.choice([i for i in range(len(e["picker"])) if i != e["solution"]])
            if "free" in e:
                cells = [c for c in self.frame_cells(e["free"]) if c != tuple(e["goal"])]
                if not cells:
                    return False
                e["pos"] = rng.choice(cells)
        return True
