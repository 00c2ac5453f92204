#!/usr/bin/env python3
"""Checks a picture of a freshly opened editor: the six band handles must stand at their default
frequencies (20 Hz, 200 Hz, 1 kHz, 5 kHz, 8 kHz, 20 kHz) on one flat 0 dB line, and the response
line must be drawn along it. The picture is 1250 x 375 pixels times the editor's scale.

Usage: check-default-handles.py EDITOR.png [SCALE]   (needs imagemagick's convert; SCALE 1 to 2)
"""
import math
import subprocess
import sys

SCALE = float(sys.argv[2]) if len(sys.argv) > 2 else 1.0
# roundToInt of the editor's size at its scale (halves go to the even neighbour).
WIDTH, HEIGHT = round(1250 * SCALE), round(375 * SCALE)
BAND_COLOURS = [0x2DAFC3, 0x16A31A, 0x7AAD0D, 0xBD6C07, 0xB81D07, 0xBD0077]
FREQUENCIES = [20.0, 200.0, 1000.0, 5000.0, 8000.0, 20000.0]
# The response curve's plot inside the editor, above the band strips (which show band colours too).
PLOT_X, PLOT_Y, PLOT_W, PLOT_H = (int(v * SCALE) for v in (396, 79, 570, 193))


def load(path):
    raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
    if len(raw) != WIDTH * HEIGHT * 3:
        sys.exit(f"FAIL: {path} is not a {WIDTH} x {HEIGHT} picture")
    return raw


def pixel(raw, x, y):
    i = (y * WIDTH + x) * 3
    return raw[i], raw[i + 1], raw[i + 2]


def near(a, b, tolerance=3):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))


def is_line(rgb):
    # The line is whitesmoke, 1.5 pixels wide, so each row it crosses shows it partly covered.
    return min(rgb) > 140 and max(rgb) - min(rgb) < 25


def main():
    raw = load(sys.argv[1])
    centres = []
    for band, colour in enumerate(BAND_COLOURS):
        rgb = ((colour >> 16) & 255, (colour >> 8) & 255, colour & 255)
        points = [(x, y) for y in range(PLOT_Y, PLOT_Y + PLOT_H) for x in range(PLOT_X, PLOT_X + PLOT_W)
                  if near(pixel(raw, x, y), rgb)]
        if len(points) < 20 * SCALE * SCALE:
            sys.exit(f"FAIL: band {band + 1}'s handle is not visible ({len(points)} pixels of its colour)")
        xs = sorted(p[0] for p in points)
        ys = sorted(p[1] for p in points)
        centres.append((xs[len(xs) // 2], ys[len(ys) // 2]))
        print(f"band {band + 1}: handle centre at {centres[-1]} ({len(points)} pixels)")

    xs = [c[0] for c in centres]
    if any(b <= a for a, b in zip(xs, xs[1:])):
        sys.exit(f"FAIL: the handles are not ordered by frequency from left to right: {xs}")
    if max(c[1] for c in centres) - min(c[1] for c in centres) > max(1, round(SCALE)):
        sys.exit(f"FAIL: the handles are not on one level: {[c[1] for c in centres]}")

    # Handles 2 to 5 sit where the log axis puts their frequencies (handles 1 and 6 are held
    # inside the plot's edges).
    axis = [math.log10(f / 20.0) / 3.0 for f in FREQUENCIES]
    scale = (xs[4] - xs[1]) / (axis[4] - axis[1])
    for band in (2, 3):
        expected = xs[1] + (axis[band] - axis[1]) * scale
        if abs(xs[band] - expected) > 2 * SCALE:
            sys.exit(f"FAIL: band {band + 1}'s handle is at x {xs[band]}, expected about {expected:.1f}")

    # The flat response line runs along the handles' level between the first and the last handle.
    y = centres[0][1]
    columns = range(xs[0], xs[5] + 1)
    reach = max(1, round(SCALE))
    lit = sum(1 for x in columns if any(is_line(pixel(raw, x, y + dy)) for dy in range(-reach, reach + 1)))
    if lit < 0.6 * len(columns):
        sys.exit(f"FAIL: no flat response line at y {y}: {lit} of {len(columns)} columns lit")
    print(f"PASS: six handles at their default frequencies on a flat line ({lit}/{len(columns)} columns lit)")


main()
