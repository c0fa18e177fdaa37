"""Measures the catalogue against its targets and says which it meets.

    build/app/cli/halflight-cli analyze --all --json > /tmp/analysis.json
    python3 tools/levelgen/targets.py /tmp/analysis.json [--markdown]

Prints one line per target with the measured figure and PASS or FAIL (`--markdown`: the table
docs/levels.md carries under "Targets"); the exit status is 1 when any target fails, 2 when the
analysis cannot be read.

Words the targets use, exactly:
- A regular level has a number of 1 or more; a secret level is listed with a number below 1.
- A mechanic's first level is the lowest-numbered regular level whose analysed `mechanics` list
  the mechanic: the level where a player who goes up the path meets it first. Every mechanic the
  analyser names counts (turning and rail too), and a level is a first level when it is the first
  of any of them. Secret levels are never first levels: a player may never open one.
- The later levels are all levels, regular and secret, that are not a mechanic's first level.
- Levels 20 on are the regular levels numbered 20 and up, and every secret level (each one hangs
  from a level past 20).
- Black hole counts a level whose mechanics have `blackHoleBend` or `blackHoleTint`.
- The five hardest are the five regular levels with the highest random-play median.
- A level the analyser could not analyse (an error, or no win) fails every per-level target it
  falls under; one whose graph hit the state bound is counted with the figures of the part
  explored, and the report names it.
"""
import itertools
import json
import sys

FAMILIES = ["prism", "steam", "platform", "freeMove", "receiver", "blackHole", "colourMixing", "colourLamp"]
PAIRED = ["prism", "steam", "platform", "freeMove", "receiver", "blackHole"]


def families(level):
    """The mechanics of a level as the targets count them: both kinds of black hole as one."""
    found = set(level.get("mechanics") or [])
    if found & {"blackHoleBend", "blackHoleTint"}:
        found.add("blackHole")
    return found


def ranks(values):
    """1-based ranks, ties sharing the mean of the ranks they span."""
    order = sorted(range(len(values)), key=lambda i: values[i])
    out = [0.0] * len(values)
    i = 0
    while i < len(order):
        j = i
        while j + 1 < len(order) and values[order[j + 1]] == values[order[i]]:
            j += 1
        for k in range(i, j + 1):
            out[order[k]] = (i + j) / 2 + 1
        i = j + 1
    return out


def spearman(xs, ys):
    """Spearman's rank correlation (Pearson's over the ranks, so ties are fair); None below 2."""
    if len(xs) < 2:
        return None
    rx, ry = ranks(xs), ranks(ys)
    mx, my = sum(rx) / len(rx), sum(ry) / len(ry)
    sxy = sum((a - mx) * (b - my) for a, b in zip(rx, ry))
    sxx = sum((a - mx) ** 2 for a in rx)
    syy = sum((b - my) ** 2 for b in ry)
    if sxx == 0 or syy == 0:
        return None
    return sxy / (sxx * syy) ** 0.5


def label(level):
    n = level["level"]
    return str(n) if n >= 1 else "secret %d" % -n


def analysed(level):
    return not level.get("error") and level.get("par") is not None


def first_levels(levels):
    """mechanic -> the number of its first level (see the module's words)."""
    first = {}
    for level in sorted((lv for lv in levels if lv["level"] >= 1 and analysed(lv)), key=lambda lv: lv["level"]):
        for mechanic in level.get("mechanics") or []:
            first.setdefault(mechanic, level["level"])
    return first


def short_list(labels, limit=12):
    labels = list(labels)
    if not labels:
        return ""
    shown = ", ".join(labels[:limit])
    return shown + (" and %d more" % (len(labels) - limit) if len(labels) > limit else "")


def measure(levels):
    """A list of targets: (name, figure, passed, detail) for the given analysis."""
    regular = [lv for lv in levels if lv["level"] >= 1]
    secrets = [lv for lv in levels if lv["level"] < 1]
    first = first_levels(levels)
    first_numbers = set(first.values())
    later = [lv for lv in levels if lv["level"] not in first_numbers]
    from_20 = [lv for lv in levels if lv["level"] >= 20 or lv["level"] < 1]
    broken = [label(lv) for lv in levels if not analysed(lv)]
    targets = []

    def share(name, pool, test, wanted, detail_of_failures):
        met = [lv for lv in pool if analysed(lv) and test(lv)]
        missed = [label(lv) for lv in pool if not (analysed(lv) and test(lv))]
        figure = len(met) / len(pool) if pool else 0.0
        targets.append((name, "%d of %d (%.0f%%)" % (len(met), len(pool), 100 * figure), bool(pool) and figure >= wanted,
                        (detail_of_failures + ": " + short_list(missed)) if missed else ""))

    share("order matters in at least 70% of the later levels", later, lambda lv: lv.get("orderMatters") is True, 0.7,
          "not in")
    share("trap share of 50% or less in at least 60% of the later levels", later,
          lambda lv: lv.get("trapShare") is not None and lv["trapShare"] <= 0.5, 0.6, "above 50% in")

    judged = [lv for lv in from_20 if lv in later]
    low = [lv for lv in judged if not analysed(lv) or lv.get("randomMedian", 0) < 50]
    targets.append(("random-play median of at least 50 in every later level from 20 on",
                    "%d of %d" % (len(judged) - len(low), len(judged)), bool(judged) and not low,
                    ("below 50: " + short_list("%s (%s)" % (label(lv), fmt_median(lv)) for lv in low)) if low else ""))

    curve = sorted((lv for lv in regular if lv["level"] >= 20 and analysed(lv)), key=lambda lv: lv["level"])
    rho = spearman([lv["level"] for lv in curve], [lv["randomMedian"] for lv in curve])
    missing_from_curve = [label(lv) for lv in regular if lv["level"] >= 20 and not analysed(lv)]
    targets.append(("rank correlation of level number and random-play median over regular levels 20 on is at least 0.8",
                    "none" if rho is None else "%.3f over %d levels" % (rho, len(curve)),
                    rho is not None and rho >= 0.8 and not missing_from_curve,
                    ("not analysed: " + short_list(missing_from_curve)) if missing_from_curve else ""))

    hardest = sorted((lv for lv in regular if analysed(lv)), key=lambda lv: (-lv["randomMedian"], lv["level"]))[:5]
    last = max(regular, key=lambda lv: lv["level"]) if regular else None
    among = last is not None and any(lv is last for lv in hardest)
    targets.append(("the last level is among the five hardest",
                    "level %s, median %s" % (label(last), fmt_median(last)) if last else "no levels", among,
                    "the five hardest: " + ", ".join("%s (%s)" % (label(lv), fmt_median(lv)) for lv in hardest)))

    for family in FAMILIES:
        holders = [label(lv) for lv in levels if analysed(lv) and family in families(lv)]
        targets.append(("%s in at least 8 levels" % family, "%d level%s" % (len(holders), "" if len(holders) == 1 else "s"),
                        len(holders) >= 8,
                        ("in " + short_list(holders)) if holders else ""))

    shared = []
    unshared = []
    for a, b in itertools.combinations(PAIRED, 2):
        if any(analysed(lv) and {a, b} <= families(lv) for lv in levels):
            shared.append("%s+%s" % (a, b))
        else:
            unshared.append("%s+%s" % (a, b))
    targets.append(("at least 12 of the 15 pairs of %s share a level" % ", ".join(PAIRED), "%d of 15" % len(shared),
                    len(shared) >= 12, ("never together: " + ", ".join(unshared)) if unshared else ""))

    idle = []
    for lv in later:
        if not analysed(lv):
            idle.append(label(lv))
            continue
        for piece in lv.get("deadPieces") or []:
            if not piece.get("tempts"):
                idle.append("%s (%s)" % (label(lv), piece.get("name", "?")))
    dead_total = sum(len(lv.get("deadPieces") or []) for lv in later if analysed(lv))
    targets.append(("every piece no shortest win moves tempts, in the later levels",
                    "%d of %d dead pieces tempt" % (dead_total - len([i for i in idle if "(" in i]), dead_total), not idle,
                    ("not tempting: " + short_list(idle)) if idle else ""))

    share("colours depend on the route in at least half of the levels 20 on", from_20,
          lambda lv: lv.get("routeColours") is True, 0.5, "not in")

    targets.append(("at least 100 regular levels", "%d" % len(regular), len(regular) >= 100, ""))
    targets.append(("at least 6 secret levels", "%d" % len(secrets), len(secrets) >= 6, ""))
    targets.append(("every level analysed", "%d of %d" % (len(levels) - len(broken), len(levels)), not broken,
                    ("not analysed: " + short_list(broken)) if broken else ""))
    return targets, first


def fmt_median(level):
    if level is None or not analysed(level):
        return "-"
    return "%.0f" % level["randomMedian"]


def first_level_note(first):
    by_level = {}
    for mechanic, n in first.items():
        by_level.setdefault(n, []).append(mechanic)
    return "; ".join("%d: %s" % (n, ", ".join(sorted(by_level[n]))) for n in sorted(by_level))


def markdown(levels):
    targets, first = measure(levels)
    lines = ["| target | measured | |", "|---|---|---|"]
    for name, figure, passed, detail in targets:
        lines.append("| %s | %s%s | %s |" % (name, figure, " — " + detail if detail else "", "pass" if passed else "**fail**"))
    lines.append("")
    lines.append("First levels, left out of the later levels: %s." % first_level_note(first))
    unbounded = [label(lv) for lv in levels if analysed(lv) and not lv.get("complete", True)]
    if unbounded:
        lines.append("Analysed only up to the state bound (figures of the part explored): %s." % ", ".join(unbounded))
    return "\n".join(lines) + "\n", all(t[2] for t in targets)


def text(levels):
    targets, first = measure(levels)
    lines = []
    for name, figure, passed, detail in targets:
        lines.append("%s  %s: %s" % ("PASS" if passed else "FAIL", name, figure))
        if detail and not passed:
            lines.append("      " + detail)
    lines.append("first levels: " + first_level_note(first))
    return "\n".join(lines) + "\n", all(t[2] for t in targets)


def load(path):
    try:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
    except (OSError, ValueError) as e:
        raise SystemExit("targets.py: %s: %s" % (path, e)) from None
    if not isinstance(data, list) or not all(isinstance(lv, dict) and isinstance(lv.get("level"), int) for lv in data):
        raise SystemExit("targets.py: %s: not the output of `halflight-cli analyze --all --json` "
                         "(an array of levels, each with its number)" % path)
    return data


def main(argv):
    args = [a for a in argv if not a.startswith("--")]
    if len(args) != 1 or any(a not in ("--markdown",) for a in argv if a.startswith("--")):
        sys.stderr.write("usage: targets.py ANALYSIS.json [--markdown]\n")
        return 2
    try:
        levels = load(args[0])
    except SystemExit as e:
        sys.stderr.write(str(e) + "\n")
        return 2
    out, passed = markdown(levels) if "--markdown" in argv else text(levels)
    sys.stdout.write(out)
    return 0 if passed else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
