#!/usr/bin/env python3
"""Fails when a file in src/ includes a module above its own.

Each module may include only itself and the modules below it in STACK. Modules on the same
level (surface and workbook, ui and cli) do not include each other. The engines implement the
host interfaces and include only the modules in ENGINE_USES; only the wiring (app) includes an
engine: the results view and the front ends above it reach the engines through it.
"""
import pathlib
import re
import sys

# Lowest first; one entry per level.
STACK = [
    ["geometry"],
    ["hosts"],
    ["run"],
    ["model"],
    ["surface", "workbook"],
    ["bestfit"],
    ["hole"],
    ["app"],
    ["view"],
    ["ui", "cli"],
]
ENGINES = {"hosts/occt", "hosts/xlsx"}
ENGINE_USES = {"geometry", "hosts"}
ENGINE_USER = "app"  # the one module that includes an engine

LEVEL = {m: i for i, level in enumerate(STACK) for m in level}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def module_of(relative):
    parts = pathlib.PurePosixPath(relative).parts
    if len(parts) < 2:
        return None
    if parts[0] == "hosts" and len(parts) > 2 and f"hosts/{parts[1]}" in ENGINES:
        return f"hosts/{parts[1]}"
    return parts[0]


def allowed(source, target):
    if source == target:
        return True
    if source in ENGINES:
        return target in ENGINE_USES
    if target in ENGINES:
        return source == ENGINE_USER
    return LEVEL[target] < LEVEL[source]


def main():
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src")
    problems = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in {".h", ".cpp"}:
            continue
        relative = path.relative_to(src).as_posix()
        source = module_of(relative)
        if source not in LEVEL and source not in ENGINES:
            problems.append(f"{relative}: module '{source}' is not in the stack of {__file__}")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = module_of(match.group(1))
            if target is None or (target not in LEVEL and target not in ENGINES):
                continue  # a header of the same folder or of a library
            if not allowed(source, target):
                problems.append(f"{relative}:{number}: {source} includes {match.group(1)}")
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) against the module stack")
        return 1
    print("module stack: no upward include")
    return 0


if __name__ == "__main__":
    sys.exit(main())
