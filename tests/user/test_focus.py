#!/usr/bin/env python3
"""Where a person can reach: Tab walks over each main window only through controls that lie
inside the window's visible area, row by row from the left, every knob and list of the teaching
edition's front panel included; after a number refused as Tab left its box, the focus is back
in that box once the word is answered; and every window that opens at its
built-in place can be closed by its close box after a click on the main window (its title bar
is not under another window), dialogs included when a floating window is up."""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as H  # noqa: E402
from test_decimal import WORDS, box_text, system_locale, type_over  # noqa: E402
from test_values import field_named  # noqa: E402


# ---- the focus, as a screen reader learns it --------------------------------------------
class FocusWatch:
    """The accessibility bus's focus events: each control that takes the focus."""

    def __init__(self):
        from gi.repository import GLib
        A = H.atspi()
        self.ctx = GLib.MainContext.default()
        self.got = []
        self.listener = A.EventListener.new(self._on)
        self.listener.register("object:state-changed:focused")

    def _on(self, ev):
        if ev.detail1 == 1:
            self.got.append(ev.source)

    def pump(self, seconds):
        end = time.time() + seconds
        while time.time() < end:
            while self.ctx.iteration(False):
                pass
            time.sleep(0.02)

    def next_focus(self, desk, timeout=3.0):
        """The control that took the focus after the last key, from the focus events, or from
        the tree where no event came."""
        self.got = []
        end = time.time() + timeout
        while time.time() < end and not self.got:
            self.pump(0.05)
        self.pump(0.15)  # a focus that moves on at once
        if self.got:
            return self.got[-1]
        return H.focused(H.app_root(desk))


def click_title_bar(desk, window):
    """A click on the window's title bar, left of its buttons: it comes to the front."""
    x, y, w, h = H.extents(window)
    _, _, top, _ = H.frame_extents(desk, H.x_window_of(desk, H.name(window)))
    if top == 0:
        raise H.Failure("the window %r has no title bar from the window manager" % H.name(window))
    desk.click_at(x + w // 3, y - top // 2 - 1)


def inside(inner, outer, slack=1):
    x, y, w, h = inner
    ox, oy, ow, oh = outer
    return x >= ox - slack and y >= oy - slack and x + w <= ox + ow + slack and y + h <= oy + oh + slack


def tab_walk(desk, window, limit=120):
    """Tab from the window's first control until the focus comes round again; every control
    that takes the focus lies inside the window. Returns the controls in their order."""
    watch = FocusWatch()
    click_title_bar(desk, window)
    time.sleep(0.5)
    area = H.extents(window)
    seen = []
    first = None
    for _ in range(limit):
        desk.xdo("key", "Tab")
        a = watch.next_focus(desk)
        if a is None:
            raise H.Failure("no control has the focus after Tab (%d controls so far: %r)"
                            % (len(seen), [s[1] for s in seen]))
        key = (H.role(a), H.name(a), H.extents(a))
        if key == first:
            return seen
        if first is None:
            first = key
        seen.append(key)
        if not inside(key[2], area):
            raise H.Failure("Tab gave the focus to %s %r at %s, outside the window %r at %s (after %r)"
                            % (key[0], key[1], key[2], H.name(window), area, [s[1] for s in seen[-6:-1]]))
    raise H.Failure("Tab did not come round in %d steps: %r" % (limit, [s[1] for s in seen]))


def reading_order(seen):
    """Tab reads the window as a page, group by group: the next control on one row lies to the
    right; a step back up the window goes to a group further right, never up a column or to
    the left. The walk is a round, which goes back once: where it comes round."""
    back = []
    for (r1, n1, e1), (r2, n2, e2) in zip(seen, seen[1:] + seen[:1]):
        overlap = min(e1[1] + e1[3], e2[1] + e2[3]) - max(e1[1], e2[1])
        same_row = overlap >= min(e1[3], e2[3]) / 2
        upward = not same_row and e2[1] < e1[1]
        if (same_row and e2[0] < e1[0]) or (upward and e2[0] < e1[0] + e1[2] - 1):
            back.append("%r at %s to %r at %s" % (n1, e1[:2], n2, e2[:2]))
    if len(back) > 1:
        raise H.Failure("Tab jumps back %d times in one round: %s (order: %r)"
                        % (len(back), "; ".join(back), [(s[1], s[2][:2]) for s in seen]))


def full_tab_walk(spectrum):
    def case(desk):
        main = H.start_full(desk)
        if spectrum:
            H.click(desk, H.wait_control(desk, main, "check box", "^FFT$", 10))
            H.wait_window(desk, "Spectrum|FFT", 20)
            time.sleep(1)
            main = H.wait_window(desk, r"Oscilloscope Control$", 10)
        seen = tab_walk(desk, main)
        names = [s[1] for s in seen]
        # The spectrum's own controls are reached exactly when the view shows them.
        if ("Linear" in names) != spectrum:
            raise H.Failure("the spectrum view is %s, and Tab %s its \"Linear\" switch (order: %r)"
                            % ("open" if spectrum else "closed", "reaches" if "Linear" in names else "misses",
                               names))
        print("Tab order:", seen)
        reading_order(seen)
    return case


def teaching_tab_walk(desk):
    main = H.start_teaching(desk)
    seen = tab_walk(desk, main)
    print("Tab order:", seen)
    reading_order(seen)


def teaching_tab_reaches_every_knob_and_list(desk):
    """Under a Russian system: every knob and every list of the front panel that shows takes
    the focus in one round of Tab (a list that hands the focus to its knob after a click, and
    the time-base knob that hands it to its list, included)."""
    system_locale(desk, "ru_RU.UTF-8")
    main = H.start_teaching(desk)
    seen = tab_walk(desk, main)
    print("Tab order:", seen)
    reached = {(r, e) for r, _, e in seen}
    missed = []

    def on_the_toolbar(a):
        p = a.get_parent()
        while p is not None:
            if H.role(p) == "tool bar":
                return True
            p = p.get_parent()
        return False
    for role_name in ("dial", "combo box"):
        for a in H.find_all(main, role_name):
            if on_the_toolbar(a):
                continue
            key = (H.role(a), H.extents(a))
            if key not in reached:
                missed.append("%s %r at %s" % (key[0], H.name(a), key[1][:2]))
    if missed:
        raise H.Failure("Tab never reaches %s (order: %r)" % ("; ".join(missed), [(s[1], s[2][:2]) for s in seen]))


def focus_back_in_the_refused_box(locale_name, key):
    """Under that system: "5e2" typed into Level, Tab, the word answered by the key: the focus is
    in Level again (not on the "50%" button beside it, where a space would set the level), and
    nothing reached the instrument."""
    def case(desk):
        system_locale(desk, locale_name)
        main = H.start_full(desk)
        level = field_named(desk, main, "^Level$")
        held = box_text(level).strip()
        watch = FocusWatch()
        mark = desk.mark()
        type_over(desk, level, "5e2")
        desk.key("Tab")
        H.wait_window(desk, "^%s$" % H.re.escape(WORDS["English"][0]), 10)
        time.sleep(0.5)
        desk.key(key)
        desk.wait_for(lambda: box_text(level).strip() == held, 5, "Level to show %r again" % held)
        time.sleep(1)
        watch.pump(0.3)
        now = H.focused(main)
        if now is None or (H.role(now), H.extents(now)) != (H.role(level), H.extents(level)):
            raise H.Failure("after the word for \"5e2\" was answered by %s the focus is on %s, not in Level"
                            % (key, "nothing" if now is None else "%s %r" % (H.role(now), H.name(now))))
        got = [c for c in desk.commands_since(mark) if c.startswith(":TRIG")]
        if got:
            raise H.Failure("\"5e2\" refused in Level sent %r" % got)
    return case


# ---- close boxes at the built-in places -------------------------------------------------
def closes_by_its_box(desk, win):
    title = H.name(win)
    H.click_close_box(desk, win)
    try:
        desk.wait_for(lambda: H.gone(desk, win), 8, "the window %r to close" % title)
    except H.Failure:
        raise H.Failure("the window %r stayed open after a click on its close box (top window: %r)"
                        % (title, desk.active_window_name()))


def new_window(desk, before, what, timeout=15):
    def find():
        got = [f for f in H.frames(desk) if H.showing(f) and (H.name(f), H.role(f)) not in before]
        return got[-1] if got else None
    return desk.wait_for(find, timeout, what)


def close_box_after_main_click(start, path, what):
    """The window opens at its built-in place; one click on the main window brings that to the
    front, and the window's close box is still there to be clicked."""
    def case(desk):
        main = start(desk)
        before = {(H.name(f), H.role(f)) for f in H.frames(desk)}
        H.menu(desk, main, *path)
        win = new_window(desk, before, what)
        time.sleep(1)
        click_title_bar(desk, main)
        time.sleep(0.5)
        closes_by_its_box(desk, win)
    return case


def teaching_dialog_over_shortcut_keys(path):
    def case(desk):
        main = H.start_teaching(desk)
        before = {(H.name(f), H.role(f)) for f in H.frames(desk)}
        H.click(desk, H.wait_control(desk, main, "push button", "^Shortcut Keys$", 10))
        shortcuts = new_window(desk, before, "the Shortcut Keys window")
        time.sleep(1)
        before = {(H.name(f), H.role(f)) for f in H.frames(desk)}
        H.menu(desk, main, *path)
        dialog = new_window(desk, before, "the window of %s" % " > ".join(path))
        time.sleep(1)
        out = H.subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], env=desk.env, capture_output=True,
                               text=True).stdout
        order = [int(w, 16) for w in H.re.findall(r"0x[0-9a-fA-F]+", out)]
        mine, floating = H.x_window_of(desk, H.name(dialog)), H.x_window_of(desk, H.name(shortcuts))
        if mine in order and floating in order and order.index(mine) < order.index(floating):
            raise H.Failure("the window %r lies under the Shortcut Keys window" % H.name(dialog))
        closes_by_its_box(desk, dialog)
        # With the dialog gone the Shortcut Keys window closes by its own box again.
        closes_by_its_box(desk, shortcuts)
    return case


CASES = {
    "full_tab_walk_spectrum_closed": full_tab_walk(False),
    "full_tab_walk_spectrum_open": full_tab_walk(True),
    "teaching_tab_walk": teaching_tab_walk,
    "teaching_russian_system_tab_reaches_every_knob_and_list": teaching_tab_reaches_every_knob_and_list,
    "full_persian_system_focus_back_in_the_refused_box_return": focus_back_in_the_refused_box("fa_IR.UTF-8",
                                                                                             "Return"),
    "full_english_system_focus_back_in_the_refused_box_escape": focus_back_in_the_refused_box("en_US.UTF-8",
                                                                                             "Escape"),
    "full_measurements_close_box_after_main_click": close_box_after_main_click(
        H.start_full, ("Measurement", "Automatic measurements"), "the automatic measurements window"),
    "teaching_xy_close_box_after_main_click": close_box_after_main_click(
        H.start_teaching, ("Display", "XY"), "the XY window"),
    "teaching_print_over_shortcut_keys": teaching_dialog_over_shortcut_keys(("File", "Print...")),
    "teaching_about_over_shortcut_keys": teaching_dialog_over_shortcut_keys(("Help", "About...")),
}

if __name__ == "__main__":
    sys.exit(H.main(CASES))
