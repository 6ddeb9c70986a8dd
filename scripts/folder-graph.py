#!/usr/bin/env python3
"""Prints which source folder includes which (each #include, quoted or in angle brackets, resolved
the way the build resolves it) and fails when two folders include each other, directly or round a
longer loop. The floors' rules themselves are checked at every build (src/floor_check.cmake)."""
import pathlib, re, sys

src = pathlib.Path(__file__).resolve().parent.parent / "src"
roots = [src / r for r in ("1-console", "2-model", "3-flows")] + [src]
edges = {}
for f in sorted(src.rglob("*.[ch]pp")):
    here = f.parent.relative_to(src)
    for name in re.findall(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', f.read_text(), re.M):
        target = next((p.resolve() for p in [f.parent / name] + [r / name for r in roots]
                       if p.is_file()), None)
        if target and target.parent != f.parent and target.is_relative_to(src):
            edges.setdefault(str(here), set()).add(str(target.parent.relative_to(src)))

for folder in sorted(edges):
    print(f"{folder:20} -> {' '.join(sorted(edges[folder]))}")

def loop_from(start, node, seen):
    for nxt in edges.get(node, ()):
        if nxt == start:
            return seen + [nxt]
        if nxt not in seen:
            found = loop_from(start, nxt, seen + [nxt])
            if found:
                return found
    return None

loops = [l for f in edges if (l := loop_from(f, f, [f]))]
for l in loops:
    print("loop:", " -> ".join(l))
sys.exit(1 if loops else 0)
