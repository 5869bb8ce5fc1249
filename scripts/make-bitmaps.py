#!/usr/bin/env python3
"""Draws the toolbar's small bitmaps (24 x 24, 24-bit BMP) and the instrument drawing of the
start-up window (instrument.bmp, 100 x 72) with its three model variants for the About window
(zrn40.bmp, zrn30.bmp, zrn10.bmp) into resources/bitmap/.

Standard library only; run again after changing a drawing:
    python3 scripts/make-bitmaps.py
"""
import math
import os
import struct

SIZE = 24
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "resources", "bitmap")

BG = (0xF0, 0xF0, 0xF0)
INK = (0x20, 0x20, 0x20)
RED = (0xE0, 0x10, 0x10)
GREEN = (0x00, 0xA0, 0x00)
BLUE = (0x30, 0x50, 0xE0)
GREY = (0x90, 0x90, 0x90)
SCREEN = (0x10, 0x18, 0x10)

# 5 x 7 glyphs of the few letters the icons write.
FONT = {
    "?": ["01110", "10001", "00001", "00110", "00100", "00000", "00100"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "V": ["10001", "10001", "10001", "10001", "01010", "01010", "00100"],
    "X": ["10001", "01010", "00100", "00100", "00100", "01010", "10001"],
    "Y": ["10001", "01010", "00100", "00100", "00100", "00100", "00100"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "Z": ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
}


class Canvas:
    def __init__(self, bg=BG, width=SIZE, height=SIZE):
        self.width, self.height = width, height
        self.px = [[bg] * width for _ in range(height)]

    def dot(self, x, y, c):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.width and 0 <= y < self.height:
            self.px[y][x] = c

    def line(self, x0, y0, x1, y1, c):
        n = int(max(abs(x1 - x0), abs(y1 - y0))) * 2 + 1
        for i in range(n + 1):
            t = i / n
            self.dot(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, c)

    def rect(self, x0, y0, x1, y1, c, fill=None):
        if fill is not None:
            for y in range(y0, y1 + 1):
                for x in range(x0, x1 + 1):
                    self.dot(x, y, fill)
        self.line(x0, y0, x1, y0, c)
        self.line(x0, y1, x1, y1, c)
        self.line(x0, y0, x0, y1, c)
        self.line(x1, y0, x1, y1, c)

    def curve(self, fn, x0, x1, c):
        prev = None
        for i in range(int((x1 - x0) * 4) + 1):
            x = x0 + i / 4
            p = (x, fn(x))
            if prev:
                self.line(prev[0], prev[1], p[0], p[1], c)
            prev = p

    def text(self, s, x, y, c, scale=1):
        for ch in s:
            for r, row in enumerate(FONT[ch]):
                for k, bit in enumerate(row):
                    if bit == "1":
                        for dy in range(scale):
                            for dx in range(scale):
                                self.dot(x + k * scale + dx, y + r * scale + dy, c)
            x += 6 * scale

    def save(self, name):
        row_bytes = self.width * 3
        pad = (4 - row_bytes % 4) % 4
        body = bytearray()
        for y in range(self.height - 1, -1, -1):  # bottom row first
            for (r, g, b) in self.px[y]:
                body += bytes((b, g, r))
            body += b"\0" * pad
        header = struct.pack("<2sIHHI", b"BM", 54 + len(body), 0, 0, 54)
        info = struct.pack("<IiiHHIIiiII", 40, self.width, self.height, 1, 24, 0, len(body), 2835, 2835, 0, 0)
        tmp = os.path.join(OUT, name + ".tmp")
        with open(tmp, "wb") as f:
            f.write(header + info + body)
        os.replace(tmp, os.path.join(OUT, name))


def screen():
    c = Canvas()
    c.rect(1, 3, 22, 20, INK, SCREEN)
    return c


def sine(c, colour, amp=5, phase=0.0, mid=11.5):
    c.curve(lambda x: mid - amp * math.sin((x - 2) / 19 * 2 * math.pi + phase), 2, 21, colour)


def instrument(name="ZRN"):
    """The two-channel oscilloscope seen from the front: its screen with both traces,
    the knobs and keys beside it, and its name under the screen."""
    w, h = 100, 72
    c = Canvas(BG, w, h)
    body, edge, panel = (0xD8, 0xD8, 0xD0), (0x50, 0x50, 0x50), (0xB8, 0xB8, 0xB0)
    c.rect(2, 2, w - 3, h - 3, edge, body)
    c.rect(5, 5, 63, 53, edge, SCREEN)
    for x in range(11, 62, 10):  # graticule
        for y in range(7, 53, 2):
            c.dot(x, y, GREY)
    for y in range(11, 53, 10):
        for x in range(7, 63, 2):
            c.dot(x, y, GREY)
    c.curve(lambda x: 22 - 11 * math.sin((x - 6) / 57 * 4 * math.pi), 6, 62, RED)
    level = lambda x: 36 if int((x - 6) / 14) % 2 == 0 else 46
    prev = None
    for x in range(6, 63):
        y = level(x)
        if prev is not None and prev != y:
            c.line(x, prev, x, y, GREEN)
        c.dot(x, y, GREEN)
        prev = y
    c.text(name, 20, 58, INK)
    c.rect(67, 5, w - 6, 53, edge, panel)  # control area
    for cx, cy in ((76, 15), (88, 15), (76, 31), (88, 31)):
        for i in range(72):
            a = 2 * math.pi * i / 72
            c.dot(cx + 4 * math.cos(a), cy + 4 * math.sin(a), INK)
        c.line(cx, cy, cx + 3, cy - 3, INK)
    for k, colour in enumerate((RED, GREEN, BLUE)):
        c.rect(71 + 8 * k, 42, 76 + 8 * k, 47, edge, colour)
    c.rect(70, 58, 78, 64, edge, GREY)  # inputs
    c.rect(84, 58, 92, 64, edge, GREY)
    return c


def draw_all():
    icons = {}

    c = screen()
    for x in (6, 11, 16):
        c.line(x, 4, x, 19, GREY)
    for y in (7, 11, 15):
        c.line(2, y, 21, y, GREY)
    icons["grid.bmp"] = c

    c = screen()
    sine(c, RED)
    c.text("V", 3, 5, (0xFF, 0xFF, 0xFF))
    icons["InfosVoies.bmp"] = c

    c = screen()
    for k in range(4):
        sine(c, (0x40 + 0x30 * k, 0xC0 + 0x10 * k, 0x40 + 0x30 * k), amp=3 + k, phase=k * 0.25)
    icons["remanence.bmp"] = c

    c = screen()
    prev = None
    for i in range(121):
        t = i / 120 * 2 * math.pi
        p = (11.5 + 8 * math.sin(t), 11.5 + 6 * math.sin(2 * t))
        if prev:
            c.line(prev[0], prev[1], p[0], p[1], GREEN)
        prev = p
    icons["xy.bmp"] = c

    c = screen()
    for x, h in ((4, 3), (6, 13), (8, 7), (10, 4), (12, 10), (14, 3), (16, 6), (18, 2), (20, 2)):
        c.line(x, 19, x, 19 - h, (0x60, 0xC0, 0xFF))
    icons["fft.bmp"] = c

    c = screen()
    sine(c, RED, amp=6)
    c.line(5, 5, 5, 18, (0xFF, 0xFF, 0x40))
    c.line(15, 5, 15, 18, (0xFF, 0xFF, 0x40))
    c.line(5, 17, 15, 17, (0xFF, 0xFF, 0x40))
    icons["measauto.bmp"] = c

    c = screen()
    sine(c, RED, amp=6)
    c.line(7, 4, 7, 19, (0x40, 0x80, 0xFF))
    c.line(16, 4, 16, 19, (0xFF, 0x40, 0xFF))
    icons["cursors.bmp"] = c

    c = screen()
    sine(c, RED, amp=4, mid=8)
    c.text("R", 9, 12, (0xFF, 0x90, 0x90))
    icons["screenshot.bmp"] = c

    c = Canvas()
    c.rect(6, 2, 17, 9, INK, (0xFF, 0xFF, 0xFF))
    c.rect(2, 9, 21, 17, INK, GREY)
    c.rect(6, 14, 17, 21, INK, (0xFF, 0xFF, 0xFF))
    c.line(8, 17, 15, 17, INK)
    c.line(8, 19, 13, 19, INK)
    c.dot(18, 12, GREEN)
    icons["print.bmp"] = c

    c = Canvas()
    c.rect(2, 2, 21, 21, GREEN, (0xFF, 0xFF, 0xFF))
    for x in (8, 14):
        c.line(x, 2, x, 21, GREEN)
    for y in (8, 14):
        c.line(2, y, 21, y, GREEN)
    c.text("X", 9, 9, (0x00, 0x60, 0x00))
    icons["excel.bmp"] = c

    c = Canvas()
    c.rect(1, 5, 22, 18, INK, (0xFF, 0xFF, 0xE0))
    c.text("F1", 5, 8, BLUE)
    icons["astuce.bmp"] = c

    c = Canvas()
    c.rect(3, 1, 20, 22, BLUE, (0xE8, 0xF0, 0xFF))
    c.text("?", 7, 5, BLUE, scale=2)
    icons["help.bmp"] = c

    c = Canvas()
    c.rect(2, 2, 21, 21, (0xC0, 0x60, 0x00), (0xFF, 0xF0, 0xD0))
    c.text("M", 9, 8, (0xC0, 0x60, 0x00))
    icons["marvilette.bmp"] = c

    c = Canvas()
    c.rect(5, 4, 18, 15, INK, (0xD0, 0xD0, 0xD0))
    c.rect(9, 15, 14, 18, INK, (0xD0, 0xD0, 0xD0))
    for x in (7, 9, 11, 13, 15):
        c.line(x, 5, x, 8, (0xC0, 0x90, 0x00))
    c.line(11, 18, 11, 22, INK)
    icons["Ethernet.bmp"] = c

    c = Canvas()
    c.line(11, 2, 11, 21, INK)
    c.line(11, 2, 9, 5, INK)
    c.line(11, 2, 13, 5, INK)
    c.line(11, 14, 6, 9, INK)
    c.line(11, 17, 16, 11, INK)
    c.rect(5, 7, 7, 9, INK, INK)
    c.rect(15, 9, 17, 11, INK, INK)
    c.rect(10, 20, 12, 22, INK, INK)
    icons["USB.bmp"] = c

    c = Canvas()
    for r in (4, 8, 12):
        for i in range(41):
            a = math.pi * (0.25 + 0.5 * i / 40)
            c.dot(11.5 + r * math.cos(a), 19 - r * math.sin(a), BLUE)
    c.rect(10, 18, 13, 20, BLUE, BLUE)
    icons["Wifi.bmp"] = c

    icons["instrument.bmp"] = instrument()
    # The About window's model pictures, one per model.
    for model in ("40", "30", "10"):
        icons["zrn" + model + ".bmp"] = instrument("ZRN" + model)

    os.makedirs(OUT, exist_ok=True)
    for name, canvas in icons.items():
        canvas.save(name)
    return sorted(icons)


if __name__ == "__main__":
    for name in draw_all():
        print(name)
