"""Prints the catalogue table of docs/levels.md from the analyser's figures.

    build/app/cli/halflight-cli analyze --all --json --plot docs/levels-curve.png > /tmp/analysis.json
    python3 tools/levelgen/table.py /tmp/analysis.json docs/levels.md

The idea of each level is kept from the table already in the page (its "idea" column); the rest
comes from the analysis.
"""
import json
import re
import sys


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


def main():
    analysis = json.load(open(sys.argv[1], encoding="utf-8"))
    known = ideas(sys.argv[2]) if len(sys.argv) > 2 else {}
    print("| level | name | idea | par | order matters | trap share | random median | dead (tempting) | route colours | mechanics |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    for a in analysis:
        name, idea = known.get(label(a["level"]), (a.get("name", ""), ""))
        if a.get("error"):
            print("| %s | %s | %s | error: %s |" % (label(a["level"]), name, idea, a["error"]))
            continue
        mechanics = ", ".join(a["mechanics"])
        if a.get("introduces"):
            mechanics += " (**new: %s**)" % a["introduces"]
        dead = a["deadPieces"]
        print("| %s | %s | %s | %s | %s | %.0f%% | %s%s | %d (%d) | %s | %s |" % (
            label(a["level"]), name, idea, a["par"], "yes" if a["orderMatters"] else "no", 100 * a["trapShare"],
            "%.0f" % a["randomMedian"], "" if a["complete"] else " (bound hit)", len(dead),
            sum(1 for d in dead if d["tempts"]), "yes" if a["routeColours"] else "no", mechanics))


if __name__ == "__main__":
    main()
