"""Writes docs/levels.md's catalogue table and its "Targets" section from the analyser's figures.

    build/app/cli/halflight-cli analyze --all --json --plot docs/levels-curve.png > /tmp/analysis.json
    python3 tools/levelgen/table.py /tmp/analysis.json docs/levels.md --write

With `--write` the page's table and its "## Targets" section (made by targets.py, see there for
what each target counts) are replaced in place and the rest of the page is kept; without it the
table is printed. The idea of each level is kept from the table already in the page (its "idea"
column); the rest comes from the analysis. The curve is the analyser's own (`--plot`).
"""
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(__file__))
import targets  # noqa: E402

HEADER = "| level | name | idea | par | order matters | trap share | random median | dead (tempting) | route colours | mechanics |"
TARGETS_HEADING = "## Targets"
INTRO = """Written by `tools/levelgen/targets.py` from the analysis above (it exits non-zero while a target
fails). A mechanic's *first level* is the lowest-numbered regular level whose analysed mechanics
include it, where a player going up the path meets it (every mechanic the analyser names counts,
turning and rail too; secret levels are never first levels). The *later levels* are all the others,
secret levels included. *Levels 20 on* are the regular levels from 20 and every secret level.
Black hole counts either kind (bend or tint). A level the analyser could not analyse fails every
per-level target it falls under."""


def ideas(page):
    """level label -> (name, idea) from the page's current table."""
    out = {}
    for line in open(page, encoding="utf-8"):
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) >= 3 and re.match(r"^(\d+|secret \d+)$", cells[0]):
            out[cells[0]] = (cells[1], cells[2])
    return out


def label(level):
    return str(level) if level >= 1 else "secret %d" % -level


def table(analysis, known):
    lines = [HEADER, "|---|---|---|---|---|---|---|---|---|---|"]
    for a in analysis:
        name, idea = known.get(label(a["level"]), (a.get("name", ""), ""))
        if a.get("error"):
            lines.append("| %s | %s | %s | error: %s |" % (label(a["level"]), name, idea, a["error"]))
            continue
        mechanics = ", ".join(a["mechanics"])
        if a.get("introduces"):
            mechanics += " (**new: %s**)" % a["introduces"]
        dead = a["deadPieces"]
        lines.append("| %s | %s | %s | %s | %s | %.0f%% | %s%s | %d (%d) | %s | %s |" % (
            label(a["level"]), name, idea, a["par"], "yes" if a["orderMatters"] else "no", 100 * a["trapShare"],
            "%.0f" % a["randomMedian"], "" if a["complete"] else " (bound hit)", len(dead),
            sum(1 for d in dead if d["tempts"]), "yes" if a["routeColours"] else "no", mechanics))
    return lines


def rewrite(page_text, table_lines, targets_text):
    """The page with its table and its Targets section replaced (the first time, the section goes
    in after the table and its curve)."""
    lines = page_text.split("\n")
    start = lines.index(HEADER)
    end = start
    while end < len(lines) and lines[end].startswith("|"):
        end += 1
    lines[start:end] = table_lines
    section = [TARGETS_HEADING, "", INTRO, ""] + targets_text.rstrip("\n").split("\n")
    if TARGETS_HEADING in lines:
        at = lines.index(TARGETS_HEADING)
        stop = at + 1
        while stop < len(lines) and not lines[stop].startswith("## "):
            stop += 1
        lines[at:stop] = section + [""]
    else:
        # After the table and the curve below it, before the next section.
        after = start + len(table_lines)
        while after < len(lines) and not lines[after].startswith("## "):
            after += 1
        lines[after:after] = section + [""]
    return "\n".join(lines)


def main(argv):
    args = [a for a in argv if a != "--write"]
    analysis = targets.load(args[0])
    page = args[1] if len(args) > 1 else None
    known = ideas(page) if page else {}
    rows = table(analysis, known)
    if "--write" not in argv:
        print("\n".join(rows))
        return 0
    if not page:
        sys.stderr.write("table.py: --write needs the page to write\n")
        return 2
    targets_text, _ = targets.markdown(analysis)
    text = rewrite(open(page, encoding="utf-8").read(), rows, targets_text)
    with open(page, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
