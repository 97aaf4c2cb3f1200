#!/usr/bin/env python3
"""Checks that a module's areas include each other in one order only.

A module root holds `layers.txt`: one layer per line, the bottom layer first,
`#` starting a comment. Several areas on one line form one layer and may not
include each other; an area may include only areas of lower lines (and
itself). A line `outside: A B ...` names folders that stand outside the order
(tests, build fragments): their includes are not checked and nobody checks
what includes them either, because shipped code cannot reach them.

An area is a top-level folder of the root. An include `"X/..."` belongs to
area X when X is one of those folders. When the root's folders are modules
with `Public/` headers (the engine stand-in), an include belongs instead to the
module whose `Public/` holds the named file.

Every arrow that runs against the order is printed as
`path:line: Area -> Other (why)` and the exit status is 1; an area that is
neither placed in the order nor named outside it is an error too, so a new
folder cannot slip past the check.
"""

from __future__ import annotations

import os
import re
import sys
from dataclasses import dataclass, field

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


@dataclass
class Order:
    rank: dict[str, int] = field(default_factory=dict)
    outside: set[str] = field(default_factory=set)


class LayersError(Exception):
    pass


def read_order(path: str) -> Order:
    order = Order()
    level = 0
    with open(path, encoding="utf-8") as text:
        for number, raw in enumerate(text, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            if line.startswith("outside:"):
                order.outside.update(line[len("outside:"):].split())
                continue
            for area in line.split():
                if area in order.rank or area in order.outside:
                    raise LayersError(f"{path}:{number}: {area} is placed twice")
                order.rank[area] = level
            level += 1
    return order


def top_folders(root: str) -> list[str]:
    return sorted(
        name for name in os.listdir(root)
        if os.path.isdir(os.path.join(root, name)) and not name.startswith(".")
    )


def source_files(folder: str):
    for base, dirs, files in os.walk(folder):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(base, name)


class Resolver:
    """Maps the text of an include to the area that holds the file."""

    def __init__(self, root: str, folders: list[str]):
        self.root = root
        self.folders = set(folders)
        self.modules = any(os.path.isdir(os.path.join(root, f, "Public")) for f in folders)
        self.public: dict[str, str] = {}
        if self.modules:
            for folder in folders:
                public = os.path.join(root, folder, "Public")
                for path in source_files(public):
                    relative = os.path.relpath(path, public).replace(os.sep, "/")
                    # The first module listed wins; two modules exporting one
                    # header name would already confuse the compiler.
                    self.public.setdefault(relative, folder)

    def area_of(self, included: str) -> str | None:
        if self.modules:
            return self.public.get(included)
        head = included.split("/", 1)[0]
        # Only a file the area holds: an engine header may live in a folder
        # of the same name on another include path ("Camera/CameraActor.h"
        # beside the game's own Camera area).
        if "/" in included and head in self.folders and os.path.isfile(os.path.join(self.root, included)):
            return head
        return None


def check(root: str) -> list[str]:
    order = read_order(os.path.join(root, "layers.txt"))
    folders = top_folders(root)
    resolver = Resolver(root, folders)
    problems: list[str] = []
    for folder in folders:
        if folder in order.outside:
            continue
        if folder not in order.rank:
            if any(True for _ in source_files(os.path.join(root, folder))):
                problems.append(f"{root}/{folder}: {folder} is not placed in layers.txt")
            continue
        for path in source_files(os.path.join(root, folder)):
            with open(path, encoding="utf-8", errors="replace") as text:
                for number, line in enumerate(text, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    other = resolver.area_of(match.group(1))
                    if other is None or other == folder:
                        continue
                    where = f"{os.path.relpath(path)}:{number}: {folder} -> {other}"
                    if other in order.outside:
                        problems.append(f"{where} (shipped code includes {other}, which stands outside the order)")
                    elif other not in order.rank:
                        problems.append(f"{where} ({other} is not placed in layers.txt)")
                    elif order.rank[other] == order.rank[folder]:
                        problems.append(f"{where} (both sit in one layer)")
                    elif order.rank[other] > order.rank[folder]:
                        problems.append(f"{where} (runs up the order)")
    for area in order.rank:
        if area not in folders:
            problems.append(f"{root}/layers.txt: {area} is placed but no such folder exists")
    return problems


def main(argv: list[str]) -> int:
    if len(argv) < 2:
        print("usage: check_layers.py <module root> [<module root> ...]", file=sys.stderr)
        return 2
    failed = False
    for root in argv[1:]:
        root = root.rstrip("/")
        try:
            problems = check(root)
        except (OSError, LayersError) as error:
            print(f"layers: {error}", file=sys.stderr)
            return 2
        for problem in problems:
            print(problem)
        if problems:
            failed = True
            print(f"layers: {root}: {len(problems)} include(s) against the order")
        else:
            print(f"layers: {root}: every include follows the order")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
