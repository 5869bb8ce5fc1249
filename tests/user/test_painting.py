#!/usr/bin/env python3
"""What a user sees of a window on the screen itself: a window that opens over
another one (a live trace, repainted many times a second) shows its own
contents there, not a black box, seconds after it opened and without the user
having to move it.

The screen is read as the X server holds it: one GetImage request on the root
window. `xwd -root` is not used for this: once windows carry a colormap other
than the root's (every Qt window does), it reads each window on its own and
pieces the screen together from the regions it computes, and it can leave a
window's area black although the screen shows it (the teaching edition's About
window over its main window, for one)."""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as H  # noqa: E402


def shows_its_contents(desk, window, what):
    """The window's client area on the screen is mostly its panel's light background, not black."""
    x, y, w, h = H.extents(window)
    if w < 40 or h < 40:
        raise H.Failure("%s has no usable place on the screen: %r" % (what, (x, y, w, h)))
    # The inner part of the client area, away from the frame's edges.
    pixels = H.screen_pixels(desk, x + 10, y + 10, w - 20, h - 20)
    black = sum(1 for p in pixels if max(p) < 24)
    light = sum(1 for p in pixels if min(p) > 160)
    if black * 2 > len(pixels) or light * 4 < len(pixels):
        shot = desk.screenshot("painting")
        raise H.Failure("%s shows %d%% black and %d%% light pixels on the screen (xwd view: %s)"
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


def full_window_over_trace(menu_path, title_re, what):
    def case(desk):
        control = H.start_full(desk)
        trace = H.wait_window(desk, r"Oscilloscope Trace$", 10)
        H.menu(desk, control, *menu_path)
        win = H.wait_window(desk, title_re, 15)
        time.sleep(2.5)
        if not H.showing(trace):
            raise H.Failure("the trace window closed when %s opened" % what)
        shows_its_contents(desk, win, what)
    return case


CASES = {
    "teaching_about_over_trace": teaching_about_over_trace,
    "full_about": full_window_over_trace(("Help", "About..."), r"^Calvendor_VX$", "the About window"),
    "full_system_infos": full_window_over_trace(("Tools", "System Infos..."), r"^System informations$",
                                                "the System Infos window"),
    "full_measurements": full_window_over_trace(("Measurement", "Automatic measurements"),
                                                r"Auto\. measurements$", "the measurement window"),
}

if __name__ == "__main__":
    sys.exit(H.main(CASES))
