#!/usr/bin/env python3
"""A toggle looks plainly different on and off, on the screen itself, under the
window manager and the programs' own style: a person tells a chosen window of
the capture's print window from one not chosen, and a trigger slope the capture
information panel shows from the one it does not, and a box of that panel that
only shows a value from one that takes typing. One click on a toggle changes
it once, and what a screen reader reads of it (checked or not) agrees with what
the screen shows.

"Plainly different": at least half of the button's face (inside its edges)
changes by more than 40 levels of 255 in some colour. A style's pressed shade
moves the face by some 25 levels, which a person hardly tells from a button
under the pointer."""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as H  # noqa: E402

# A pixel counts as changed beyond this many levels in one of its colours ...
LEVELS = 40
# ... and a picture as plainly different when at least this share of its pixels did.
SHARE = 0.5
# Time the programs have to repaint on a busy machine.
PATIENCE = 20


def face(desk, control, width=None):
    """The pixels of the control's face, inside its edges (a focus frame, a bevel); `width`, the
    part of it from its left edge to look at (a box's arrows left out)."""
    x, y, w, h = H.extents(control)
    if width is not None:
        w = min(w, width)
    inset = max(3, min(w, h) // 6)
    if w <= 2 * inset or h <= 2 * inset:
        raise H.Failure("%s %r is too small to look at: %r" % (H.role(control), H.name(control), (x, y, w, h)))
    return H.screen_pixels(desk, x + inset, y + inset, w - 2 * inset, h - 2 * inset, step=2)


def steady_face(desk, control, what):
    """The control's face once the window has painted it: two looks half a second apart alike."""
    seen = [face(desk, control)]

    def same_again():
        time.sleep(0.5)
        seen.append(face(desk, control))
        return changed_share(seen[-2], seen[-1]) == 0.0
    desk.wait_for(same_again, PATIENCE, "a steady picture of %s" % what)
    return seen[-1]


def changed_share(a, b):
    n = min(len(a), len(b))
    if n == 0:
        return 0.0
    moved = sum(1 for p, q in zip(a[:n], b[:n]) if max(abs(p[i] - q[i]) for i in range(3)) > LEVELS)
    return moved / n


def checked(control):
    return control.get_state_set().contains(H.atspi().StateType.CHECKED)


def pointer_away(desk, window):
    """The pointer rests on the window's top left corner, off every control, so that no
    button is drawn as under the pointer."""
    x, y, w, h = H.extents(window)
    desk.xdo("mousemove", "--sync", x + 3, y + 3)


def capture_information(desk):
    """The full program's main window, CAPTURE... pressed there; the main window and the capture
    information panel."""
    main = H.start_full(desk)
    H.click(desk, H.wait_control(desk, main, "push button", r"^CAPTURE\.\.\.$", 10))
    return main, H.wait_window(desk, r"Capture: Oscilloscope Control$", 60)


def capture_print_window(desk):
    """The capture information panel's Print button pressed; the print window."""
    _, info = capture_information(desk)
    H.click(desk, H.wait_control(desk, info, "push button", r"^Print$", 15))
    return H.wait_window(desk, r"^Capture: Print$", 20)


def look_unlike(desk, a, b, what, width=None):
    """The two controls' faces, seen at once, differ plainly (`what` names them for the report)."""
    def share():
        return changed_share(face(desk, a, width), face(desk, b, width))
    try:
        desk.wait_for(lambda: share() >= SHARE, PATIENCE, "%s to look unlike" % what)
    except H.Failure:
        raise H.Failure("%s differ on only %d%% of their faces by more than %d levels (at least %d%% wanted); "
                        "screen: %s" % (what, round(100 * share()), LEVELS, round(100 * SHARE),
                                         desk.screenshot("unlike")))


def one_click_one_change(desk, window, toggle, what):
    """Clicks the toggle twice; after each click its checked state turns once and its face
    follows plainly, and holds so."""
    pointer_away(desk, window)
    start_state = checked(toggle)
    first = steady_face(desk, toggle, what)
    for n, expect in ((1, not start_state), (2, start_state)):
        H.click(desk, toggle)
        pointer_away(desk, window)
        desk.wait_for(lambda: checked(toggle) == expect, PATIENCE,
                      "%s to read as %s after click %d" % (what, "checked" if expect else "not checked", n))
        want_different = expect != start_state

        def settled():
            share = changed_share(first, face(desk, toggle))
            return (share >= SHARE) if want_different else (share < 0.1)
        try:
            desk.wait_for(settled, PATIENCE, "the face of %s after click %d" % (what, n))
        except H.Failure:
            share = changed_share(first, face(desk, toggle))
            shot = desk.screenshot("toggle-%d" % n)
            raise H.Failure("%s reads as %s after click %d, but only %d%% of its face changed by more than %d "
                            "levels (at least %d%% wanted%s); screen: %s"
                            % (what, "checked" if expect else "not checked", n, round(100 * share), LEVELS,
                               round(100 * SHARE), "" if want_different else ", back to its first look", shot))
        # A second change of the same click would come now.
        time.sleep(1.5)
        if checked(toggle) != expect or not settled():
            raise H.Failure("%s changed again after click %d (checked: %s)" % (what, n, checked(toggle)))


def capture_print_chosen_window(desk):
    window = capture_print_window(desk)
    toggle = H.wait_control(desk, window, None, r"^Control panel$", 10)
    if H.role(toggle) not in ("check box", "toggle button"):
        raise H.Failure("'Control panel' reads as a %s, not a toggle" % H.role(toggle))
    one_click_one_change(desk, window, toggle, "the print window's 'Control panel' toggle")


def capture_information_slope(desk):
    """The capture information panel shows the trigger slope of the capture on its two slope
    toggles: the one that is on (read as checked) looks plainly unlike the one that is off."""
    _, info = capture_information(desk)
    rise = H.wait_control(desk, info, None, r"^Rise$", 15)
    fall = H.wait_control(desk, info, None, r"^Fall$", 15)
    if checked(rise) == checked(fall):
        raise H.Failure("the slope toggles read alike (both %s)" % ("checked" if checked(rise) else "unchecked"))
    pointer_away(desk, info)
    steady_face(desk, rise, "the Rise toggle")
    look_unlike(desk, rise, fall, "the capture information panel's slope toggles (Rise %s, Fall %s)"
                % ("on" if checked(rise) else "off", "on" if checked(fall) else "off"))


def capture_information_boxes(desk):
    """A box of the capture information panel only shows a value: it looks unlike the box of the
    main window that takes the same setting by typing (drawn white), not as one more place to type."""
    main, info = capture_information(desk)
    typing = H.wait_control(desk, main, "spin button", r"^CH1 probe coefficient$", 10)
    showing = H.wait_control(desk, info, "spin button", r"^CH1 probe$", 15)
    pointer_away(desk, info)
    # The same width of both, from the left: the value and the face around it, not the arrows.
    width = min(H.extents(typing)[2], H.extents(showing)[2]) * 3 // 5
    steady_face(desk, showing, "the capture information panel's probe box")
    look_unlike(desk, typing, showing, "the main window's probe box (takes typing) and the capture information "
                "panel's (only shows)", width)


CASES = {
    "capture_information_boxes": capture_information_boxes,
    "capture_print_chosen_window": capture_print_chosen_window,
    "capture_information_slope": capture_information_slope,
}

if __name__ == "__main__":
    sys.exit(H.main(CASES))
