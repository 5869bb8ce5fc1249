#!/usr/bin/env python3
"""The teaching edition's bottom row, as the screen shows it: the time-per-division
text reads whole above the trace graph (no row of it lost in the black plot), and
the REF2 label's letters are not cut at the bottom of the window."""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as H  # noqa: E402


def pixel_rows(path, x, y, w, h, pred):
    """For each row of the rectangle, the number of its pixels that satisfy pred(r, g, b)."""
    out = subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", "txt:-"],
                         capture_output=True, text=True, check=True).stdout
    rows = [0] * h
    for line in out.splitlines()[1:]:
        m = re.match(r"(\d+),(\d+): \((\d+),(\d+),(\d+)", line)
        if m:
            px, py, r, g, b = map(int, m.groups())
            if pred(r, g, b):
                rows[py] += 1
    return rows


def time_per_division_readable(desk):
    main = H.start_teaching(desk)
    label = desk.wait_for(lambda: next((a for a in H.find_all(main, "label", r"^\d+(ns|µs|ms|s)/div$")), None),
                          10, "the time-per-division text")
    time.sleep(1)
    x, y, w, h = H.extents(label)
    shot = desk.screenshot("bottom-row")
    black = pixel_rows(shot, x, y, w, h, lambda r, g, b: r + g + b < 60)
    # Text pixels are dark too, but no row of a readable text is more than half dark.
    covered = [i for i, n in enumerate(black) if n > w // 2]
    if covered:
        raise H.Failure("rows %r of the text %r (at %r) lie in the black plot: dark pixels per row %r"
                        % (covered, H.name(label), (x, y, w, h), black))


def ref_labels_whole(desk):
    main = H.start_teaching(desk)
    H.click(desk, H.wait_control(desk, main, "push button", "^ScreenShot$", 10))
    ref2 = desk.wait_for(lambda: next((a for a in H.find_all(main, "label", "^REF2: ")), None), 10,
                         "the REF2 label")
    time.sleep(1)
    x, y, w, h = H.extents(ref2)
    wx, wy, ww, wh = H.extents(main)
    if y + h > wy + wh:
        raise H.Failure("the REF2 label (%r) ends below the window (%r)" % ((x, y, w, h), (wx, wy, ww, wh)))
    shot = desk.screenshot("ref-labels")
    # REF2's colour, 0x80FF80, and its anti-aliased edges: green well above red and blue.
    green = pixel_rows(shot, x, y, w, h, lambda r, g, b: g > 150 and g - r > 40 and g - b > 40)
    if not any(green):
        raise H.Failure("no letter of %r shows (rows %r)" % (H.name(ref2), green))
    # A label whose letters fit keeps its last row free of them; cut letters end on it.
    if green[-1]:
        raise H.Failure("the letters of %r are cut at the label's bottom edge (letter pixels per row %r)"
                        % (H.name(ref2), green))


CASES = {
    "teaching_time_per_division_readable": time_per_division_readable,
    "teaching_ref_labels_whole": ref_labels_whole,
}

if __name__ == "__main__":
    sys.exit(H.main(CASES))
