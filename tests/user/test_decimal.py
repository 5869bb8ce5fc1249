#!/usr/bin/env python3
"""Numbers as a person types them, in the program's language and under the system's locale:
"0.5" and "0,5" are both one half in every box (Trigger > Level, the probe, the spectrum
offset), never a grouping mark ("2,000" is two where the system does not write a comma
between thousands); the instrument gets the number with a point; the boxes show theirs with a
point. Escape while typing abandons the number: the box shows what it held and moving on with
Tab sends nothing, in both programs.

Under systems that write numbers other ways (French, Swiss German, Arabic), what is typed is
read whole: a text that is not one number ("5e2", "1 000", "1.000,5"), one with more
decimals than its box shows ("12,345") and an address byte beyond a byte ("256") or with a
mark ("2,5") stay in the box as typed, then are refused with a word in the program's
language and reach the instrument as nothing; the Arabic decimal mark is a decimal mark
("12٫5"); a step of Level by the arrow key sends the next value the box shows.

Where the system writes a point or a comma between thousands (English, Turkish, Japanese),
that mark followed by three digits is a thousands number: "1,000" in Level or an offset on an
English system, "1.000" on a Turkish one, "１，０００" typed full-width on a Japanese one, are
refused with a word that says so, and the other mark is the decimal one; full-width digits,
marks and signs read as their plain forms; an address byte takes digits only ("1,000",
"192,168,1,10" and nothing are refused with the words of an address)."""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as H  # noqa: E402
from test_controls import exactly_one_command as sent_once  # noqa: E402
from test_values import divisions_of_ch1, field_named, number_of  # noqa: E402


# The mark each system writes between thousands where it is a point or a comma (none in the
# others: French, Swiss German, Arabic, Russian, Persian).
THOUSANDS_MARK = {"C": ",", "C.UTF-8": ",", "en_US.UTF-8": ",", "ja_JP.UTF-8": ",", "it_IT.UTF-8": ".",
                  "de_DE.UTF-8": ".", "es_ES.UTF-8": ".", "tr_TR.UTF-8": "."}


def decimal_mark_of(locale_name):
    """A decimal mark that is not the system's mark between thousands."""
    return "." if THOUSANDS_MARK.get(locale_name) == "," else ","


def system_locale(desk, name):
    """The programs started from now on run under that system locale, which must be there
    (scripts/install-deps.sh builds it)."""
    if name not in ("C", "C.UTF-8"):
        have = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.lower().split()
        if name.lower().replace("utf-8", "utf8") not in have:
            source = os.path.join("/usr/share/i18n/locales", name.split(".")[0])
            if not os.path.exists(source):
                raise H.Skip("the system locale %s cannot be built here: %s is missing" % (name, source))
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
    if text:
        desk.type_text(text)
    else:
        desk.key("BackSpace")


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
        two = "2%s000" % decimal_mark_of(locale_name)
        for typed, volts in (("0.5", 0.0005), ("0,75", 0.00075), (two, 0.002), ("-100.5", -0.1005),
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


def teaching_in(desk, locale_name, language, find):
    """The teaching edition under the system locale; what `find` reads of its main window
    before its menus are switched to the language."""
    system_locale(desk, locale_name)
    main = H.start_teaching(desk)
    found = find(main)
    H.menu(desk, main, "Display", "Language", language)
    time.sleep(1.5)
    return found


def teaching_level(locale_name, language):
    def case(desk):
        level, per_division = teaching_in(desk, locale_name, language, lambda main: (
            field_named(desk, main, r"^Trigger level \(div\)$"), divisions_of_ch1(1)(desk, main)))
        for typed, divisions in (("1.5", 1.5), ("-2,5", -2.5), ("2%s000" % decimal_mark_of(locale_name), 2.0)):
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


# The program's words for a refused text, by the program's language: the title of the box,
# then a piece of each word (not a number, too many decimals, whole numbers only, address byte,
# a thousands number with "%t" for a thousand as the system writes it, not an address).
WORDS = {
    "English": ("ERROR !", "This is not a number", "Too many decimals", "whole numbers only", "address byte",
                "On this system %t is a thousand", "This is not an IP address"),
    "Français": ("ERREUR !", "Ceci n'est pas un nombre", "Trop de décimales", "nombres entiers", "octet d'adresse",
                 "Sur ce système, %t vaut mille", "Ceci n'est pas une adresse IP"),
    "Español": ("¡ERROR!", "Esto no es un número", "Demasiados decimales", "números enteros", "byte de dirección",
                "En este sistema %t es mil", "Esto no es una dirección IP"),
    "Deutsch": ("FEHLER !", "Dies ist keine Zahl", "Zu viele Nachkommastellen", "ganze Zahlen", "Adressbyte",
                "Auf diesem System ist %t tausend", "Dies ist keine IP-Adresse"),
}
NOT_A_NUMBER, TOO_MANY_DECIMALS, WHOLE_ONLY, ADDRESS_BYTE, THOUSANDS, NOT_AN_ADDRESS = 1, 2, 3, 4, 5, 6


def refused(desk, field, typed, prefixes, language, word, thousand="1,000"):
    """A text typed into a box stays there as typed; moving on with Tab refuses it with the
    word, answered by a click on OK: the box shows what it held again and no command with one
    of the prefixes (None: no command at all) reaches the instrument. A thousands word names
    `thousand`."""
    held = box_text(field).strip()
    mark = desk.mark()
    type_over(desk, field, typed)
    desk.wait_for(lambda: box_text(field).strip() == typed.strip(), 5,
                  "%r to stand in the box as typed (it shows %r)" % (typed, box_text(field)))
    desk.key("Tab")
    H.answer_message(desk, WORDS[language][0], re.escape(WORDS[language][word].replace("%t", thousand)),
                     timeout=10)
    desk.wait_for(lambda: box_text(field).strip() == held, 5,
                  "the box to show %r again after %r was refused (it shows %r)" % (held, typed, box_text(field)))
    time.sleep(1.5)
    got = [c for c in desk.commands_since(mark) if prefixes is None or c.startswith(prefixes)]
    if got:
        raise H.Failure("%r typed into %r, refused, sent %r" % (typed, H.name(field), got))


def step_by_arrow(desk, field, key, prefix, volts):
    """One press of an arrow key in a box sends the value the box then shows, once."""
    x, y, w, h = H.extents(field)
    _clicks[0] += 1
    desk.click_at(x + min(20, w // 3) + _clicks[0] % 4, y + h // 2)
    mark = desk.mark()
    desk.key(key)
    got = sent_once(desk, mark, prefix, "%s in %r" % (key, H.name(field)))
    if abs(number_of(got) - volts) > 1e-12:
        raise H.Failure("%s in %r sent %r, not %s %s" % (key, H.name(field), got, prefix, volts))


def full_program_reads_whole(locale_name, language):
    """The full program's Level, CH1 offset and CH1 probe under a system writing numbers
    another way, the program in another language."""
    def case(desk):
        system_locale(desk, locale_name)
        main = H.start_full(desk)
        level = field_named(desk, main, "^Level$")
        offset = field_named(desk, main, "^CH1 offset")
        probe = field_named(desk, main, "^CH1 probe coefficient$")
        v = level.get_value_iface()
        if (v.get_minimum_value(), v.get_maximum_value()) != (-4000, 4000):
            raise H.Failure("the level runs from %s to %s here, not -4000 to 4000 mV"
                            % (v.get_minimum_value(), v.get_maximum_value()))
        if language != "English":
            H.menu(desk, main, "Tools", "Language", language)
            time.sleep(1.5)
        for field, prefix in ((level, ":TRIG:LEV"), (offset, ":VOLT1:RANG:OFFS"), (probe, ":DISP:TRAC:Y:PDIV1")):
            refused(desk, field, "5e2", prefix, language, NOT_A_NUMBER)
        for typed in ("1 000", "1\u202f000", "1.000,5"):
            refused(desk, level, typed, ":TRIG:LEV", language, NOT_A_NUMBER)
        refused(desk, level, "12,345", ":TRIG:LEV", language, TOO_MANY_DECIMALS)
        # The Arabic decimal mark is a decimal mark: 12.5 mV.
        expect_sent(desk, level, "12\u066b5", ":TRIG:LEV", 0.0125)
        # One count of the level is 500 mV / 22: from 227.27 the next value shown is 250.00.
        expect_sent(desk, level, "227,27", ":TRIG:LEV", 0.22727)
        step_by_arrow(desk, level, "Up", ":TRIG:LEV", 0.25)
        step_by_arrow(desk, level, "Down", ":TRIG:LEV", 0.22727)
    return case


def address_byte_reads_whole(locale_name):
    """A byte of the instrument's address in the network window (the program in English)."""
    def case(desk):
        system_locale(desk, locale_name)
        main = H.start_full(desk)
        H.menu(desk, main, "Tools", "Network...")
        win = H.wait_window(desk, "^ETHERNET configuration$", 15)
        first = desk.wait_for(lambda: H.find_all(win, "spin button", "^IP address, byte 1$") or None, 10,
                              "the first byte of the IP address")[0]
        time.sleep(1)
        refused(desk, first, "2,5", None, "English", ADDRESS_BYTE)
        refused(desk, first, "256", None, "English", ADDRESS_BYTE)
        # No mark in a byte, whatever the system writes between thousands; several marks
        # without points are no address; an empty byte is no byte.
        refused(desk, first, "1,000", None, "English", ADDRESS_BYTE)
        refused(desk, first, "192,168,1,10", None, "English", NOT_AN_ADDRESS)
        refused(desk, first, "", None, "English", ADDRESS_BYTE)
    return case


def full_program_thousands(locale_name, language, full_width=False):
    """Level and the CH1 offset under a system that writes a point or a comma between
    thousands, the program in another language: that mark followed by three digits is refused
    with the word for a thousands number, and nothing reaches the instrument; the other mark is
    the decimal one. With `full_width`, the same typed in full-width forms."""
    def case(desk):
        system_locale(desk, locale_name)
        g = THOUSANDS_MARK[locale_name]
        d = decimal_mark_of(locale_name)
        thousand = "1%s000" % g
        main = H.start_full(desk)
        level = field_named(desk, main, "^Level$")
        offset = field_named(desk, main, "^CH1 offset")
        if language != "English":
            H.menu(desk, main, "Tools", "Language", language)
            time.sleep(1.5)
        wide = str.maketrans("0123456789.,-", "０１２３４５６７８９．，－") if full_width else {}
        for field, typed, prefix in ((level, "1%s000" % g, ":TRIG:LEV"), (level, "1%s500" % g, ":TRIG:LEV"),
                                     (level, "-2%s000" % g, ":TRIG:LEV"), (offset, "2%s000" % g, ":VOLT1:RANG:OFFS")):
            refused(desk, field, typed.translate(wide), prefix, language, THOUSANDS, thousand)
        # The other mark is the decimal mark: 1.5 mV, and one millivolt.
        expect_sent(desk, level, ("1%s5" % d).translate(wide), ":TRIG:LEV", 0.0015)
        expect_sent(desk, level, ("1%s000" % d).translate(wide), ":TRIG:LEV", 0.001)
    return case


def teaching_reads_whole(locale_name, language):
    """The teaching edition's position box that shows the same setting and its level."""
    def case(desk):
        position, level = teaching_in(desk, locale_name, language, lambda main: (
            field_named(desk, main, r"^Position \(div\), same setting$"),
            field_named(desk, main, r"^Trigger level \(div\)$")))
        refused(desk, position, "5e2", None, language, NOT_A_NUMBER)
        refused(desk, level, "1\u202f000", None, language, NOT_A_NUMBER)
    return case


CASES = {
    "full_italian_system_italian_menus": full_program_boxes("it_IT.UTF-8", "Italiano"),
    "full_c_system_german_menus": full_program_boxes("C", "Deutsch"),
    "teaching_italian_system_italian_menus": teaching_level("it_IT.UTF-8", "Italiano"),
    "teaching_c_system_german_menus": teaching_level("C", "Deutsch"),
    "full_escape_abandons_the_level": escape_abandons(H.start_full, "^Level$"),
    "teaching_escape_abandons_the_level": escape_abandons(H.start_teaching, r"^Trigger level \(div\)$"),
    "full_french_system_spanish_menus_reads_whole": full_program_reads_whole("fr_FR.UTF-8", "Español"),
    "full_swiss_german_system_french_menus_reads_whole": full_program_reads_whole("de_CH.UTF-8", "Français"),
    "full_arabic_system_english_menus_reads_whole": full_program_reads_whole("ar_EG.UTF-8", "English"),
    "full_arabic_system_address_byte_reads_whole": address_byte_reads_whole("ar_EG.UTF-8"),
    "teaching_french_system_french_menus_reads_whole": teaching_reads_whole("fr_FR.UTF-8", "Français"),
    "full_english_system_german_menus_thousands": full_program_thousands("en_US.UTF-8", "Deutsch"),
    "full_turkish_system_spanish_menus_thousands": full_program_thousands("tr_TR.UTF-8", "Español"),
    "full_japanese_system_french_menus_full_width_thousands": full_program_thousands("ja_JP.UTF-8", "Français",
                                                                                    full_width=True),
    "full_english_system_address_byte_takes_no_mark": address_byte_reads_whole("en_US.UTF-8"),
}

if __name__ == "__main__":
    sys.exit(H.main(CASES))
