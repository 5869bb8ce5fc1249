#!/usr/bin/env python3
"""Only what a person means reaches the instrument. A click on a knob takes the focus and turns
nothing; a drag across several steps gives one command, where the knob is let go; dragged past
an end of its turn and back, it moves from that end. The teaching
edition's volts-per-division list hands the focus to its knob, and the list and the knob turn
the same way for the same key and wheel. Windows open on their first field, so that Enter does
not cancel them, and Tab goes through them as they read."""
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as H  # noqa: E402
from test_decimal import system_locale  # noqa: E402
from test_values import KNOBS, knob_case  # noqa: E402

CH1_SENS = ":ZC:VOLT1:RANG:PTP"
FRENCH = 1


def settle(seconds=1.5):
    time.sleep(seconds)


def sens_commands(desk, mark):
    return [c for c in desk.commands_since(mark) if c.startswith(CH1_SENS)]


def one_sens_command(desk, mark, what):
    desk.wait_for(lambda: sens_commands(desk, mark), 8, "%r at the instrument after %s" % (CH1_SENS, what))
    settle()
    got = sens_commands(desk, mark)
    if len(got) != 1:
        raise H.Failure("%s gave %d %r commands: %r" % (what, len(got), CH1_SENS, got))
    return int(got[0].split()[-1])


def no_sens_command(desk, mark, what):
    settle(2)
    got = sens_commands(desk, mark)
    if got:
        raise H.Failure("%s sent %r" % (what, got))


def ch1_knob(desk, main):
    """The CH1 volts-per-division knob: the topmost dial of the window."""
    dials = desk.wait_for(lambda: sorted(H.find_all(main, "dial"), key=lambda d: H.extents(d)[1]), 10,
                          "the knobs of the main window")
    return dials[0]


def ch1_list(desk, main, knob):
    """The list beside the CH1 knob: the combo box on the knob's row, to its right."""
    kx, ky, kw, kh = H.extents(knob)

    def find():
        for c in H.find_all(main, "combo box"):
            x, y, w, h = H.extents(c)
            if x >= kx + kw - 2 and y < ky + kh and y + h > ky and x < kx + kw + 40:
                return c
        return None
    return desk.wait_for(find, 10, "the list beside the CH1 knob")


def same(a, b):
    return a is not None and b is not None and H.role(a) == H.role(b) and H.extents(a) == H.extents(b)


def wait_focus_on(desk, within, target, what):
    desk.wait_for(lambda: same(H.focused(within), target), 5, what)


def main_window_first_click(desk, main):
    """A click on the window's title bar: it is the active window."""
    x, y, w, h = H.extents(main)
    _, _, top, _ = H.frame_extents(desk, H.x_window_of(desk, H.name(main)))
    desk.click_at(x + w // 3, y - max(top, 8) // 2 - 1)
    settle(0.5)


def set_language(desk, program_folder, settings_name, language):
    path = os.path.join(desk.data_home, program_folder, settings_name)
    with open(path, "rb") as f:
        lines = f.read().replace(b"\r\n", b"\n").split(b"\n")
    lines[1] = str(language).encode()
    with open(path, "wb") as f:
        f.write(b"\n".join(lines))


def start_full_in(desk, language, title_re):
    """The full program in a language, connected to a simulated instrument over the network;
    its control window, titled title_re."""
    desk.start_tcp_sim("ZRN40")
    desk.tool("zrn_prepare_entry", "Demo", "--ip", desk.address, "--model", "ZRN40")
    set_language(desk, "Calvendor_VX", "setup.7up", language)
    desk.start_program("Calvendor_VX", "-conf", "Demo.ini")
    desk.wait_sim("ZC:USED 1", 30)
    main = H.wait_window(desk, title_re, 30)
    desk.wait_sim("GET /courbe", 30)
    settle(0.5)
    return main


def start_teaching_in(desk, language):
    """The teaching edition in a language on a simulated instrument on the USB bus; its main
    window."""
    desk.start_usb_sim("ZRN40", "ZR40001")
    desk.tool("zrn_prepare_teaching")
    set_language(desk, "Marvilette", "setupM.7up", language)
    desk.start_program("Marvilette")
    desk.wait_sim("ZC:USED 1", 30)
    main = H.wait_window(desk, r"^Marvilette v1\.00$", 30)
    desk.wait_sim("ZC:HTTP?", 30)
    settle(0.5)
    return main


# ---- a knob turns only by the person's intent ---------------------------------------------
def teaching_knob_click_turns_nothing(desk):
    main = H.start_teaching(desk)
    knob = ch1_knob(desk, main)
    x, y, w, h = H.extents(knob)
    for where, (px, py) in (("centre", (x + w // 2, y + h // 2)), ("lower left", (x + w // 4, y + h - h // 6))):
        mark = desk.mark()
        desk.click_at(px, py)
        no_sens_command(desk, mark, "a click at the %s of the CH1 knob" % where)
        wait_focus_on(desk, main, knob, "the focus on the CH1 knob after a click at its %s" % where)


def teaching_knob_drag_sends_once(desk):
    main = H.start_teaching(desk)
    knob = ch1_knob(desk, main)
    x, y, w, h = H.extents(knob)
    cx, cy, r = x + w // 2, y + h // 2, min(w, h) // 3
    mark = desk.mark()
    desk.xdo("mousemove", "--sync", cx, cy - r)  # twelve o'clock
    desk.xdo("mousedown", 1)
    for px, py in ((cx + r // 2, cy - r), (cx + r, cy - r // 2), (cx + r, cy)):
        desk.xdo("mousemove", "--sync", px, py)
        time.sleep(0.15)
    settle()
    if sens_commands(desk, mark):
        raise H.Failure("the knob sent %r before it was let go" % sens_commands(desk, mark))
    # On round, clockwise, to nine o'clock: three quarters of a turn from where it was pressed
    # take the knob from 50 mV past the end of its turn, where it stops.
    for px, py in ((cx + r // 2, cy + r), (cx, cy + r), (cx - r // 2, cy + r), (cx - r, cy + r // 2), (cx - r, cy)):
        desk.xdo("mousemove", "--sync", px, py)
        time.sleep(0.15)
    desk.xdo("mouseup", 1)
    index = one_sens_command(desk, mark, "a drag of the CH1 knob past the end of its turn")
    if index != 14:
        raise H.Failure("the knob turned past the end of its turn sent index %d, not 14 (100 V)" % index)


def teaching_list_gives_focus_to_knob(language):
    def case(desk):
        main = start_teaching_in(desk, language)
        knob = ch1_knob(desk, main)
        lst = ch1_list(desk, main, knob)
        # A click on the list: its choices open; Escape closes them; the focus is on the knob.
        H.click(desk, lst)
        settle(0.5)
        desk.key("Escape")
        wait_focus_on(desk, main, knob, "the focus on the CH1 knob after a click on its list")
        # The arrow key turns the knob, and the list and the knob go the same way for Up and
        # for the wheel turned away.
        mark = desk.mark()
        desk.key("Up")
        first = one_sens_command(desk, mark, "Up after a click on the list")
        steps = []
        for what, target, act in (("the wheel on the knob", knob, lambda: desk.xdo("click", 4)),
                                  ("the wheel on the list", lst, lambda: desk.xdo("click", 4)),
                                  ("Up with the focus on the knob", None, lambda: desk.key("Up"))):
            if target is not None:
                tx, ty, tw, th = H.extents(target)
                desk.xdo("mousemove", "--sync", tx + tw // 2, ty + th // 2)
                time.sleep(0.2)
            mark = desk.mark()
            act()
            steps.append((what, one_sens_command(desk, mark, what)))
        previous = first
        for what, index in steps:
            if index != previous + 1:
                raise H.Failure("%s went from index %d to %d, not on to the next step as Up on the knob did "
                                "(steps: %r)" % (what, previous, index, steps))
            previous = index
    return case


# ---- a knob turns from where it stands ------------------------------------------------------
def a_short_drag_across_from_its_pointer(desk, knob, step):
    """A hand grabs the knob on the side across from its pointer, near its middle, and turns it
    clockwise by 25 degrees while drawing outwards: a knob takes a notch of its dial a step, and
    never less than 15 degrees, so that this is one step on each knob, wherever it was grabbed."""
    import math
    x, y, w, h = H.extents(knob)
    v = knob.get_value_iface()
    lo, hi = v.get_minimum_value(), v.get_maximum_value()
    pointer = 240.0 - (step - lo) * 300.0 / ((hi - lo) or 1)
    grabbed = pointer + 180.0
    size = min(w, h)

    def at(degrees, reach):
        a = math.radians(degrees)
        return int(round(x + w / 2.0 + reach * size * math.cos(a))), int(round(y + h / 2.0 - reach * size * math.sin(a)))
    desk.xdo("mousemove", "--sync", *at(grabbed, 0.2))
    desk.xdo("mousedown", 1)
    for i in range(1, 6):
        desk.xdo("mousemove", "--sync", *at(grabbed - 25.0 * i / 5, 0.2 + 0.3 * i / 5))
        time.sleep(0.1)
    desk.xdo("mouseup", 1)


# ---- a knob turned past an end turns back from it -------------------------------------------
def teaching_knob_turned_past_its_end_turns_back_from_it(desk):
    """The CH1 knob dragged clockwise past the end of its turn by 15 degrees, then back by 30:
    the turn back moves it from the end, one step a notch (a notch of its dial is more than 22
    degrees), so it is let go one step below its last, and sends that once. The hand draws its
    circle wide of the knob, as far as the screen leaves room, so that a pixel is a small angle."""
    import math
    system_locale(desk, "tr_TR.UTF-8")
    main = H.start_teaching(desk)
    knob = ch1_knob(desk, main)
    x, y, w, h = H.extents(knob)
    cx, cy = x + w / 2.0, y + h / 2.0
    r = max(30.0, min(90.0, cx - 2, cy - 2))
    v = knob.get_value_iface()
    lo, hi, at = v.get_minimum_value(), v.get_maximum_value(), v.get_current_value()
    if at >= hi:
        raise H.Failure("the CH1 knob already stands at its last step (%s)" % at)
    notch = max(300.0 / (hi - lo), 15.0)
    angle = [-90.0]  # six o'clock, counter-clockwise from three o'clock

    def point(reach=None):
        a = math.radians(angle[0])
        reach = r if reach is None else reach
        return int(round(cx + reach * math.cos(a))), int(round(cy - reach * math.sin(a)))

    def turn(degrees):
        moves = max(1, int(math.ceil(abs(degrees) / 4.0)))
        for _ in range(moves):
            angle[0] -= degrees / moves
            desk.xdo("mousemove", "--sync", *point())
            time.sleep(0.03)
    mark = desk.mark()
    # Grabbed on the knob below its centre, then drawn straight out (no turn) to the circle.
    desk.xdo("mousemove", "--sync", *point(0.35 * min(w, h)))
    desk.xdo("mousedown", 1)
    for reach in (0.5 * min(w, h), r / 2, r):
        desk.xdo("mousemove", "--sync", *point(max(reach, 0.35 * min(w, h))))
        time.sleep(0.05)
    turn((hi - at) * notch + 15.0)
    turn(-30.0)
    desk.xdo("mouseup", 1)
    one_sens_command(desk, mark, "a drag of the CH1 knob past its end and back")
    desk.wait_for(lambda: v.get_current_value() == hi - 1, 5,
                  "the CH1 knob one step below its last (%s) after the turn back; it stands at %s"
                  % (hi - 1, v.get_current_value()))


# ---- windows open on their first field; Tab reads them --------------------------------------
def instrument_list_first_field(language):
    def case(desk):
        desk.start_tcp_sim("ZRN40")
        desk.tool("zrn_prepare_entry", "Demo", "--ip", desk.address, "--model", "ZRN40")
        set_language(desk, "Calvendor_VX", "setup.7up", language)
        desk.start_program("Calvendor_VX")
        title = "^Start of an oscilloscope$" if language == 0 else "^Démarrage d'un oscilloscope$"
        win = H.wait_window(desk, title, 30)
        settle(1)
        entries = H.wait_control(desk, win, "list", ".*", 10)
        desk.wait_for(lambda: same(H.focused(win), entries), 5,
                      "the focus on the list of instruments when the window opens (it is on %r)"
                      % (H.name(H.focused(win)) if H.focused(win) else None))
        desk.key("Return")
        settle(2)
        if desk.app.poll() is not None:
            raise H.Failure("Enter in the instrument list ended the program (it pressed Cancel)")
    return case


def ethernet_window(desk, language):
    main = start_full_in(desk, language, r"(Oscilloscope Control|Commande de l'oscilloscope)$")
    if language == 0:
        H.menu(desk, main, "Tools", "Network...")
        return H.wait_window(desk, "^ETHERNET configuration$", 15)
    H.menu(desk, main, "Outils", "Réseau...")
    return H.wait_window(desk, "^Configuration ETHERNET$", 15)


def ethernet_first_field(language):
    def case(desk):
        win = ethernet_window(desk, language)
        settle(1)
        spins = sorted(H.find_all(win, "spin button"), key=lambda a: (H.extents(a)[1], H.extents(a)[0]))
        if not spins:
            raise H.Failure("no address field in the Ethernet window")
        desk.wait_for(lambda: same(H.focused(win), spins[0]), 5,
                      "the focus on the first byte of the IP address when the Ethernet window opens (it is on %s %r)"
                      % ((H.role(H.focused(win)), H.name(H.focused(win))) if H.focused(win) else None))
        desk.key("Return")
        settle(1.5)
        if H.gone(desk, win):
            raise H.Failure("Enter in the Ethernet window closed it")
    return case


def tab_sequence(desk, win, count):
    got = []
    for _ in range(count):
        desk.key("Tab")
        settle(0.3)
        a = H.focused(win)
        got.append((H.role(a), H.name(a), H.extents(a)[:2]) if a else None)
    return got


def ethernet_tab_order(desk):
    win = ethernet_window(desk, 0)
    settle(1)
    spins = sorted(H.find_all(win, "spin button"), key=lambda a: (H.extents(a)[1], H.extents(a)[0]))
    H.click(desk, spins[0])
    seen = tab_sequence(desk, win, 6)
    names = [s[1] if s else None for s in seen]
    # Three more bytes of the address, then the button beside them, then OK and Cancel (the mask
    # and the gateway are dimmed until Advanced).
    if [s[0] if s else None for s in seen[:3]] != ["spin button"] * 3 or not re.match(r"^Advanced", names[3] or "") \
            or names[4] != "OK" or names[5] != "Cancel":
        raise H.Failure("Tab from the first byte of the address went %r" % seen)


def print_tab_order(desk):
    main = H.start_full(desk)
    H.menu(desk, main, "File", "Print...")
    win = H.wait_window(desk, "^Print$", 15)
    settle(1)
    first = H.wait_control(desk, win, "check box", "^Control panel$", 10)
    desk.wait_for(lambda: same(H.focused(win), first), 5, "the focus on the first check box when the print "
                  "window opens")
    seen = tab_sequence(desk, win, 2)
    names = [s[1] if s else None for s in seen]
    # The check boxes are read down their column before the orientation switch beside them.
    if names[0] != "Waveform panel":
        raise H.Failure("Tab from \"Control panel\" went %r, not down the column of windows to print" % seen)


CASES = {
    "teaching_knob_click_turns_nothing": teaching_knob_click_turns_nothing,
    **{"teaching_knob_%s_short_drag_turns_one_step" % which: knob_case(which, a_short_drag_across_from_its_pointer)
       for which in KNOBS},
    "teaching_knob_drag_sends_once": teaching_knob_drag_sends_once,
    "teaching_knob_turned_past_its_end_turns_back_from_it": teaching_knob_turned_past_its_end_turns_back_from_it,
    "teaching_list_gives_focus_to_knob_english": teaching_list_gives_focus_to_knob(0),
    "teaching_list_gives_focus_to_knob_french": teaching_list_gives_focus_to_knob(FRENCH),
    "instrument_list_first_field_english": instrument_list_first_field(0),
    "instrument_list_first_field_french": instrument_list_first_field(FRENCH),
    "ethernet_first_field_english": ethernet_first_field(0),
    "ethernet_first_field_french": ethernet_first_field(FRENCH),
    "ethernet_tab_order": ethernet_tab_order,
    "print_tab_order": print_tab_order,
}

if __name__ == "__main__":
    sys.exit(H.main(CASES))
