#!/usr/bin/env python3
"""The editors' descriptions of the frei0r filter against the filter's own
parameter list (frei0r_print_parameters): Kdenlive's effect XML and
Shotcut's QML filter must name exactly the filter's parameters, each with its
type, default and range. A parameter renamed, added or changed in the filter
or in either description fails.
    frei0r_descriptions_test.py SOURCE BUILD"""
import json
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

source, build = sys.argv[1], sys.argv[2]
problems = []


def problem(text):
    problems.append(text)


def same(a, b):
    return abs(float(a) - float(b)) < 1e-9


listed = subprocess.run([build + "/bin/frei0r_print_parameters"], check=True, capture_output=True,
                        text=True).stdout.splitlines()
parameters = {p["name"]: p for p in map(json.loads, listed)}
if not parameters:
    problem("the filter lists no parameters")


# Kdenlive: one <parameter> per frei0r parameter, by name.
effect = ElementTree.parse(source + "/host/frei0r/kdenlive/frei0r_quorvantile.xml").getroot()
if effect.get("tag") != "frei0r.quorvantile" or effect.get("id") != "frei0r.quorvantile":
    problem("kdenlive: the effect is not frei0r.quorvantile")
kdenlive_types = {"string": {"url"}, "double": {"constant", "animated", "list"}, "bool": {"bool"}}
described = {}
for element in effect.findall("parameter"):
    described[element.get("name")] = element
for name in sorted(set(parameters) ^ set(described)):
    problem(f"kdenlive: parameter {name} is {'missing' if name in parameters else 'one the filter lacks'}")
for name in sorted(set(parameters) & set(described)):
    p, element = parameters[name], described[name]
    kind = element.get("type")
    if kind not in kdenlive_types[p["type"]]:
        problem(f"kdenlive: {name} is a {kind}, the filter's a {p['type']}")
        continue
    default = element.get("default")
    if p["type"] == "string":
        if default not in (None, p["default"]):
            problem(f"kdenlive: {name} defaults to {default!r}, the filter to {p['default']!r}")
        continue
    factor = float(element.get("factor", "1"))
    if default is None or not same(float(default) / factor, p["default"]):
        problem(f"kdenlive: {name} defaults to {default}/{factor}, the filter to {p['default']}")
    if kind == "list":
        choices = [float(v) for v in element.get("paramlist").split(";")]
        shown = element.findtext("paramlistdisplay", "").split(",")
        if len(shown) != len(choices):
            problem(f"kdenlive: {name} shows {len(shown)} names for {len(choices)} choices")
        for v in choices:
            if not p["minimum"] <= v / factor <= p["maximum"]:
                problem(f"kdenlive: {name} offers {v}, outside {p['minimum']} ... {p['maximum']}")
        if not any(same(v, float(default)) for v in choices):
            problem(f"kdenlive: {name}'s default is none of its choices")
    elif kind != "bool":
        if not same(factor, p["scale"]):
            problem(f"kdenlive: {name} is shown by a factor of {factor}, the filter's {p['scale']}")
        low, high = float(element.get("min")) / factor, float(element.get("max")) / factor
        if not (same(low, p["minimum"]) and same(high, p["maximum"])):
            problem(f"kdenlive: {name} ranges {low} ... {high}, the filter {p['minimum']} ... {p['maximum']}")


# Shotcut: meta.qml names the service; ui.qml holds the parameter table it
# sets and shows, and touches no other property.
folder = source + "/host/frei0r/shotcut/quorvantile/"
meta = open(folder + "meta.qml").read()
if not re.search(r'mlt_service:\s*"frei0r\.quorvantile"', meta):
    problem("shotcut: meta.qml does not name frei0r.quorvantile")
if not re.search(r'qml:\s*"ui\.qml"', meta):
    problem("shotcut: meta.qml does not name ui.qml")
ui = open(folder + "ui.qml").read()
table = re.search(r"readonly property var parameters: \((\{.*?\n    \})\)", ui, re.S)
if not table:
    problem("shotcut: ui.qml holds no parameter table")
    table = {}
else:
    table = json.loads(table.group(1))
for name in sorted(set(parameters) ^ set(table)):
    problem(f"shotcut: parameter {name} is {'missing' if name in parameters else 'one the filter lacks'}")
for name in sorted(set(parameters) & set(table)):
    p, entry = parameters[name], table[name]
    if entry.get("type") != p["type"]:
        problem(f"shotcut: {name} is a {entry.get('type')}, the filter's a {p['type']}")
        continue
    if p["type"] == "string":
        if entry.get("default") != p["default"]:
            problem(f"shotcut: {name} defaults to {entry.get('default')!r}, the filter to {p['default']!r}")
        continue
    if not same(entry.get("default"), p["default"]):
        problem(f"shotcut: {name} defaults to {entry.get('default')}, the filter to {p['default']}")
    if "choices" in entry:
        for v in entry["choices"]:
            if not p["minimum"] <= v <= p["maximum"]:
                problem(f"shotcut: {name} offers {v}, outside {p['minimum']} ... {p['maximum']}")
    elif p["type"] == "double":
        if not (same(entry.get("minimum"), p["minimum"]) and same(entry.get("maximum"), p["maximum"])
                and same(entry.get("scale"), p["scale"])):
            problem(f"shotcut: {name} ranges {entry.get('minimum')} ... {entry.get('maximum')} shown by "
                    f"{entry.get('scale')}, the filter {p['minimum']} ... {p['maximum']} by {p['scale']}")
used = set(re.findall(r"filter\.(?:set|get|getDouble)\('([^']*)'", ui))
for name in sorted(used - set(parameters)):
    problem(f"shotcut: ui.qml uses {name}, which the filter does not have")
for name in sorted(set(parameters) - used):
    problem(f"shotcut: ui.qml neither shows nor sets {name}")

for text in problems:
    print("frei0r_descriptions_test: " + text, file=sys.stderr)
if problems:
    sys.exit(1)
print(f"frei0r_descriptions_test: Kdenlive's and Shotcut's descriptions match the filter's "
      f"{len(parameters)} parameters")
