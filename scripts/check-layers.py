#!/usr/bin/python3
"""Checks every include below src/ against the layer table of cmake/Layers.cmake.

Usage: check-layers.py SRC FOLDER=USES,USES ...

A file of src/FOLDER may include headers of its own folder and of the folders its layer uses,
by their folder name ("catalog/MXCatalog.h") or, within its own folder, by the bare name. A path
with "..", an include of a folder the layer may not use, a cycle of includes between files, and, in
the folders of UNIT_FOLDERS, a cycle between the units of the folder (a unit is a header with its
source: KaloLexer.h and KaloLexer.cpp) each print a line naming the file and line; any of them makes the exit status 1.
"""

import os
import re
import sys

# Folders whose units depend on each other one way only (KALO's phases: each knows only the ones
# before it).
UNIT_FOLDERS = {"kalo"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_table(arguments):
    table = {}
    for argument in arguments:
        folder, _, uses = argument.partition("=")
        table[folder] = set(filter(None, uses.split(",")))
    return table


def includes_of(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, match.group(1)


def check(src, table):
    problems = []
    graph = {}  # file (relative to src) -> [(file, line, included file)]
    for folder in sorted(table):
        root = os.path.join(src, folder)
        for directory, _, names in os.walk(root):
            for name in sorted(names):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(directory, name)
                relative = os.path.relpath(path, src)
                edges = graph.setdefault(relative, [])
                for number, included in includes_of(path):
                    where = f"src/{relative}:{number}"
                    if ".." in included.split("/"):
                        problems.append(f'{where}: "{included}" climbs out of its folder; '
                                        f'name the folder instead')
                        continue
                    if "/" not in included:
                        target = os.path.join(os.path.dirname(relative), included)
                        if os.path.exists(os.path.join(src, target)):
                            edges.append((relative, number, target))
                        continue
                    other = included.split("/", 1)[0]
                    if other not in table:
                        continue  # not one of ours
                    if other != folder and other not in table[folder]:
                        uses = ", ".join(sorted(table[folder])) or "nothing of ours"
                        problems.append(f'{where}: {folder} may not include "{included}" '
                                        f'(its layer uses {uses})')
                        continue
                    edges.append((relative, number, included))
    problems.extend(cycles(graph, "include cycle"))
    problems.extend(unit_cycles(graph))
    return problems


def cycles(graph, what):
    """One line for each cycle found by a depth-first walk of `graph`, which maps a node to its
    edges (file, line, node), each line naming the include that closes the cycle."""
    found = []
    state = {}  # node -> 1 while on the walk's path, 2 when done
    path = []

    def walk(node):
        state[node] = 1
        path.append(node)
        for file, number, target in sorted(graph.get(node, [])):
            if state.get(target) == 1:
                loop = path[path.index(target):] + [target]
                found.append(f"src/{file}:{number}: {what}: " + " -> ".join(loop))
            elif target not in state:
                walk(target)
        path.pop()
        state[node] = 2

    for node in sorted(graph):
        if node not in state:
            walk(node)
    return found


def unit_of(path):
    return os.path.splitext(path)[0]


def unit_cycles(graph):
    """One line for each cycle between units of one folder: a.cpp including b.h while b.cpp
    includes a.h binds the two as tightly as a cycle of headers, though it compiles."""
    units = {}  # unit -> [(file, line, included unit)]
    for node, edges in graph.items():
        unit = unit_of(node)
        mine = units.setdefault(unit, [])
        for _, number, target in edges:
            other = unit_of(target)
            if (other != unit and os.path.dirname(other) == os.path.dirname(unit) and
                    unit.split("/", 1)[0] in UNIT_FOLDERS):
                mine.append((node, number, other))
    return cycles(units, "include cycle between units")


def main():
    if len(sys.argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    src, table = sys.argv[1], read_table(sys.argv[2:])
    problems = check(src, table)
    for line in problems:
        print(line)
    if problems:
        return 1
    print(f"Layers: every include of {len(table)} folders stays within its layer, "
          f"and no includes form a cycle.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
