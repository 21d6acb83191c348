#!/usr/bin/env python3
"""Writes the beams' noise volume: SIZE cubed bytes of tileable value noise, x fastest, then y, then z.

    tools/noise3d.py OUTPUT [SIZE]
"""
import random
import sys


def main():
    output = sys.argv[1]
    size = int(sys.argv[2]) if len(sys.argv) > 2 else 64
    generator = random.Random(64)
    total = [0.0] * size ** 3
    weight_sum = 0.0
    # Octaves of smoothly interpolated lattice values that wrap at the volume's edge, so the noise tiles.
    for cells, weight in ((4, 1.0), (8, 0.5), (16, 0.25)):
        lattice = [generator.random() for _ in range(cells ** 3)]
        step = size // cells

        def value(x, y, z):
            return lattice[x % cells + cells * (y % cells + cells * (z % cells))]

        def smooth(t):
            return t * t * (3 - 2 * t)

        for z in range(size):
            cz, fz = divmod(z, step)
            tz = smooth(fz / step)
            for y in range(size):
                cy, fy = divmod(y, step)
                ty = smooth(fy / step)
                row = size * (y + size * z)
                for x in range(size):
                    cx, fx = divmod(x, step)
                    tx = smooth(fx / step)
                    corners = [value(cx + i, cy + j, cz + k) for k in (0, 1) for j in (0, 1) for i in (0, 1)]
                    near = [(corners[n] * (1 - tx) + corners[n + 1] * tx) for n in (0, 2, 4, 6)]
                    plane = [near[0] * (1 - ty) + near[1] * ty, near[2] * (1 - ty) + near[3] * ty]
                    total[row + x] += weight * (plane[0] * (1 - tz) + plane[1] * tz)
        weight_sum += weight
    with open(output, "wb") as file:
        file.write(bytes(min(255, int(v / weight_sum * 256)) for v in total))


if __name__ == "__main__":
    main()
