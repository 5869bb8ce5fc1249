#!/usr/bin/env python3
"""Where the windows open. Opening the capture beside the live trace window, in French on a
1280x1024 screen, leaves the title bar of every window in sight (the main window, the trace
window, the capture window and its information panel), each window wholly on the screen.

The spectrum on screens of 1024x768, 1280x1024 and 1920x1080, under system locales of
their own: where no place covers nothing (1024x768), the trace window and the spectrum window
each take a place that covers no title bar, leaves a part of every title bar in sight and
leaves the main window's spectrum row (its controls just shown) in sight; on the larger
screens every window lies clear of the others' title bars."""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as H  # noqa: E402
from test_knobs import FRENCH, set_language  # noqa: E402
from test_decimal import system_locale  # noqa: E402
from test_reading import meets, outer  # noqa: E402
from test_stacking import stacking  # noqa: E402

SCREEN = (1280, 1024)


def title_bars_in_sight(desk, windows, screen=SCREEN):
    """Every window lies on the screen and none covers another's title bar (either way round:
    which one is above depends on the last click). The rectangles, by window."""
    rects = {k: outer(desk, w) for k, w in windows.items()}
    for k, (whole, title) in rects.items():
        if whole[0] < 0 or whole[1] < 0 or whole[0] + whole[2] > screen[0] or whole[1] + whole[3] > screen[1]:
            raise H.Failure("the %s window lies off the %dx%d screen: %r" % (k, screen[0], screen[1], whole))
        if title[3] <= 0:
            raise H.Failure("the %s window has no title bar from the window manager: %r" % (k, title))
    for a, (_, title) in rects.items():
        for b, (whole, _) in rects.items():
            if a != b and meets(title, whole):
                raise H.Failure("the %s window covers the title bar of the %s window (%r over %r; all: %r)"
                                % (b, a, whole, title, rects))
    return rects


def in_sight_as_stacked(desk, windows, screen, placed):
    """On a screen too small for every window to lie clear of the others: every window lies on
    the screen, each window the program placed (`placed`, in their order) covers no title bar of
    the windows it was placed among, whichever is above, and every window keeps a part of its title bar that no window above it
    covers (as the window manager stacks them now), where the person grabs or raises it.
    The rectangles, by window."""
    rects = {k: outer(desk, w) for k, w in windows.items()}
    order = stacking(desk)
    level = {k: order.index(H.x_window_of(desk, H.name(w))) for k, w in windows.items()}
    for k, (whole, title) in rects.items():
        if whole[0] < 0 or whole[1] < 0 or whole[0] + whole[2] > screen[0] or whole[1] + whole[3] > screen[1]:
            raise H.Failure("the %s window lies off the %dx%d screen: %r" % (k, screen[0], screen[1], whole))
    for i, b in enumerate(placed):
        for a in rects:
            if a not in placed[i:] and meets(rects[a][1], rects[b][0]):
                raise H.Failure("the %s window covers the title bar of the %s window (%r over %r; all: %r)"
                                % (b, a, rects[b][0], rects[a][1], rects))
    for a, (_, title) in rects.items():
        over = [rects[b][0] for b in rects if b != a and level[b] > level[a]]
        x, y, w, h = title
        if not any(not any(meets((px, y, 1, h), o) for o in over) for px in range(x, x + w, 4)):
            raise H.Failure("the title bar of the %s window is wholly hidden (%r; all: %r)" % (a, title, rects))
    return rects


def spectrum_on_screen(screen, locale_name):
    """FFT on the main window of the full program (in English) on a screen of that size."""
    def case(desk):
        system_locale(desk, locale_name)
        main = H.start_full(desk)
        H.click(desk, H.wait_control(desk, main, "check box", "^FFT$", 10))
        spectrum = H.wait_window(desk, r"FFT Trace$", 20)
        # The spectrum row of the main window: its lists, switches and offsets.
        row = [H.wait_control(desk, main, role_name, name_re, 10)
               for role_name, name_re in (("combo box", "^Spectrum window$"), ("check box", "^Linear$"),
                                          ("check box", r"^Log\.$"), ("combo box", "^Frequency per division$"),
                                          ("spin button", "^CH1 spectrum offset"))]
        time.sleep(1.5)
        windows = {"main": H.wait_window(desk, r"Oscilloscope Control$", 5),
                   "trace": H.wait_window(desk, r"Oscilloscope Trace$", 5), "spectrum": spectrum}
        # Where every window fits clear of the others, no title bar is covered whichever window
        # is above; on a smaller screen, none as the windows stand.
        small = screen[0] < SCREEN[0] or screen[1] < SCREEN[1]
        rects = (in_sight_as_stacked(desk, windows, screen, ("trace", "spectrum")) if small
                 else title_bars_in_sight(desk, windows, screen))
        for c in row:
            where = H.extents(c)
            for k in ("trace", "spectrum"):
                if meets(where, rects[k][0]):
                    raise H.Failure("the %s window covers the main window's %r at %r (%r; all: %r)"
                                    % (k, H.name(c), where, rects[k][0], rects))
    case.screen = screen
    return case


def capture_opens_clear_french(desk):
    desk.start_tcp_sim("ZRN40")
    desk.tool("zrn_prepare_entry", "Demo", "--ip", desk.address, "--model", "ZRN40")
    set_language(desk, "Calvendor_VX", "setup.7up", FRENCH)
    desk.start_program("Calvendor_VX", "-conf", "Demo.ini")
    desk.wait_sim("ZC:USED 1", 30)
    main = H.wait_window(desk, r"- Commande de l'oscilloscope$", 30)
    H.wait_window(desk, r"- Courbes de l'oscilloscope$", 30)
    desk.wait_sim("GET /courbe", 30)
    time.sleep(0.5)
    mark = desk.mark()
    H.click(desk, H.wait_control(desk, main, "push button", r"^CAPTURE\.\.\.$", 10))
    desk.wait_sim("TRAC?", 20, since=mark)
    capture = H.wait_window(desk, r"Capture: Courbes de l'oscilloscope$", 30)
    info = H.wait_window(desk, r"Capture: Commande de l'oscilloscope$", 30)
    time.sleep(1.5)
    # The live traces go on beside the capture.
    mark = desk.mark()
    desk.wait_sim("GET /courbe", 10, since=mark)
    title_bars_in_sight(desk, {"main": H.wait_window(desk, r"- Commande de l'oscilloscope$", 5),
                               "trace": H.wait_window(desk, r"- Courbes de l'oscilloscope$", 5),
                               "capture": capture, "capture information": info})


CASES = {
    "full_capture_opens_clear_french": capture_opens_clear_french,
    "full_spectrum_1024x768_english_system": spectrum_on_screen((1024, 768), "en_US.UTF-8"),
    "full_spectrum_1280x1024_persian_system": spectrum_on_screen((1280, 1024), "fa_IR.UTF-8"),
    "full_spectrum_1920x1080_japanese_system": spectrum_on_screen((1920, 1080), "ja_JP.UTF-8"),
}

if __name__ == "__main__":
    sys.exit(H.main(CASES))
