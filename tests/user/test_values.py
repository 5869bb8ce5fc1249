#!/usr/bin/env python3
"""Values as a person enters them. A number typed beyond a numeric's range is held to the
nearer limit when it is entered, never cut to the digits that fitted (a level of 5000 mV in
a field of +-4000 mV is 4000 mV, not 500). The teaching edition's knobs show their value:
each turn, by a drag, the wheel, the arrow keys or a screen reader's value, sends the
command of the next step once, and the list beside the knob shows the label the knob reads
as."""
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as H  # noqa: E402
from test_controls import exactly_one_command as sent_once  # noqa: E402


def number_of(command):
    return float(command.split()[-1])


def type_into(desk, field, text):
    """Clicks into a numeric's text, selects what it holds and types the text, then Return."""
    x, y, w, h = H.extents(field)
    desk.click_at(x + min(20, w // 3), y + h // 2)
    desk.key("ctrl+a")
    desk.type_text(text)
    desk.key("Return")


# ---- numerics ----------------------------------------------------------------------------

def field_named(desk, main, name_re):
    """The leftmost numeric of that name (CH1's where each channel has one)."""
    def find():
        got = H.find_all(main, "spin button", name_re)
        return min(got, key=lambda a: H.extents(a)[0]) if got else None
    return desk.wait_for(find, 10, "a numeric named /%s/" % name_re)


def volts_per_division(desk, main, list_description):
    """The volts per division a channel's list shows ("50mV" is 0.05)."""
    def find():
        for a in H.find_all(main, "combo box"):
            m = re.match(r"^([\d.]+)(mV|V)$", H.shown(a))
            if a.get_description() == list_description and m:
                return float(m.group(1)) * (1e-3 if m.group(2) == "mV" else 1.0)
        return None
    return desk.wait_for(find, 10, "the list %r showing volts per division" % list_description)


def typed_beyond_range(start, name_re, lo, hi, text, prefix, expected):
    """Types text into the numeric named name_re, which runs from lo to hi: the instrument
    gets `prefix` with expected(desk, main), once."""
    def case(desk):
        main = start(desk)
        field = field_named(desk, main, name_re)
        v = field.get_value_iface()
        if abs(v.get_minimum_value() - lo) > 1e-6 or abs(v.get_maximum_value() - hi) > 1e-6:
            raise H.Failure("%r runs from %s to %s here, not %s to %s"
                            % (H.name(field), v.get_minimum_value(), v.get_maximum_value(), lo, hi))
        want = expected(desk, main)
        mark = desk.mark()
        type_into(desk, field, text)
        got = sent_once(desk, mark, prefix, "%s typed into %r" % (text, H.name(field)))
        if abs(number_of(got) - want) > 1e-6 * max(1.0, abs(want)):
            raise H.Failure("%s typed into %r (%s to %s) sent %r, not the limit's %s %s"
                            % (text, H.name(field), lo, hi, got, prefix, want))
        desk.wait_for(lambda: abs(field.get_value_iface().get_current_value() - hi) < 1e-6, 5,
                      "%r to show its limit %s" % (H.name(field), hi))
    return case


def constant(value):
    return lambda desk, main: value


def divisions_of_ch1(divisions):
    """That many divisions of CH1, in volts (the teaching edition's level and offset)."""
    return lambda desk, main: divisions * volts_per_division(desk, main, "CH1 V/div")


# ---- knobs --------------------------------------------------------------------------------

def knob_point(knob, step, reach=0.3):
    """Where on the screen a knob's pointer stands for a step: its first step at 240 degrees,
    its last at -60 degrees, clockwise; `reach` is the distance from the centre, in knob sizes."""
    import math
    x, y, w, h = H.extents(knob)
    v = knob.get_value_iface()
    lo, hi = v.get_minimum_value(), v.get_maximum_value()
    a = 4 * math.pi / 3 - (step - lo) * (5 * math.pi / 3) / ((hi - lo) or 1)
    r = reach * min(w, h)
    return int(round(x + w / 2.0 + r * math.cos(a))), int(round(y + h / 2.0 - r * math.sin(a)))


def shown_label(combo):
    """What a ring (a combo box) shows: the label of its item."""
    return H.shown(combo)


def item_labels(combo):
    lst = next(a for a in H.walk(combo) if H.role(a) == "list")
    return [H.name(lst.get_child_at_index(i)) for i in range(lst.get_child_count())]


def turn_by_drag(desk, knob, step):
    # As a hand grabs a knob: pressed on its pointer, then drawn round to the next step farther
    # out, a move longer than a click's jitter.
    x0, y0 = knob_point(knob, step)
    x1, y1 = knob_point(knob, step + 1, 0.6)
    desk.xdo("mousemove", "--sync", x0, y0)
    desk.xdo("mousedown", 1)
    for i in range(1, 6):
        desk.xdo("mousemove", "--sync", x0 + (x1 - x0) * i // 5, y0 + (y1 - y0) * i // 5)
        time.sleep(0.05)
    desk.xdo("mouseup", 1)


def turn_by_wheel(desk, knob, step):
    x, y, w, h = H.extents(knob)
    desk.xdo("mousemove", "--sync", x + w // 2, y + h // 2)
    time.sleep(0.1)
    desk.xdo("click", 4)  # one notch away from the person: the next step


def turn_by_keys(desk, knob, step):
    # A click on the pointer itself takes the focus and leaves the knob where it is.
    x, y = knob_point(knob, step)
    desk.click_at(x, y)
    desk.key("Up")


def turn_by_value(desk, knob, step):
    if not knob.get_value_iface().set_current_value(step + 1):
        raise H.Failure("the knob refused the value")


TURNS = {"drag": turn_by_drag, "wheel": turn_by_wheel, "keys": turn_by_keys, "value": turn_by_value}

# knob name, list name, the command of a step, and how the command's number follows from
# the list's label of that step
KNOBS = {
    "ch1": ("^CH1 volts per division knob$", "CH1 V/div", ":ZC:VOLT1:RANG:PTP", None),
    "ch2": ("^CH2 volts per division knob$", "CH2 V/div", ":ZC:VOLT2:RANG:PTP", None),
    "timebase": ("^Time per division knob$", "Time/div", ":DISP:TRAC:X:PDIV", "seconds"),
}


def seconds_of(label):
    m = re.match(r"^([\d.]+)(ns|µs|ms|s)/div$", label)
    if not m:
        raise H.Failure("the time base list shows %r" % label)
    return float(m.group(1)) * {"ns": 1e-9, "µs": 1e-6, "ms": 1e-3, "s": 1.0}[m.group(2)]


def knob_case(which, how):
    """`how` names a turn of TURNS, or is a turn of its own: (desk, knob, step) -> None."""
    knob_re, list_description, prefix, unit = KNOBS[which]
    turn = TURNS[how] if isinstance(how, str) else how
    how = how if isinstance(how, str) else how.__name__

    def case(desk):
        main = H.start_teaching(desk)
        knob = H.wait_control(desk, main, "dial", knob_re, 10)
        combo = desk.wait_for(lambda: next((a for a in H.find_all(main, "combo box")
                                            if a.get_description() == list_description), None), 10,
                              "the list %r" % list_description)
        labels = item_labels(combo)
        if not labels or any(not t for t in labels):
            raise H.Failure("the list %r has items without labels: %r" % (H.name(combo), labels))
        before = shown_label(combo)
        if knob.get_description() != before:
            raise H.Failure("the knob %r reads as %r while its list shows %r"
                            % (H.name(knob), knob.get_description(), before))
        step = int(knob.get_value_iface().get_current_value())
        if labels.index(before) != step:
            raise H.Failure("the knob stands on step %d, its list on %r (item %d of %r)"
                            % (step, before, labels.index(before), labels))
        mark = desk.mark()
        turn(desk, knob, step)
        got = sent_once(desk, mark, prefix, "the knob %r turned by %s" % (H.name(knob), how))
        wanted = labels[step + 1]
        desk.wait_for(lambda: shown_label(combo) == wanted, 5,
                      "the list %r to show %r (it shows %r)" % (H.name(combo), wanted, shown_label(combo)))
        if knob.get_description() != wanted:
            raise H.Failure("the knob reads as %r after the turn, its list shows %r"
                            % (knob.get_description(), wanted))
        if unit == "seconds":
            if abs(number_of(got) - seconds_of(wanted)) > 1e-6 * seconds_of(wanted):
                raise H.Failure("the knob turned to %r sent %r" % (wanted, got))
        elif int(number_of(got)) != FIRST_SENSITIVITY_INDEX + step + 1:
            # The knob's steps are the sensitivity indexes from the model's first onwards.
            raise H.Failure("the knob turned from step %d to %r sent %r" % (step, wanted, got))
    return case


# On a model 40 the volts-per-division lists start at index 1 (5mV).
FIRST_SENSITIVITY_INDEX = 1


CASES = {
    # The full program at 500 mV/div with probe 1: the trigger level runs from -4000 to
    # 4000 mV, 5000 typed is 4000 mV and reaches the instrument as 4 volts; the CH1 offset
    # runs from -5000 to 5000 mV (ten divisions), 6000 typed is 5 volts.
    "full_level_typed_beyond_range": typed_beyond_range(
        H.start_full, "^Level$", -4000, 4000, "5000", ":TRIG:LEV", constant(4.0)),
    "full_offset_typed_beyond_range": typed_beyond_range(
        H.start_full, r"^CH1 offset \(mV\)$", -5000, 5000, "6000", ":VOLT1:RANG:OFFS", constant(5.0)),
    # The teaching edition counts in divisions of the channel: the level runs from -8 to 8,
    # the CH1 offset from -10 to 10; each is sent in volts.
    "teaching_level_typed_beyond_range": typed_beyond_range(
        H.start_teaching, r"^Trigger level \(div\)$", -8, 8, "12", ":TRIG:LEV", divisions_of_ch1(8)),
    "teaching_offset_typed_beyond_range": typed_beyond_range(
        H.start_teaching, r"^CH1 position \(div\)$", -10, 10, "60", ":VOLT1:RANG:OFFS", divisions_of_ch1(10)),
}

for which in KNOBS:
    for how in TURNS:
        if which != "ch1" and how not in ("wheel", "value"):
            continue
        CASES["knob_%s_by_%s" % (which, how)] = knob_case(which, how)

if __name__ == "__main__":
    sys.exit(H.main(CASES))
