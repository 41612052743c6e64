#!/usr/bin/python3
"""Checks every include below src/ against the layer table of cmake/Layers.cmake.

Usage: check-layers.py SRC FOLDER=USES,USES ...

A file of src/FOLDER may include headers of its own folder and of the folders its layer uses,
by their folder name ("catalog/MXCatalog.h") or, within its own folder, by the bare name. A path
with "..", an include of a folder the layer may not use, and a cycle of includes between files
each print a line naming the file and line; any of them makes the exit status 1.
"""

import os
import re
import sys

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
    graph = {}  # file (relative to src) -> [(line, included file)]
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
                            edges.append((number, target))
                        continue
                    other = included.split("/", 1)[0]
                    if other not in table:
                        continue  # not one of ours
                    if other != folder and other not in table[folder]:
                        uses = ", ".join(sorted(table[folder])) or "nothing of ours"
                        problems.append(f'{where}: {folder} may not include "{included}" '
                                        f'(its layer uses {uses})')
                        continue
                    edges.append((number, included))
    problems.extend(cycles(graph))
    return problems


def cycles(graph):
    """One line for each include cycle found by a depth-first walk."""
    found = []
    state = {}  # file -> 1 while on the walk's path, 2 when done
    path = []

    def walk(node):
        state[node] = 1
        path.append(node)
        for number, target in graph.get(node, []):
            if state.get(target) == 1:
                loop = path[path.index(target):] + [target]
                found.append(f"src/{node}:{number}: include cycle: " + " -> ".join(loop))
            elif target not in state:
                walk(target)
        path.pop()
        state[node] = 2

    for node in sorted(graph):
        if node not in state:
            walk(node)
    return found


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
