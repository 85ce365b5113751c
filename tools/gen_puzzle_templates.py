#!/usr/bin/env python3
"""Writes the square layer templates the puzzle builder stacks:

    assets/puzzles/even_even_layers.json   sizes 6 and 8
    assets/puzzles/odd_odd_layers.json     sizes 5 and 7

Each size gets symmetric shapes from several families (full, frames, diamonds, crosses, checkers,
dots, stripes, windows, rounds...), in variants that add or drop one symmetric orbit of cells
(the centre, the corners, the edge middles) so that every remainder of the tile count mod 3 is
covered several times over.

Neighbour lists ("alternateIndices") name the templates of the other asset that sit well on this one:
every upper tile rests on at least one tile below, and the upper layer is mostly carried. Layers are
centred on the board, so two stacked templates always meet half a cell apart and each upper cell
lies over four lower cells; the support measure counts how many of those four hold tiles, relative
to what a completely filled lower layer would give.

Run from the repository root:  python3 tools/gen_puzzle_templates.py
"""
import json
import os
from fractions import Fraction as F

SIZES = (5, 6, 7, 8)
PER_REMAINDER = 5          # templates per size and remainder
MIN_TILES = 9
MAX_NEIGHBOURS = 6         # per size of the next layer


def centred(n):
    """(x, y, u, v) with u, v measured from the layer centre (halves on even sizes)."""
    c = F(n - 1, 2)
    for x in range(n):
        for y in range(n):
            yield x, y, x - c, y - c


def shape(n, keep):
    return frozenset((x, y) for x, y, u, v in centred(n) if keep(abs(u), abs(v), x, y))


def on_lattice(a, n):
    """Every second row/column counted from the outside in, so the pattern is mirror symmetric."""
    R = F(n - 1, 2)
    return (R - a) % 2 == 0


def families(n):
    R = F(n - 1, 2)
    D = R if n % 2 else R + F(1, 2)          # largest |u|+|v| a diamond reaches
    arm = F(1, 2) if n % 2 == 0 else (F(1) if n >= 7 else F(0))
    ring = lambda a, b, k: max(a, b) == R - k
    # Listed in the order the picker prefers them, so every remainder draws on varied families.
    fam = {
        "full": shape(n, lambda a, b, x, y: True),
        "frame": shape(n, lambda a, b, x, y: ring(a, b, 0)),
        "diamond": shape(n, lambda a, b, x, y: a + b <= D),
        "plus": shape(n, lambda a, b, x, y: a <= arm or b <= arm),
        "checker": shape(n, lambda a, b, x, y: (x + y) % 2 == 0),
        "double frame": shape(n, lambda a, b, x, y: ring(a, b, 0) or ring(a, b, 2)),
        "window": shape(n, lambda a, b, x, y: ring(a, b, 0) or a <= arm or b <= arm),
        "saltire": shape(n, lambda a, b, x, y: a == b),
        "dots": shape(n, lambda a, b, x, y: on_lattice(a, n) and on_lattice(b, n)),
        "round": shape(n, lambda a, b, x, y: a * a + b * b <= (R + F(1, 4)) ** 2),
        "octagon": shape(n, lambda a, b, x, y: a + b <= R + R / 2),
        "thick frame": shape(n, lambda a, b, x, y: max(a, b) >= R - 1),
        "hollow diamond": shape(n, lambda a, b, x, y: D - 1 <= a + b <= D),
        "corners": shape(n, lambda a, b, x, y: min(a, b) >= R - (n // 3 - 1) or max(a, b) <= arm),
        "star": shape(n, lambda a, b, x, y: a + b <= R or a <= arm or b <= arm),
        "grid": shape(n, lambda a, b, x, y: on_lattice(a, n) or on_lattice(b, n)),
        "rows": shape(n, lambda a, b, x, y: on_lattice(b, n)),
        "H": shape(n, lambda a, b, x, y: a >= R - (1 if n >= 7 else 0) or b <= arm),
    }
    if n % 2 == 1:
        fam["checker inverse"] = shape(n, lambda a, b, x, y: (x + y) % 2 == 1)
    return fam


def orbits(n):
    """Symmetric groups of cells whose toggling shifts the tile count mod 3."""
    c0, c1 = (n - 1) // 2, n // 2
    centre = {(x, y) for x in (c0, c1) for y in (c0, c1)}
    corners = {(0, 0), (n - 1, 0), (0, n - 1), (n - 1, n - 1)}
    middles = {(x, y) for x in (c0, c1) for y in (0, n - 1)} | {(y, x) for x in (c0, c1) for y in (0, n - 1)}
    return [("centre", frozenset(centre)), ("corners", frozenset(corners)), ("edge middles", frozenset(middles))]


def symmetry(n, cells):
    rows = all((x, n - 1 - y) in cells for x, y in cells)
    cols = all((n - 1 - x, y) in cells for x, y in cells)
    turn = all((n - 1 - x, n - 1 - y) in cells for x, y in cells)
    if rows and cols:
        return 3  # Dual
    if turn:
        return 2  # Radial
    if cols:
        return 1  # Horizontal
    if rows:
        return 0  # Vertical
    raise ValueError("asymmetric template")


def variants(n):
    """(name, cells) for every family and every single orbit toggle, unmodified shapes first."""
    out = []
    for name, cells in families(n).items():
        out.append((name, name, cells))
    for name, cells in families(n).items():
        for oname, orbit in orbits(n):
            if orbit <= cells:
                out.append((name, f"{name} without {oname}", cells - orbit))
            elif not (orbit & cells):
                out.append((name, f"{name} with {oname}", cells | orbit))
    return out


def pick(n):
    chosen, seen_shapes = [], set()
    for rem in range(3):
        families_used = set()
        for family, name, cells in variants(n):
            if len(cells) % 3 != rem or len(cells) < MIN_TILES or cells in seen_shapes or family in families_used:
                continue
            chosen.append((name, cells))
            seen_shapes.add(cells)
            families_used.add(family)
            if len(families_used) == PER_REMAINDER:
                break
        assert len(families_used) == PER_REMAINDER, (n, rem)
    return chosen


def stack_pairs():
    """(lower size, upper size) pairs the builder can produce, by walking its size rules."""
    pairs = set()

    def walk(base, z, E, O, prev, depth):
        if z == depth:
            return
        size = O if z % 2 else E
        if prev is not None:
            pairs.add((prev, size))
        if z % 2:
            walk(base, z + 1, E, size, size, depth)
        else:
            ef, of = (5, 6) if base % 2 else (6, 5)
            walk(base, z + 1, max(size - 2, ef), max(O - 2, of), size, depth)  # shrink
            walk(base, z + 1, size, O, size, depth)                            # no shrink

    for base in (6, 7, 8):
        walk(base, 0, base, base - 1, None, 5)
    return pairs


def centre_coords(n, cells):
    c = F(n - 1, 2)
    return {(x - c, y - c) for x, y in cells}


def support(lower_n, lower, upper_n, upper):
    """(fraction of the support a full lower layer would give, tiles resting on nothing)."""
    lo = centre_coords(lower_n, lower)
    lo_full = centre_coords(lower_n, {(x, y) for x in range(lower_n) for y in range(lower_n)})
    got = full = bare = 0
    for u, v in centre_coords(upper_n, upper):
        under = [(u + dx, v + dy) for dx in (F(-1, 2), F(1, 2)) for dy in (F(-1, 2), F(1, 2))]
        s = sum(p in lo for p in under)
        got += s
        full += sum(p in lo_full for p in under)
        bare += s == 0
    return F(got, full), bare


def neighbours(lower_index, lower_n, lower, uppers, pairs):
    """Indices into the other asset of the templates that sit well on this one."""
    keep = set()
    for upper_n in sorted({n for n, _, _ in uppers}):
        if (lower_n, upper_n) not in pairs:
            continue
        scored = []
        for i, (n, _, cells) in enumerate(uppers):
            if n != upper_n:
                continue
            frac, bare = support(lower_n, lower, upper_n, cells)
            # Ties rotate with the lower template's index, so equally good neighbours are spread out.
            scored.append((bare == 0, frac, -((i + 7 * lower_index) % len(uppers)), i, len(cells) % 3,
                           F(bare, len(cells))))
        scored.sort(reverse=True)
        good = [s for s in scored if s[0] and s[1] >= F(1, 2)]
        keep |= {s[3] for s in good[:MAX_NEIGHBOURS]}
        # Every remainder stays reachable among the neighbours, so the last layer can still pick one.
        for rem in range(3):
            if not any(s[3] in keep for s in scored if s[4] == rem):
                # Nothing of this remainder rests fully on it: the one leaving the fewest tiles bare.
                best = sorted((s for s in scored if s[4] == rem), key=lambda s: (s[5], -s[1]))
                if best:
                    keep.add(best[0][3])
    return sorted(keep)


def layer_json(n, cells, extra):
    tiles = sorted(cells, key=lambda t: (t[1], t[0]))  # row by row, as a designer reads a grid
    return {"width": n, "height": n, "tiles": [list(t) for t in tiles], **extra}


def dump(doc):
    """One template per line block: readable diffs, tiles on one line."""
    lines = ["{"]
    for key in ("layers", "smartLayers"):
        lines.append(f'  "{key}": [')
        items = doc[key]
        for k, item in enumerate(items):
            body = ", ".join(f'"{name}": {json.dumps(val, separators=(", ", ": ") if name != "tiles" else (",", ":"))}'
                             for name, val in item.items())
            lines.append("    {" + body + "}" + ("," if k + 1 < len(items) else ""))
        lines.append("  ]" + ("," if key == "layers" else ""))
    lines.append("}")
    return "\n".join(lines) + "\n"


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "puzzles")
    os.makedirs(root, exist_ok=True)
    by_parity = {0: [], 1: []}
    for n in SIZES:
        for name, cells in pick(n):
            by_parity[n % 2].append((n, name, cells))
    pairs = stack_pairs()
    files = {0: "even_even_layers.json", 1: "odd_odd_layers.json"}
    for parity, templates in by_parity.items():
        other = by_parity[1 - parity]
        doc = {"layers": [], "smartLayers": []}
        for k, (n, name, cells) in enumerate(templates):
            doc["layers"].append(layer_json(n, cells, {"symmetry": symmetry(n, cells), "name": name}))
            alt = neighbours(k, n, cells, other, pairs)
            doc["smartLayers"].append(layer_json(n, cells, {"alternateIndices": alt, "name": name}))
        with open(os.path.join(root, files[parity]), "w") as f:
            f.write(dump(doc))
        for n in SIZES:
            if n % 2 == parity:
                names = [(name, len(c) % 3) for m, name, c in templates if m == n]
                print(f"size {n}: {len(names)} templates:", ", ".join(f"{a} ({r})" for a, r in names))


if __name__ == "__main__":
    main()
