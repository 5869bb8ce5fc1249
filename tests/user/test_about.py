#!/usr/bin/env python3
"""Help > About in both programs: it opens over the main window and a user can
always close it again (a left click on any of its texts, its close box, Escape);
its two links hand their addresses to the desktop's web handler."""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as H  # noqa: E402

PROGRAMS = {
    "full": (H.start_full, "Calvendor_VX v1.06", "^Rise$"),
    "teaching": (H.start_teaching, "Marvilette v1.00", H.RISING_EDGE),
}


def open_about(desk, program):
    start, version, switch = PROGRAMS[program]
    main = start(desk)
    H.menu(desk, main, "Help", "About...")

    def about():
        for f in H.frames(desk):
            if f is not None and H.find_all(f, "label", "^%s$" % version.replace(".", r"\.")) \
                    and H.find_all(f, "label", "^Home page$"):
                return f
        return None
    win = desk.wait_for(about, 15, "the About window")
    time.sleep(0.5)
    return main, win, version, switch


def closed_then_usable(desk, main, win, switch, how):
    try:
        desk.wait_for(lambda: H.gone(desk, win), 8, "the About window to close")
    except H.Failure:
        raise H.Failure("the About window stayed open after %s (top window: %r)" % (how, desk.active_window_name()))
    H.takes_commands(desk, main, "check box", switch)


def about_text_click(program):
    def case(desk):
        main, win, version, switch = open_about(desk, program)
        H.click(desk, H.wait_control(desk, win, "label", "^%s$" % version.replace(".", r"\."), 5))
        closed_then_usable(desk, main, win, switch, "a left click on its version text")
    return case


def about_close_box(program):
    def case(desk):
        main, win, version, switch = open_about(desk, program)
        H.click_close_box(desk, win)
        closed_then_usable(desk, main, win, switch, "a click on its close box")
    return case


def about_escape(program):
    def case(desk):
        main, win, version, switch = open_about(desk, program)
        desk.key("Escape")
        closed_then_usable(desk, main, win, switch, "Escape")
    return case


def about_links(program):
    def case(desk):
        main, win, version, switch = open_about(desk, program)
        for link, expect in (("Home page", "http"), ("Support", "/SUPPORT/support.asp?txtLangue=uk")):
            before = open(desk.opener_log).read() if os.path.exists(desk.opener_log) else ""
            H.click(desk, H.wait_control(desk, win, "label", "^%s$" % link, 5))
            desk.wait_for(lambda: os.path.exists(desk.opener_log) and len(open(desk.opener_log).read()) > len(before),
                          10, "the desktop's web handler to be called for %r" % link)
            opened = open(desk.opener_log).read()[len(before):]
            if expect not in opened:
                raise H.Failure("the %r link opened %r" % (link, opened))
            if H.gone(desk, win):
                win = open_about_again(desk, main, version)
    return case


def about_shows_date(program):
    """The About window shows the program's date (in English "09 FEB 2011") and its texts do not
    lie over one another."""
    def case(desk):
        main, win, version, switch = open_about(desk, program)
        dates = H.find_all(win, "label", r"^\d\d [A-Z]{3} \d{4}$")
        if not dates:
            raise H.Failure("the About window shows no date: %r" % [H.name(a) for a in H.find_all(win, "label")])
        texts = [a for a in H.find_all(win) if (H.role(a) == "label" and H.name(a))
                 or H.role(a) in ("image", "combo box")]
        for i, a in enumerate(texts):
            for b in texts[i + 1:]:
                ax, ay, aw, ah = H.extents(a)
                bx, by, bw, bh = H.extents(b)
                if ax < bx + bw and bx < ax + aw and ay < by + bh and by < ay + ah:
                    raise H.Failure("the %s %r and the %s %r lie over one another"
                                    % (H.role(a), H.name(a), H.role(b), H.name(b)))
    return case


def open_about_again(desk, main, version):
    H.menu(desk, main, "Help", "About...")
    return desk.wait_for(lambda: next((f for f in H.frames(desk) if H.find_all(f, "label", "^Home page$")), None),
                         15, "the About window")


CASES = {}
for p in PROGRAMS:
    CASES["%s_closes_on_text_click" % p] = about_text_click(p)
    CASES["%s_close_box" % p] = about_close_box(p)
    CASES["%s_escape" % p] = about_escape(p)
    CASES["%s_links" % p] = about_links(p)
    CASES["%s_shows_date" % p] = about_shows_date(p)

if __name__ == "__main__":
    sys.exit(H.main(CASES))
