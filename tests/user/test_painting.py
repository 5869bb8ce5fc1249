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
import ctypes
import ctypes.util
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as H  # noqa: E402

_ZPIXMAP = 2


def _xlib():
    path = ctypes.util.find_library("X11") or "libX11.so.6"
    try:
        x = ctypes.CDLL(path)
    except OSError as e:
        raise H.Skip("no libX11 to read the screen: %s" % e)
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XGetImage.restype = ctypes.c_void_p
    x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                            ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x.XGetPixel.restype = ctypes.c_ulong
    x.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
    return x


def screen_pixels(desk, x, y, w, h, step=3):
    """RGB triples of a part of the screen (every step-th pixel each way), as the X server shows it."""
    X = _xlib()
    d = X.XOpenDisplay(desk.display.encode())
    if not d:
        raise H.Failure("cannot open the display %s" % desk.display)
    try:
        img = X.XGetImage(d, X.XDefaultRootWindow(d), x, y, w, h, 0xFFFFFFFF, _ZPIXMAP)
        if not img:
            raise H.Failure("the X server gave no image of %r" % ((x, y, w, h),))
        out = []
        for yy in range(0, h, step):
            for xx in range(0, w, step):
                p = X.XGetPixel(img, xx, yy)
                out.append(((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF))
        return out
    finally:
        X.XCloseDisplay(d)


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
