#!/usr/bin/env python3
"""Numbers as a person types them, in the program's language and under the system's locale:
"0.5" and "0,5" are both one half in every box (Trigger > Level, the probe, the spectrum
offset), never a grouping mark ("2,000" is two); the instrument gets the number with a
point; the boxes show theirs with a point. Escape while typing abandons the number: the box
shows what it held and moving on with Tab sends nothing, in both programs."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as H  # noqa: E402
from test_controls import exactly_one_command as sent_once  # noqa: E402
from test_values import divisions_of_ch1, field_named, number_of  # noqa: E402


def system_locale(desk, name):
    """The programs started from now on run under that system locale, which must be there
    (scripts/install-deps.sh builds it)."""
    if name not in ("C", "C.UTF-8"):
        have = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.lower().split()
        if name.lower().replace("utf-8", "utf8") not in have:
            raise H.Failure("the system locale %s is not installed (scripts/install-deps.sh builds it)" % name)
    desk.env.update({"LANG": name, "LC_ALL": name})


_clicks = [0]


def type_over(desk, field, text):
    """Clicks into a box, selects what it holds and types over it. Each click lands a little
    beside the last (a pointer asked to move where it already stands waits for a motion)."""
    x, y, w, h = H.extents(field)
    _clicks[0] += 1
    desk.click_at(x + min(20, w // 3) + _clicks[0] % 4, y + h // 2)
    desk.key("ctrl+a")
    if text.startswith("-"):  # not an option of the typing tool
        desk.key("minus")
        text = text[1:]
    desk.type_text(text)


def type_and_tab(desk, field, text):
    """Types over what a box holds and moves on with Tab."""
    type_over(desk, field, text)
    desk.key("Tab")


def spectrum_offset_ch1(desk, main):
    """The CH1 spectrum offset: the leftmost of the lowest row of boxes, which the spectrum
    view adds under the panel (its caption is the channel's unit, as the offset's above)."""
    def find():
        boxes = H.find_all(main, "spin button")
        if not boxes:
            return None
        lowest = max(H.extents(b)[1] for b in boxes)
        row = [b for b in boxes if H.extents(b)[1] == lowest]
        return min(row, key=lambda b: H.extents(b)[0])
    return desk.wait_for(find, 10, "the spectrum offsets")


def shown(field):
    return field.get_value_iface().get_current_value()


def box_text(field):
    """What the box shows, as a person reads it."""
    t = field.get_text_iface() if hasattr(field, "get_text_iface") else None
    if t is not None:
        return t.get_text(0, t.get_character_count())
    return H.name(field)


def expect_sent(desk, field, typed, prefix, volts):
    mark = desk.mark()
    type_and_tab(desk, field, typed)
    got = sent_once(desk, mark, prefix, "%r typed into %r" % (typed, H.name(field)))
    if abs(number_of(got) - volts) > 1e-9 + 1e-9 * abs(volts) or "," in got:
        raise H.Failure("%r typed into %r sent %r, not %s %s" % (typed, H.name(field), got, prefix, volts))


def full_program_boxes(locale_name, language):
    def case(desk):
        system_locale(desk, locale_name)
        main = H.start_full(desk)
        level = field_named(desk, main, "^Level$")
        probe = field_named(desk, main, "^CH1 probe coefficient$")
        v = level.get_value_iface()
        if (v.get_minimum_value(), v.get_maximum_value()) != (-4000, 4000):
            raise H.Failure("the level runs from %s to %s here, not -4000 to 4000 mV"
                            % (v.get_minimum_value(), v.get_maximum_value()))
        H.click(desk, H.wait_control(desk, main, "check box", "^FFT$", 10))
        H.wait_window(desk, "Spectrum|FFT", 20)
        time.sleep(1)
        offset = spectrum_offset_ch1(desk, main)
        if H.extents(offset)[1] <= H.extents(level)[1]:
            raise H.Failure("no spectrum offset below the level box")
        H.menu(desk, main, "Tools", "Language", language)
        time.sleep(1.5)
        # The level is in millivolts: the instrument gets volts.
        for typed, volts in (("0.5", 0.0005), ("0,75", 0.00075), ("2,000", 0.002), ("-100.5", -0.1005),
                             ("-100,25", -0.10025)):
            expect_sent(desk, level, typed, ":TRIG:LEV", volts)
            if box_text(level).strip() != "%.2f" % (volts * 1000):
                raise H.Failure("after %r the level box shows %r" % (typed, box_text(level)))
        # Eight divisions below, shown whole.
        expect_sent(desk, level, "-4000,00", ":TRIG:LEV", -4.0)
        if box_text(level).strip() != "-4000.00":
            raise H.Failure("the level box shows %r for -4000 mV" % box_text(level))
        for typed, coefficient in (("10.5", 10.5), ("2,5", 2.5)):
            expect_sent(desk, probe, typed, ":DISP:TRAC:Y:PDIV1", coefficient)
        # The spectrum offset is kept in steps of a 22nd of a division of its range
        # (one division below zero to six above): it shows the typed number to within
        # half a step.
        ov = offset.get_value_iface()
        step = (ov.get_maximum_value() - ov.get_minimum_value()) / 7 / 22
        for typed, value in (("-20.5", -20.5), ("-20,5", -20.5), ("30,25", 30.25)):
            type_and_tab(desk, offset, "0")
            type_and_tab(desk, offset, typed)
            desk.wait_for(lambda: abs(shown(offset) - value) <= step / 2 + 1e-6, 5,
                          "the spectrum offset to show %r typed (it shows %s, range %s to %s)"
                          % (typed, shown(offset), ov.get_minimum_value(), ov.get_maximum_value()))
    return case


def teaching_level(locale_name, language):
    def case(desk):
        system_locale(desk, locale_name)
        main = H.start_teaching(desk)
        level = field_named(desk, main, r"^Trigger level \(div\)$")
        per_division = divisions_of_ch1(1)(desk, main)
        H.menu(desk, main, "Display", "Language", language)
        time.sleep(1.5)
        for typed, divisions in (("1.5", 1.5), ("-2,5", -2.5), ("2,000", 2.0)):
            expect_sent(desk, level, typed, ":TRIG:LEV", divisions * per_division)
    return case


def escape_abandons(start, name_re):
    def case(desk):
        main = start(desk)
        field = field_named(desk, main, name_re)
        before = shown(field)
        held_text = box_text(field).strip()
        mark = desk.mark()
        type_over(desk, field, "123")
        desk.key("Escape")
        desk.wait_for(lambda: box_text(field).strip() == held_text, 5,
                      "the box to show %r again after Escape (it shows %r)" % (held_text, box_text(field)))
        desk.key("Tab")
        time.sleep(2)
        got = [c for c in desk.commands_since(mark) if c.startswith(":TRIG:LEV")]
        if got:
            raise H.Failure("\"123\", Escape, Tab sent %r" % got)
        if shown(field) != before:
            raise H.Failure("the box holds %s after Escape, it held %s" % (shown(field), before))
    return case


CASES = {
    "full_italian_system_italian_menus": full_program_boxes("it_IT.UTF-8", "Italiano"),
    "full_c_system_german_menus": full_program_boxes("C", "Deutsch"),
    "teaching_italian_system_italian_menus": teaching_level("it_IT.UTF-8", "Italiano"),
    "teaching_c_system_german_menus": teaching_level("C", "Deutsch"),
    "full_escape_abandons_the_level": escape_abandons(H.start_full, "^Level$"),
    "teaching_escape_abandons_the_level": escape_abandons(H.start_teaching, r"^Trigger level \(div\)$"),
}

if __name__ == "__main__":
    sys.exit(H.main(CASES))
