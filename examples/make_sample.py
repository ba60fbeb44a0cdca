#!/usr/bin/python3
"""Writes sample.psd beside this script: a sky, a group with a masked sun, and a line of text.

It needs what scripts/setup installs.
"""

import sys
from pathlib import Path

import numpy as np
from PIL import Image, ImageDraw, ImageFont

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "scripts"))
from psd_file import Layer, Plane, document, group, type_tool_block

WIDTH, HEIGHT = 320, 200
SUN_LEFT, SUN_TOP, SUN_SIZE, SUN_OPACITY = 100, 16, 120, 204
TEXT, TEXT_X, BASELINE, TEXT_SIZE, INK = "Stratify", 90, 176, 40, (32, 40, 72)


def planes(samples):
    return [Plane(plane) for plane in np.moveaxis(np.rint(samples).astype("u1"), 2, 0)]


def filled(alpha, colour):
    return planes(np.dstack([alpha, np.broadcast_to(colour, (*alpha.shape, 3))]))


def paint(canvas, left, top, coverage, colour, multiply=False):
    area = canvas[top:top + coverage.shape[0], left:left + coverage.shape[1]]
    blended = area * colour / 255 if multiply else colour
    area += (blended - area) * coverage[..., None]


def sky(canvas):
    canvas[:] = np.linspace((190, 220, 250), (255, 240, 220), HEIGHT)[:, None]
    return Layer("Background", filled(np.full((HEIGHT, WIDTH), 255), canvas))


def sun(canvas):
    orange, radius = (255, 120, 40), SUN_SIZE / 2
    y, x = np.indices((SUN_SIZE, SUN_SIZE))
    disc = np.clip(radius - np.hypot(x + 0.5 - radius, y + 0.5 - radius), 0, 1)
    stripes = (y < radius) | (y % 12 >= 4)
    paint(canvas, SUN_LEFT, SUN_TOP, disc * stripes * SUN_OPACITY / 255, orange, multiply=True)
    return Layer("Sun", filled(disc * 255, orange), SUN_LEFT, SUN_TOP,
                 mask=Plane((stripes * 255).astype("u1")), opacity=SUN_OPACITY, blend=b"mul ")


def title(canvas):
    font = ImageFont.truetype("LiberationSans-Bold.ttf", TEXT_SIZE)
    page = Image.new("L", (WIDTH, HEIGHT))
    ImageDraw.Draw(page).text((TEXT_X, BASELINE), TEXT, 255, font, anchor="ls")
    left, top, *_ = bounds = page.getbbox()
    glyphs = np.asarray(page.crop(bounds))
    paint(canvas, left, top, glyphs / 255, INK)
    text = type_tool_block(TEXT_X, BASELINE, "LiberationSans-Bold", [[(TEXT + "\r", TEXT_SIZE, INK)]])
    return Layer("Title", filled(glyphs, INK), left, top, blocks=text)


def main():
    canvas = np.zeros((HEIGHT, WIDTH, 3))
    layers = [sky(canvas), *group("Shapes", [sun(canvas)]), title(canvas)]
    (HERE / "sample.psd").write_bytes(document(planes(canvas), layers))


if __name__ == "__main__":
    main()
