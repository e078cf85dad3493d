#!/usr/bin/env python3
# Holds the layer lines of ARCHITECTURE.md to the includes of the code: every layer that a
# layer's files include from is on its line, and nothing else is. A layer is a folder of the
# source tree (ui/quaverly.cpp stands for itself); a header belongs to the folder that holds it.
import os
import re
import sys

root = sys.argv[1]
text = open(os.path.join(root, "ARCHITECTURE.md"), encoding="utf-8").read()
block = re.search(r"```\n(ui/quaverly\.cpp.*?)```", text, re.S).group(1)

drawn = {}
layer = None
for line in block.splitlines():
    match = re.match(r"(\S+) -+> (.*)", line)
    if match:
        layer, targets = match.groups()
    else:
        targets = line.strip()
    drawn.setdefault(layer, set()).update(t.strip() for t in targets.split(",") if t.strip())

sources = {}
for layer in list(drawn) + sorted({t for targets in drawn.values() for t in targets}):
    path = os.path.join(root, layer)
    if os.path.isfile(path):
        sources[layer] = [path]
    elif os.path.isdir(path):
        sources[layer] = [os.path.join(path, name) for name in sorted(os.listdir(path))
                          if name.endswith((".cpp", ".h"))]
    else:
        sys.exit(f"ARCHITECTURE.md names {layer}, which is no file or folder")

home = {}
for layer, files in sources.items():
    for name in files:
        if name.endswith(".h"):
            home.setdefault(os.path.basename(name), layer)

found = {}
for layer, files in sources.items():
    for name in files:
        for header in re.findall(r'#include "([^"]+)"', open(name, encoding="utf-8").read()):
            target = home.get(os.path.basename(header))
            if target and target != layer:
                found.setdefault(layer, set()).add(target)

wrong = False
for layer in sorted(set(drawn) | set(found)):
    missing = found.get(layer, set()) - drawn.get(layer, set())
    extra = drawn.get(layer, set()) - found.get(layer, set())
    for target in sorted(missing):
        print(f"{layer} includes from {target}, which ARCHITECTURE.md does not draw")
        wrong = True
    for target in sorted(extra):
        print(f"ARCHITECTURE.md draws {layer} --> {target}, which no include has")
        wrong = True
sys.exit(1 if wrong else 0)
