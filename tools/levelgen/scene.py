"""Writes a Halflight level scene from a compact description of its board.

A level is a dict: {"index": 23, "size": "_5x9", "tip": "...", "elements": [...]} where each
element is a dict with a "kind" (caster, mirror, prism, lamp, wall, hole, platform, blob, machine,
receiver, gate) and the fields below. A mirror or prism turns through "options" (from "turn"), slides along a
"rail" (from "at"), or moves freely over the cells of a "free" rectangle given by two opposite
corners. A prism faces "face" (or turns through "options") and, like a mirror, may ride a rail or
move freely. A lamp wants the colour "want" (a colour value, see NEUTRAL; left out, it wants none
in particular); a blob wants "color", a mix (1 yellow, 3 cyan, 5 magenta) as readily as a pure
hue, from "count" lamps. A steam machine faces "dir" (or turns through "options"), may slide along
a "rail", and starts in "color" (6, none, unless given) until a beam reaches its front; its steam
stands a cell ahead. A receiver "want"s a colour and opens the "gates" it names (walls that stand
closed until it matches, and close again when it stops). A switched wall ("switch": on
or off at the start) may list "doors": other switched walls that its tap flips as well; such a
door names its switch in "by" and has no button of its own. The scene written is the same shape as a hand-made level: Boot, LevelShell, the board
panel, the elements, the tip, then the LevelManager; run `halflight-cli solve N --hints --write`
afterwards to give it its hint.
"""
import json

BOARD = {"_4x7": [4.4, 7.4], "_5x9": [5.4, 9.4], "_6x11": [6.4, 11.4]}
ANGLE = {(1, 0): 0, (1, 1): 45, (0, 1): 90, (-1, 1): 135, (-1, 0): 180, (-1, -1): 225, (0, -1): 270, (1, -1): 315}
# Colour values (content/data/colours.json): 0 red, 1 yellow, 2 green, 3 cyan, 4 blue, 5 magenta,
# 6 white, the neutral that a lamp wanting no colour in particular asks for.
NEUTRAL = 6
BLOB_COLOURS = [[1.0, 0.2, 0.22], [1.0, 0.86, 0.18], [0.22, 1.0, 0.38], [0.16, 0.92, 1.0], [0.26, 0.42, 1.0],
                [1.0, 0.26, 0.92], [0.9, 0.91, 0.95], [0.9, 0.91, 0.95]]


def num(v):
    return int(v) if float(v).is_integer() else v


def pos(p):
    return [num(p[0]), num(p[1])]


def angle(d):
    return ANGLE[tuple(d)]


def rail(name, target, positions, current):
    return {"controlledObject": target, "possiblePositions": [pos(p) for p in positions], "currentPosition": current,
            "visualize": True, "MoveIcon": "$RailMoveIcon", "JointPoint": "$RailJoint", "LinkingLine": "$RailLine",
            "Constraints": "$RailEnd", "MoveIconPlace": "@%s/icon" % name}


def button(name, controller, method):
    return {"BoxCollider2D": {"size": [0.9, 0.9]},
            "Button": {"OnClick": [{"target": "@%s:%s" % (name, controller), "method": method}]}}


def drawn(kind, d):
    """The picture's angle for facing `d`: a prism's triangle is drawn with its facing face down
    at angle 0, so it turns a quarter further than a mirror's line or a machine's nozzle."""
    return (angle(d) + (90 if kind == "prism" else 0)) % 360


def turns(name, target, options, current, kind=None):
    return {"controlledObject": target,
            "possibleRotations": [{"rotation": [0, 0, drawn(kind, o)], "directionalVector": list(o)} for o in options],
            "currentRotation": current, "Visualize": True, "RotationLimitsVizualizer": "$RotationArc",
            "RotationLimitsVizualizerPlace": "@%s-arc" % name}


def free_move(name, target, frame):
    """A free-move controller over the rectangle of cells between two opposite corners."""
    (x0, y0), (x1, y1) = frame
    return {"corners": [pos((x0, y0)), pos((x1, y1)), pos((x0, y1)), pos((x1, y0))], "deltaMove": 1,
            "controlledObject": target, "visualize": True, "MoveIcon": "$FreeMoveIcon", "CornerPoint": "$FreeMoveCorner",
            "DeltaPoint": "$FreeMoveDot", "EdgePoint": "$FreeMoveEdge", "MoveIconPlace": "@%s/icon" % name,
            "DragHandlePrefab": "$FreeMoveHandle"}


PLATFORM_CELLS = ("left", "right")


def platform(e):
    """A platform: a wall centre and two wall cells (`cells`, offsets from the centre, by default
    one either side) moved together on a "rail" (from "at"), inside a "free" frame, or turned round
    the centre through "options" facings. A turning platform starts at its first facing, drawn
    unturned, so its cells stand where `cells` puts them; it turns by quarter turns."""
    n = e["name"]
    if e.get("turn", 0):
        raise ValueError("platform %s: a turning platform starts at its first facing" % n)
    offsets = [tuple(c) for c in e.get("cells", [(-1, 0), (1, 0)])]
    p = e["rail"][e.get("at", 0)] if "rail" in e else e["pos"]
    o = {"name": n, "template": "Platform", "position": pos(p)}
    points = ["@%s/%s:PlatformPoint" % (n, c) for c in PLATFORM_CELLS]
    if offsets != [(-1, 0), (1, 0)]:
        children = {c: {"position": pos(off)} for c, off in zip(PLATFORM_CELLS, offsets)}
        if all(off[0] == 0 for off in offsets):
            children["bar"] = {"rotation": 90}
        o["children"] = children
    upright = all(off[0] == 0 for off in offsets)
    collider = {"BoxCollider2D": {"size": [0.9, 2.9] if upright else [2.9, 0.9]}}
    out = []
    if "rail" in e:
        o["components"] = dict(collider, **button(n, "PositionController", "Move"))
        r = rail(n, "@%s:SolidObstacle" % n, e["rail"], e.get("at", 0))
        r["ObjectsToUpdate"] = points
        o["components"]["PositionController"] = r
        o["addChildren"] = [{"name": "icon", "position": [0.32, 0.32, -0.1]}]
    elif "free" in e:
        f = free_move(n, "@%s:SolidObstacle" % n, e["free"])
        f["ObjectsToUpdate"] = points
        o["components"] = {"FreeMoveController": f}
        o["addChildren"] = [{"name": "icon", "position": [0.32, 0.32, -0.1]}]
    elif len(e.get("options", [])) > 1:
        options = e["options"]
        out.append({"name": n + "-arc", "position": pos(p) + [0.1]})
        o["rotation"] = 0
        o["components"] = {"SolidObstacle": {"Rotation": list(options[0])}, "BoxCollider2D": {"size": [0.9, 0.9]}}
        o["components"].update(button(n, "RotationController", "Rotate"))
        r = turns(n, "@%s:SolidObstacle" % n, options, 0)
        # Rotations count from the first facing, which is drawn unturned.
        first = angle(options[0])
        for rot in r["possibleRotations"]:
            rot["rotation"] = [0, 0, rot["rotation"][2] - first]
        o["components"]["RotationController"] = r
    out.append(o)
    return out


def element(e):
    """The scene objects of one element (an arc marker comes before a turning element)."""
    k, n = e["kind"], e["name"]
    out = []
    if k == "caster":
        p = e["rail"][e.get("at", 0)] if "rail" in e else e["pos"]
        o = {"name": n, "template": "Caster", "position": pos(p), "rotation": angle(e["dir"]),
             "components": {"ColoredObject": {"defaultColor": e["color"] if "picker" not in e else e["picker"][e.get("pick", 0)]},
                            "LaserCaster": {"Rotation": list(e["dir"])}}}
        if "picker" in e:
            o["components"].update(button(n, "ColorController", "ChangeColor"))
            o["components"]["ColorController"] = {
                "affectedObject": "@%s:ColoredObject" % n, "possibleColors": [{"color": c} for c in e["picker"]],
                "Vizualize": True, "ColorVizualization": "$ColourSwatch", "VizualizationAnchor": "@" + n,
                "maxVizualizationRadius": 0.75}
            if e.get("pick", 0):
                o["components"]["ColorController"]["currentColorIndex"] = e["pick"]
        elif "rail" in e:
            o["components"].update(button(n, "PositionController", "Move"))
            o["components"]["PositionController"] = rail(n, "@%s:LaserCaster" % n, e["rail"], e.get("at", 0))
            o["addChildren"] = [{"name": "icon", "position": [0.32, 0.32, -0.1]}]
        out.append(o)
    elif k in ("mirror", "prism"):
        template, comp = ("Mirror", "Mirror") if k == "mirror" else ("Prism", "Prism")
        options = e.get("options", [e.get("line", e.get("face"))])
        cur = e.get("turn", 0)
        d = options[cur]
        p = e["rail"][e.get("at", 0)] if "rail" in e else e["pos"]
        o = {"name": n, "template": template, "position": pos(p), "rotation": drawn(k, d),
             "components": {comp: {"Rotation": list(d)}}}
        if "free" in e:
            o["components"]["FreeMoveController"] = free_move(n, "@%s:%s" % (n, comp), e["free"])
            o["addChildren"] = [{"name": "icon", "position": [0.32, 0.32, -0.1]}]
        elif len(options) > 1:
            out.append({"name": n + "-arc", "position": pos(p) + [0.1]})
            o["components"].update(button(n, "RotationController", "Rotate"))
            o["components"]["RotationController"] = turns(n, "@%s:%s" % (n, comp), options, cur, k)
        elif "rail" in e:
            o["components"].update(button(n, "PositionController", "Move"))
            o["components"]["PositionController"] = rail(n, "@%s:%s" % (n, comp), e["rail"], e.get("at", 0))
            o["addChildren"] = [{"name": "icon", "position": [0.32, 0.32, -0.1]}]
        out.append(o)
    elif k == "lamp":
        p = e["rail"][e.get("at", 0)] if "rail" in e else e["pos"]
        o = {"name": n, "template": "Lamp", "tag": "Lamp", "position": pos(p), "rotation": angle(e["dir"]),
             "components": {"Lamp": {"Rotation": list(e["dir"]), "RequiredColor": e.get("want", NEUTRAL)}}}
        if "rail" in e:
            o["components"].update(button(n, "PositionController", "Move"))
            o["components"]["PositionController"] = rail(n, "@%s:Lamp" % n, e["rail"], e.get("at", 0))
            o["addChildren"] = [{"name": "icon", "position": [0.32, 0.32, -0.1]}]
        out.append(o)
    elif k == "wall":
        o = {"name": n, "template": "Wall", "position": pos(e["pos"]), "components": {"SolidObstacle": {}}}
        # A switched wall starts on (True) or off (False).
        if "switch" in e:
            if "by" not in e:
                o["components"].update(button(n, "ActiveStateController", "Toggle"))
                # A switch with "doors" flips those walls too, each from its own state.
                for door in e.get("doors", []):
                    o["components"]["Button"]["OnClick"].append(
                        {"target": "@%s:ActiveStateController" % door, "method": "Toggle"})
            o["components"]["ActiveStateController"] = {
                "controlledObject": "@%s:SolidObstacle" % n, "currentState": bool(e["switch"]), "fadingObjects": ["@" + n],
                "FadeTo": 0.2, "Vizualize": True, "VizualizationSwitch": "$SwitchIndicator"}
            if "by" in e:
                # A door has no button: no power sign, so that it does not look like a switch.
                o["components"]["ActiveStateController"]["Vizualize"] = False
        out.append(o)
    elif k == "hole":
        # A hole standing still tints what it bends with what it swallows; one on a rail or in a
        # free-move frame carries its four bending points along.
        p = e["rail"][e.get("at", 0)] if "rail" in e else e["pos"]
        o = {"name": n, "template": "BlackHole", "position": pos(p)}
        points = ["@%s/%s:BlackHolePoint" % (n, s) for s in ("left", "right", "up", "down")]
        if "rail" in e:
            o["components"] = button(n, "PositionController", "Move")
            r = rail(n, "@%s:BlackHole" % n, e["rail"], e.get("at", 0))
            r["ObjectsToUpdate"] = points
            o["components"]["PositionController"] = r
            o["addChildren"] = [{"name": "icon", "position": [0.32, 0.32, -0.1]}]
        elif "free" in e:
            f = free_move(n, "@%s:BlackHole" % n, e["free"])
            f["ObjectsToUpdate"] = points
            o["components"] = {"FreeMoveController": f}
            o["addChildren"] = [{"name": "icon", "position": [0.32, 0.32, -0.1]}]
        out.append(o)
    elif k == "machine":
        options = e.get("options", [e.get("dir")])
        cur = e.get("turn", 0)
        d = options[cur]
        p = e["rail"][e.get("at", 0)] if "rail" in e else e["pos"]
        o = {"name": n, "template": "SteamMachine", "position": pos(p), "rotation": angle(d),
             "components": {"SteamMachine": {"Rotation": list(d)}}}
        if "color" in e:
            o["components"]["ColoredObject"] = {"defaultColor": e["color"]}
        if len(options) > 1:
            out.append({"name": n + "-arc", "position": pos(p) + [0.1]})
            o["components"].update(button(n, "RotationController", "Rotate"))
            o["components"]["RotationController"] = turns(n, "@%s:SteamMachine" % n, options, cur)
        elif "rail" in e:
            o["components"].update(button(n, "PositionController", "Move"))
            o["components"]["PositionController"] = rail(n, "@%s:SteamMachine" % n, e["rail"], e.get("at", 0))
            o["addChildren"] = [{"name": "icon", "position": [0.32, 0.32, -0.1]}]
        out.append(o)
    elif k == "receiver":
        toggles = [{"target": "@%s:ActiveStateController" % g, "method": "Toggle"} for g in e.get("gates", [])]
        out.append({"name": n, "template": "Receiver", "position": pos(e["pos"]), "components": {
            "ColoredLaserReceiver": {"requiredColor": e["want"], "OnMatch": toggles, "OnUnMatch": toggles}}})
    elif k == "gate":
        # Closed until its receiver matches; the receiver toggles it on both edges of its match.
        out.append({"name": n, "template": "Wall", "position": pos(e["pos"]), "components": {
            "SolidObstacle": {}, "ActiveStateController": {
                "controlledObject": "@%s:SolidObstacle" % n, "currentState": True, "fadingObjects": ["@" + n],
                "FadeTo": 0.2, "Vizualize": True, "VizualizationSwitch": "$GateIndicator"}}})
    elif k == "platform":
        out += platform(e)
    elif k == "blob":
        c = e["color"]
        out.append({"name": n, "position": pos(e["pos"]), "components": [
            {"type": "ColoredObject", "spRenderer": ["@%s/happy:SpriteRenderer" % n, "@%s/sad:SpriteRenderer" % n],
             "Colors": [{"baseColor": rgb + [1], "emmisionColor": rgb + [1]} for rgb in BLOB_COLOURS],
             "defaultColor": c, "currentColorValue": c},
            {"type": "Blob", "HappySprite": "@%s/happy:SpriteRenderer" % n, "SadSprite": "@%s/sad:SpriteRenderer" % n,
             "myColorController": "@%s:ColoredObject" % n, "requiredLightsQuantity": e.get("count", 1)}],
            "children": [{"name": mood, "components": [{"type": "SpriteRenderer", "sprite": sprite, "size": [1.0, 1.0],
                                                        "sortingOrder": 4}]}
                         for mood, sprite in (("happy", "BlobHappy"), ("sad", "BlobSad"))]})
    else:
        raise ValueError("unknown kind " + k)
    return out


def tip(text):
    return {"name": "tip", "components": [{"type": "Canvas", "scaleMode": "FitInside", "sortingOrder": 5}], "children": [
        {"name": "Text", "components": [
            # The gap between the Restart and Settings buttons; the label keeps itself readable
            # (ScreenTextSize), growing upward on a small window.
            {"type": "UiRect", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
             "anchoredPosition": [45, 35], "size": [330, 120]},
            {"type": "Text", "text": text, "fontSize": 28, "color": [0.78, 0.84, 1.0, 0.85]},
            {"type": "ScreenTextSize"}]}]}


def scene(level):
    objects = [{"name": "Boot", "template": "Boot"},
               {"name": "LevelShell", "template": "LevelShell",
                "children": {"Managers": {"components": {"ObstacleContainer": {"BorderObject": "$BorderWall"}}}}},
               {"name": "board", "position": [0, 0, 1], "components": [
                   {"type": "SpriteRenderer", "sprite": "Panel", "size": BOARD[level["size"]], "sortingOrder": -10,
                    "color": [0.06, 0.08, 0.16, 1]}]}]
    blobs = []
    for e in level["elements"]:
        objects += element(e)
        if e["kind"] == "blob":
            blobs.append("@%s:Blob" % e["name"])
    if level.get("tip"):
        objects.append(tip(level["tip"]))
    objects.append({"name": "LevelManager", "components": [
        {"type": "LevelManager", "RealtimeTasksParent": "@LevelShell/Interface/Hud/Missions",
         "levels": [{"levelIndex": level["index"], "levelDimensions": level["size"], "winConditions": blobs}]}]})
    return json.dumps({"objects": objects}, indent=1) + "\n"
