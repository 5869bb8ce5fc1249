#!/usr/bin/env python3
"""Windows above the windows that opened them. On an English system with the program in
German, the new-instrument window opened from the instrument list, a byte of 256 refused
and the refusal answered by Escape: the new-instrument window is in front again, a click on
another byte lands in it, and it stays above the list (the window manager keeps it there as
the list's transient window); the refusal itself stood above the window that asked."""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as H  # noqa: E402
from test_decimal import system_locale, type_and_tab  # noqa: E402
from test_knobs import set_language  # noqa: E402

GERMAN = 2
LIST_TITLE = "Start eines Oszilloskops"
NEW_TITLE = "Anlegen eines neuen Geräts"


def stacking(desk):
    """The program's windows as the window manager stacks them, bottom first."""
    out = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], env=desk.env, capture_output=True,
                         text=True).stdout
    return [int(x, 16) for x in re.findall(r"0x[0-9a-fA-F]+", out)]


def transient_for(desk, xid):
    out = subprocess.run(["xprop", "-id", str(xid), "WM_TRANSIENT_FOR"], env=desk.env, capture_output=True,
                         text=True).stdout
    m = re.search(r"window id # (0x[0-9a-fA-F]+)", out)
    return int(m.group(1), 16) if m else None


def above(desk, upper, lower, when):
    """`upper` is above `lower` and kept there as its transient window."""
    up, low = H.x_window_of(desk, upper), H.x_window_of(desk, lower)
    order = stacking(desk)
    if up not in order or low not in order:
        raise H.Failure("%s: the window manager does not list %r and %r (%r)" % (when, upper, lower, order))
    if order.index(up) < order.index(low):
        raise H.Failure("%s: %r lies under %r" % (when, upper, lower))
    if transient_for(desk, up) != low:
        raise H.Failure("%s: %r is not kept above %r (transient for %r, not %r)"
                        % (when, upper, lower, transient_for(desk, up), low))


def in_front(desk, title, when):
    desk.wait_for(lambda: desk.active_window_name() == title, 10,
                  "%s: %r in front (in front: %r)" % (when, title, desk.active_window_name()))


def new_instrument_after_refusal(desk):
    system_locale(desk, "en_US.UTF-8")
    desk.start_tcp_sim("ZRN40")
    desk.tool("zrn_prepare_entry", "Demo", "--ip", desk.address, "--model", "ZRN40")
    set_language(desk, "Calvendor_VX", "setup.7up", GERMAN)
    desk.start_program("Calvendor_VX")
    chooser = H.wait_window(desk, "^%s$" % LIST_TITLE, 30)
    H.click(desk, H.wait_control(desk, chooser, "push button", r"^Neu\.\.\.$", 10))
    new = H.wait_window(desk, "^%s$" % NEW_TITLE, 15)
    byte2 = H.wait_control(desk, new, "spin button", "^IP-Adresse, Byte 2$", 10)
    byte3 = H.wait_control(desk, new, "spin button", "^IP-Adresse, Byte 3$", 10)
    time.sleep(1)
    in_front(desk, NEW_TITLE, "opened from the list")
    above(desk, NEW_TITLE, LIST_TITLE, "opened from the list")
    type_and_tab(desk, byte3, "256")
    box = H.wait_window(desk, r"^FEHLER !$", 10)
    time.sleep(0.5)
    above(desk, "FEHLER !", NEW_TITLE, "the refusal up")
    desk.key("Escape")
    desk.wait_for(lambda: H.gone(desk, box), 8, "the refusal to close on Escape")
    in_front(desk, NEW_TITLE, "the refusal answered")
    x, y, w, h = H.extents(byte2)
    desk.click_at(x + w // 3, y + h // 2)
    time.sleep(1.5)
    in_front(desk, NEW_TITLE, "a click on byte 2")
    above(desk, NEW_TITLE, LIST_TITLE, "a click on byte 2")
    desk.wait_for(lambda: H.focused(new) is not None and H.name(H.focused(new)) == H.name(byte2), 5,
                  "byte 2 to take the focus from the click")
    # The list's title bar clicked, on its caption (the window manager's buttons stand at its
    # right end, where a click would iconify or maximize the list): the new-instrument window
    # stays above it.
    lx, ly, lw, lh = H.extents(chooser)
    desk.click_at(lx + lw // 2, ly - 10)
    time.sleep(1.5)
    above(desk, NEW_TITLE, LIST_TITLE, "a click on the list's title bar")


CASES = {
    "full_new_instrument_above_the_list_after_a_refusal": new_instrument_after_refusal,
}

if __name__ == "__main__":
    sys.exit(H.main(CASES))
