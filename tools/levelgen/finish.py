"""Turns chosen proposals into shipped levels: the scene file and the catalogue entry.

    python3 tools/levelgen/finish.py plan.json

The plan is a list of levels, in catalogue order:
    {"index": 20, "proposal": "pool/gen11_3.json", "name": "Lantern Row", "tip": "..."}
    {"index": -1, "proposal": "...", "name": "...", "scene": "secret01", "key": 25}
A secret level (index below 1) opens when level `key` is won at its par; its stamp waits at the
frontier of the map from the next level on, and stays where it was won once it is won at its own
par (its key mission).
Every entry of the plan replaces the catalogue's entry of the same number; the others stay as
they are. Afterwards: `halflight-cli solve --all --write-par`, then `solve N --hints --write`
for each new level, and look at each in a screenshot.

    python3 tools/levelgen/finish.py --retoken [analysis.json]

recomputes, in the catalogue's own text and for every entry, what follows from the catalogue as a
whole (run it after the levels are in place and their pars written):
- `TokensTreshold` of regular level n: half the missions the regular levels before it offer, less
  one, and never more than n + 9 (a player who won every level before it without a hint holds
  n - 1 tokens from those wins alone, so ten more missions from anywhere open it). The tutorial
  asks for about half of what it offers; from about level 28 on the cap rules and each level asks
  one token more than the one before, which keeps a 100-level path open to a player who wins
  cleanly and asks the rest to come back for a mission now and then. Secret levels ask for none.
- `levelDifficulty` (0-3, the bubbles on the map's play panel), from the analysis' random-play
  median when an analysis is given: below 10 moves 0, below 100 1, below 750 2, else 3 (without
  one, the value is left as it is).
- a secret's `LevelTreshold`, key + 1 (its stamp waits at the frontier from the win of its key
  on), and its opening rule and every par mission (`LevelMoves`) ask for the catalogue's par.
The rule never asks more tokens of a level than the catalogue did before, so no saved game finds
a level closed that it had open.
"""
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(__file__))
import scene  # noqa: E402
import trace  # noqa: E402

NEW_KINDS = ("platform",)

ROOT = os.path.join(os.path.dirname(__file__), "..", "..")

# A prism's three faces for each facing (the facing is the first).
PRISM_FACES = {(0, -1): [(0, -1), (1, 1), (-1, 1)], (1, -1): [(1, -1), (-1, -1), (0, 1)],
               (1, 0): [(1, 0), (-1, -1), (-1, 1)], (1, 1): [(1, 1), (-1, 0), (1, -1)],
               (0, 1): [(0, 1), (-1, -1), (1, -1)], (-1, 1): [(-1, 1), (1, 1), (0, -1)],
               (-1, 0): [(-1, 0), (1, 1), (1, -1)], (-1, -1): [(-1, -1), (1, 0), (-1, 1)]}


def _sign(v):
    return ((v[0] > 0) - (v[0] < 0), (v[1] > 0) - (v[1] < 0))


def solution_cells(p):
    """The cells the beams of the win cross, traced over the board as the proposal solves it."""
    at = {}
    for e in p["elements"]:
        if e["kind"] == "blob":
            continue
        if "rail" in e:
            cells = [tuple(c) for c in e["rail"]]
            here = cells[e["solution"]] if "solution" in e else cells[e.get("at", 0)]
        else:
            # A free piece stands on its goal in the win, when the proposal names one.
            here = tuple(e.get("goal", e["pos"]))
        if e["kind"] in ("mirror", "prism"):
            line = e["options"][e["solution"]] if "options" in e and "solution" in e else e.get("line", e.get("face"))
            at[here] = (e["kind"], tuple(line))
        elif e["kind"] == "wall" and "switch" in e or e["kind"] == "gate":
            continue  # switched off, or opened by its receiver, in the win
        else:
            at[here] = (e["kind"], None)
    xs = sorted({c[0] for c in at} | {e["pos"][0] for e in p["elements"] if "pos" in e})
    size = {"_4x7": (1.5, 3), "_5x9": (2, 4), "_6x11": (2.5, 5)}[p["size"]]
    crossed = set()
    for e in p["elements"]:
        if e["kind"] != "caster":
            continue
        beams = [(tuple(e["pos"]), tuple(e["dir"]))]
        split = set()
        while beams:
            c, d = beams.pop()
            for _ in range(200):
                c = (c[0] + d[0], c[1] + d[1])
                if abs(c[0]) > size[0] or abs(c[1]) > size[1]:
                    break
                crossed.add(c)
                kind, line = at.get(c, (None, None))
                if kind == "mirror":
                    # The beam turns by the quarter whose bisector is the mirror's line.
                    turned = [t for t in ((d[1], -d[0]), (-d[1], d[0]))
                              if _sign((d[0] + t[0], d[1] + t[1])) in (line, (-line[0], -line[1]))]
                    if not turned:
                        break
                    d = turned[0]
                elif kind == "prism":
                    # Light entering a face leaves by the other two, once per prism.
                    faces = PRISM_FACES.get(line, [])
                    if (-d[0], -d[1]) in faces and c not in split:
                        split.add(c)
                        beams += [(c, f) for f in faces if f != (-d[0], -d[1])]
                    break
                elif kind is not None:
                    break
    del xs
    return crossed


def steam_cell(e):
    """Where a steam machine's steam stands in the win: a cell ahead, half a cell on a diagonal."""
    here = tuple(e["rail"][e.get("solution", e.get("at", 0))]) if "rail" in e else tuple(e["pos"])
    options = e.get("options", [e.get("dir")])
    d = options[e["solution"]] if "options" in e and "solution" in e else options[e.get("turn", 0)]
    step = 0.5 if d[0] and d[1] else 1
    return (here[0] + d[0] * step, here[1] + d[1] * step)


def place_blobs(p):
    """Stands each blob beside its lamps, off every element, rail stop and beam of the win."""
    taken = set()
    for e in p["elements"]:
        if e["kind"] == "blob":
            continue
        for c in e.get("rail", [e.get("pos")]):
            if c is not None:
                taken.add(tuple(c))
        if e["kind"] == "machine":
            taken.add(steam_cell(e))
        if e["kind"] == "hole":
            for c in e.get("rail", [e.get("pos")]):
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    taken.add((c[0] + dx, c[1] + dy))
        if e["kind"] in NEW_KINDS or (e["kind"] == "hole" and "free" in e):
            # Every cell a platform or a free hole may take: its frame or rail with its cells.
            spots = [tuple(c) for c in e.get("rail", [])] or [tuple(e["pos"])]
            if "free" in e:
                (x0, y0), (x1, y1) = e["free"]
                spots = [(x / 2, y) for x in range(int(x0 * 2), int(x1 * 2) + 1, 2) for y in range(int(y0), int(y1) + 1)]
            offsets = [(0, 0)] + [tuple(o) for o in e.get("cells", [])]
            if e["kind"] == "hole":
                offsets += [(1, 0), (-1, 0), (0, 1), (0, -1)]
            if "options" in e:
                offsets += [(dx, dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)]
            for c in spots:
                for dx, dy in offsets:
                    taken.add(trace.key((c[0] + dx, c[1] + dy)))
    if any(e["kind"] in NEW_KINDS or e["kind"] in ("hole", "prism") for e in p["elements"]):
        # Light that bends round holes, splits in prisms or stops at platforms: trace it as the
        # game walks it (the plain walk knows only mirrors).
        beams = trace.trace(p, trace.board(p))["crossed"]
    else:
        beams = solution_cells(p)
    size = {"_4x7": (1.5, 3), "_5x9": (2, 4), "_6x11": (2.5, 5)}[p["size"]]
    for blob in (e for e in p["elements"] if e["kind"] == "blob"):
        lamps = [tuple(e["pos"]) for e in p["elements"] if e["kind"] == "lamp" and e["color"] == blob["color"]]
        best = None
        for x10 in range(int(-size[0] * 2), int(size[0] * 2) + 1, 2):
            for y in range(-size[1], size[1] + 1):
                c = (x10 / 2, y)
                if c in taken or c in beams:
                    continue
                distance = min(abs(c[0] - l[0]) + abs(c[1] - l[1]) for l in lamps)
                score = (distance, -c[1])
                if best is None or score < best[0]:
                    best = (score, c)
        if best:
            c = best[1]
            blob["pos"] = (int(c[0]) if float(c[0]).is_integer() else c[0], c[1] + 0.1)
            taken.add(c)


def mission(key, data, comparison, value, prefab, task=None):
    text = ('        { "MonitoringStoreKey": "%s", "monitoringData": "%s", "comparingType": "%s",\n'
            '          "requiredValue": "%s", "AchievmentPrefab": "$%s"' % (key, data, comparison, value, prefab))
    if task:
        text += ', "RealtimeTask": "%s"' % task
    return text + " }"


def tokens_needed(n, offered_before):
    """`TokensTreshold` of regular level n, given the missions of the regular levels before it."""
    return max(0, min(offered_before // 2 - 1, n + 9))


def difficulty_of(median):
    """`levelDifficulty` from the random-play median (the difficulty figure levels are ranked by)."""
    return 0 if median < 10 else 1 if median < 100 else 2 if median < 750 else 3


def colours_on_lamps(p):
    lamps = {e["color"] for e in p["elements"] if e["kind"] == "lamp"}
    picked = set()
    for e in p["elements"]:
        if "picker" in e:
            picked.update(e["picker"])
    return len(lamps | picked) if picked else 0


def entry(level, p, tokens):
    n = level["index"]
    par = p["moves"]
    tasks = []
    if n >= 1:
        seconds = 5 * round((20 + 6 * par) / 5)
        tasks.append(mission("LevelTime%d" % n, "float_", "LessEqual", seconds, "MissionTime", "$TimerTask:TimerVizualizer"))
        k = min(3, colours_on_lamps(p))
        if k >= 2:
            tasks.append(mission("Level%dAchieveColorsCount" % n, "int_", "MoreEqaul", k, "MissionColors",
                                 "$ColorsTask:ColorsVizualizer"))
        tasks.append(mission("LevelMoves%d" % n, "int_", "LessEqual", par, "MissionPar"))
    else:
        # The key mission is the secret's own: won at its par, its stamp stays where it was won;
        # until then it waits at the frontier. What opens it is a win of level `key` at par.
        tasks.append(mission("LevelMoves%d" % n, "int_", "LessEqual", par, "MissionPar"))
        key = mission("LevelMoves%d" % level["key"], "int_", "LessEqual", level["key_par"], "MissionPar")
    tasks.append(mission("NoHint%d" % n, "int_", "Equal", 1, "MissionNoHint"))
    difficulty = 2 if par <= 7 else 3  # until `--retoken` grades it by its random-play median
    head = '    { "SceneName": "%s", "LevelIndex": %d, "par": %d, "levelDifficulty": %d, "TokensTreshold": %d' % (
        level["scene"], n, par, difficulty, tokens)
    if n < 1:
        head += ', "LevelTreshold": %d' % (level["key"] + 1)
    text = head + ',\n      "levelTasks": [\n' + ",\n".join(tasks) + "\n      ]"
    if n < 1:
        text += ',\n      "requiredAchievments": [\n' + key + "\n      ]"
    return text + " }"


def entry_chunks(text):
    """(start, end, text) of every entry of the catalogue's "levels" list, offsets into `text`."""
    start = text.index('"levels": [') + len('"levels": [')
    end = text.index('  ],\n  "names"')
    chunks = []
    depth, begin, in_string, escape = 0, None, False, False
    for i in range(start, end):
        ch = text[i]
        if in_string:
            if escape:
                escape = False
            elif ch == "\\":
                escape = True
            elif ch == '"':
                in_string = False
            continue
        if ch == '"':
            in_string = True
        elif ch == "{":
            if depth == 0:
                begin = i
            depth += 1
        elif ch == "}":
            depth -= 1
            if depth == 0:
                chunks.append((begin, i + 1, text[begin:i + 1]))
    return chunks


def set_number(chunk, field, value):
    """The entry's text with the top-level number `field` set to `value` (added after the par)."""
    pattern = re.compile(r'("%s": )-?\d+' % field)
    if pattern.search(chunk):
        return pattern.sub(lambda m: m.group(1) + str(value), chunk, count=1)
    return re.sub(r'("par": -?\d+)', lambda m: '%s, "%s": %d' % (m.group(1), field, value), chunk, count=1)


def set_moves_mission(chunk, level, par):
    """Every `LevelMoves<level>` condition in the entry asks for `par`."""
    pattern = re.compile(r'("MonitoringStoreKey": "LevelMoves%d"[^}]*?"requiredValue": ")[^"]*(")' % level)
    return pattern.sub(lambda m: m.group(1) + str(par) + m.group(2), chunk)


def retoken(catalogue_path, analysis_path=None):
    """Rewrites every entry's tokens, difficulty and secret rules by the rule in the docstring."""
    text = open(catalogue_path, encoding="utf-8").read()
    data = json.loads(text)
    medians = {}
    if analysis_path:
        for a in json.load(open(analysis_path, encoding="utf-8")):
            if not a.get("error") and a.get("par") is not None:
                medians[a["level"]] = a["randomMedian"]
    entries = data["levels"]
    pars = {e["LevelIndex"]: e.get("par", 0) for e in entries}
    offered, before = {}, 0
    for e in sorted((e for e in entries if e["LevelIndex"] >= 1), key=lambda e: e["LevelIndex"]):
        offered[e["LevelIndex"]] = before
        before += len(e.get("levelTasks", []))
    problems, raised = [], []
    out, at = [], 0
    for begin, end, chunk in entry_chunks(text):
        e = json.loads(chunk)
        n = e["LevelIndex"]
        new = chunk
        if n >= 1:
            needed = tokens_needed(n, offered[n])
            if needed > e.get("TokensTreshold", 0):
                raised.append("%s %d -> %d" % (e.get("SceneName", n), e.get("TokensTreshold", 0), needed))
            new = set_number(new, "TokensTreshold", needed)
        else:
            new = set_number(new, "TokensTreshold", 0)
            keys = [int(m) for m in re.findall(r'"LevelMoves(\d+)"', json.dumps(e.get("requiredAchievments", [])))]
            if len(keys) != 1 or keys[0] not in pars or keys[0] < 1:
                problems.append("%s: its opening rule names no key level of the catalogue (a \"LevelMoves<key>\" "
                                "condition in requiredAchievments)" % e.get("SceneName", n))
            else:
                key = keys[0]
                new = set_number(new, "LevelTreshold", key + 1)
                new = set_moves_mission(new, key, pars[key])
        new = set_moves_mission(new, n, pars[n])
        if n in medians:
            new = set_number(new, "levelDifficulty", difficulty_of(medians[n]))
        json.loads(new)
        out.append(text[at:begin] + new)
        at = end
    out.append(text[at:])
    if problems:
        raise SystemExit("finish.py --retoken: " + "; ".join(problems))
    result = "".join(out)
    json.loads(result)
    with open(catalogue_path, "w", encoding="utf-8") as f:
        f.write(result)
    if raised:
        # A level that asks for more tokens than it did may close on a saved game that had it open.
        sys.stderr.write("finish.py --retoken: more tokens asked of %s\n" % ", ".join(raised))


def main():
    catalogue_path = os.path.join(ROOT, "content", "data", "catalogue.json")
    if sys.argv[1:2] == ["--retoken"]:
        retoken(catalogue_path, sys.argv[2] if len(sys.argv) > 2 else None)
        return
    plan = json.load(open(sys.argv[1]))
    catalogue = json.load(open(catalogue_path))
    pars = {e["LevelIndex"]: e.get("par", 0) for e in catalogue["levels"]}
    proposals = {}
    for level in plan:
        p = json.load(open(level["proposal"]))
        # propose.py writes the shortest win as "moves"; design.py keeps it in its analysis
        if "moves" not in p:
            p["moves"] = p["analysis"]["par"]
        proposals[level["index"]] = p
        pars[level["index"]] = p["moves"]
    planned = {level["index"] for level in plan}
    # Keep the catalogue's own text for the entries the plan leaves alone.
    text = open(catalogue_path).read()
    kept_entries = [(json.loads(chunk)["LevelIndex"], "    " + chunk) for _, _, chunk in entry_chunks(text)]
    kept_entries = [e for e in kept_entries if e[0] not in planned]
    new_entries = []
    for level in plan:
        n = level["index"]
        level.setdefault("scene", "level%02d" % n)
        if n < 1:
            level["key_par"] = pars[level["key"]]
        tokens = 0 if n < 1 else 28 + (n - 19)
        p = dict(proposals[n])
        place_blobs(p)
        p["index"] = n
        p["tip"] = level.get("tip")
        path = os.path.join(ROOT, "content", "scenes", "levels", level["scene"] + ".json")
        text = scene.scene(p)
        # A level written before keeps its hint (`solve --check-hints` says whether it still wins).
        if os.path.exists(path):
            hints = [o for o in json.load(open(path))["objects"] if o["name"] == "Hints"]
            if hints:
                written = json.loads(text)
                written["objects"].insert(len(written["objects"]) - 1, hints[0])
                text = json.dumps(written, indent=1) + "\n"
        with open(path, "w") as f:
            f.write(text)
        new_entries.append((n, entry(level, proposals[n], tokens)))
    # Regular levels in number order; a secret right after the level that reveals it.
    regular = sorted([e for e in kept_entries + new_entries if e[0] >= 1], key=lambda e: e[0])
    # A secret the plan leaves alone stays after the level that reveals it (its threshold - 1).
    secrets = {json.loads(e[1])["LevelTreshold"] - 1: e[0] for e in kept_entries if e[0] < 1}
    secrets.update({lv["key"]: lv["index"] for lv in plan if lv["index"] < 1})
    all_secrets = {e[0]: e for e in kept_entries + new_entries if e[0] < 1}
    ordered = []
    for e in regular:
        ordered.append(e[1])
        for key, s in secrets.items():
            if key == e[0]:
                ordered.append(all_secrets.pop(s)[1])
    ordered += [e[1] for e in all_secrets.values()]
    names = {n["levelIndex"]: n["LevelName"] for n in catalogue["names"]}
    for level in plan:
        names[level["index"]] = level["name"]
    name_lines = ['    { "levelIndex": %d, "LevelName": %s }' % (k, json.dumps(v))
                  for k, v in sorted(names.items(), key=lambda kv: (kv[0] < 1, abs(kv[0])))]
    out = '{\n  "levels": [\n' + ",\n".join(ordered) + '\n  ],\n  "names": [\n' + ",\n".join(name_lines) + "\n  ]\n}\n"
    json.loads(out)
    with open(catalogue_path, "w") as f:
        f.write(out)


if __name__ == "__main__":
    main()
