#!/usr/bin/env python3
"""What a user sees of a window on the screen itself: a window that opens over
another one (a live trace, repainted many times a second) shows its own
contents there, not a black box, without the user having to move it."""
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as H  # noqa: E402


def screen_pixels(desk, x, y, w, h):
    """The pixels of a part of the screen as the X server shows it (the root window), as RGB triples."""
    convert = shutil.which("convert") or shutil.which("convert-im6.q16")
    if not convert or not shutil.which("xwd"):
        raise H.Skip("no xwd or ImageMagick to read the screen")
    xwd = subprocess.run(["xwd", "-root", "-silent", "-display", desk.display], capture_output=True,
                         timeout=20, check=True).stdout
    ppm = subprocess.run([convert, "xwd:-", "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", "-depth", "8",
                          "-strip", "ppm:-"], input=xwd, capture_output=True, timeout=30, check=True).stdout
    # P6 header: magic, width, height, maximum (comments between), then the raw samples.
    fields, pos = [], 0
    while len(fields) < 4:
        while ppm[pos:pos + 1].isspace() or ppm[pos:pos + 1] == b"#":
            if ppm[pos:pos + 1] == b"#":
                pos = ppm.index(b"\n", pos)
            pos += 1
        end = pos
        while not ppm[end:end + 1].isspace():
            end += 1
        fields.append(ppm[pos:end])
        pos = end
    pos += 1
    width, height = int(fields[1]), int(fields[2])
    data = ppm[pos:pos + width * height * 3]
    return [tuple(data[i:i + 3]) for i in range(0, len(data), 3)]


def shows_its_contents(desk, window, what):
    """The window's client area on the screen is mostly its panel's light background, not black."""
    x, y, w, h = H.extents(window)
    if w < 40 or h < 40:
        raise H.Failure("%s has no usable place on the screen: %r" % (what, (x, y, w, h)))
    # The inner part of the client area, away from the frame's edges.
    pixels = screen_pixels(desk, x + 10, y + 10, w - 20, h - 20)
    black = sum(1 for p in pixels if max(p) < 24)
    light = sum(1 for p in pixels if min(p) > 160)
    if black * 2 > len(pixels) or light * 4 < len(pixels):
        shot = desk.screenshot("black")
        raise H.Failure("%s shows %d%% black and %d%% light pixels on the screen (%s)"
                        % (what, 100 * black // len(pixels), 100 * light // len(pixels), shot))


def teaching_about_over_trace(desk):
    main = H.start_teaching(desk)
    H.menu(desk, main, "Help", "About...")

    def about():
        for f in H.frames(desk):
            if f is not None and H.find_all(f, "label", "^Home page$"):
                return f
        return None
    win = desk.wait_for(about, 15, "the About window")
    # Seconds later, with the trace behind it refreshed many times meanwhile.
    time.sleep(2.5)
    shows_its_contents(desk, win, "the About window")


CASES = {
    "teaching_about_over_trace": teaching_about_over_trace,
}

if __name__ == "__main__":
    sys.exit(H.main(CASES))
