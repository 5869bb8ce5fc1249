#!/usr/bin/env python3
"""First starts of both programs as a user meets them: the settings file or the
instrument's data file missing or damaged. Every message is answered by a mouse
click on its button, then a click on a front-panel switch must reach the
instrument, and closing the main window by its close box must release the
instrument ("ZC:USED 0") and write the files. The language chooser also takes
its choice from the keyboard: Return on the button that has the focus."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as H  # noqa: E402
from test_decimal import system_locale  # noqa: E402

NOT_FOUND = ("FILE ERROR", r"Configuration file not found\.")
WRONG_INI = ("FILE ERROR", r"Wrong '\.ini' file\.")
BAD_CHECKSUM = ("CHECKSUM ERROR", r"Wrong configuration file")
FIRST_RUN = [("INFORMATION", r"You must disconnect your oscilloscope"),
             ("INFORMATION", r"You can connect now your oscilloscope")]


def choose_english(desk):
    chooser = H.wait_window(desk, r"^Language / Langue")
    H.click(desk, H.wait_control(desk, chooser, "push button", "^English$", 5))


def choose_english_by_return(desk):
    """The chooser opens with the focus on its first button, English; Return chooses it."""
    chooser = H.wait_window(desk, r"^Language / Langue")
    english = H.wait_control(desk, chooser, "push button", "^English$", 5)
    desk.wait_for(lambda: H.focused(chooser) is not None and H.name(H.focused(chooser)) == "English", 10,
                  "the focus on the chooser's English button")
    desk.key("Return")
    try:
        desk.wait_for(lambda: H.gone(desk, chooser) or not H.showing(english), 10, "the chooser to close")
    except H.Failure:
        raise H.Failure("Return on the chooser's focused English button chose nothing: the chooser is still up")


def damage_marker(path):
    data = bytearray(open(path, "rb").read())
    at = data.find(b"#BEGIN")
    assert at >= 0, "the prepared file has its marker"
    data[at + 1:at + 6] = b"BEGXN"
    open(path, "wb").write(bytes(data))


def damage_checksum(path):
    data = bytearray(open(path, "rb").read())
    data[100] ^= 0x5A
    open(path, "wb").write(bytes(data))


def answer_all(desk, steps):
    """The windows of a start in order: the language chooser, the instrument list, messages."""
    for title, text in steps:
        if title == "chooser":
            choose_english(desk)
        elif title == "chooser by Return":
            choose_english_by_return(desk)
        elif title == "list":
            # The instrument list: the entry, then Open.
            chooser = H.wait_window(desk, "^Start of an oscilloscope$", 30)
            H.click(desk, H.wait_control(desk, chooser, "list item", "^Demo$", 10))
            H.click(desk, H.wait_control(desk, chooser, "push button", r"^Open", 5))
        else:
            H.answer_message(desk, title, text)


def toggle_switch_reaches_instrument(desk, main, switch_re):
    switch = H.wait_control(desk, main, "check box", switch_re, 10)
    mark = desk.mark()
    H.click(desk, switch)
    desk.wait_for(lambda: desk.commands_since(mark), 8,
                  "a command at the instrument after a click on the switch %r" % H.name(switch))


def close_and_check_release(desk, main, question, button):
    mark = desk.mark()
    H.click_close_box(desk, main)
    H.answer_message(desk, question[0], question[1], button)
    H.expect_released_and_ended(desk, mark)


def through_to_the_end(desk, messages, main_title, switch, question, button):
    """Answers the start's windows, uses the main window once, closes it by its close box and
    answers the close question: the instrument is released and the program ends."""
    answer_all(desk, messages)
    desk.wait_sim("ZC:USED 1", 30)
    main = H.wait_window(desk, main_title, 30)
    toggle_switch_reaches_instrument(desk, main, switch)
    close_and_check_release(desk, main, question, button)


# ---- the teaching edition --------------------------------------------------
def teaching_case(prepare, messages, locale_name=None):
    def case(desk):
        if locale_name:
            system_locale(desk, locale_name)
        desk.start_usb_sim("ZRN40", "ZR40001")
        folder = os.path.join(desk.data_home, "Marvilette")
        os.makedirs(folder)
        prepare(desk, folder)
        desk.start_program("Marvilette")
        through_to_the_end(desk, messages, r"^Marvilette v1\.00$", H.RISING_EDGE,
                           ("WARNING !", r"Are you sure you want to quit Marvilette"), "Yes")
        settings = open(os.path.join(folder, "setupM.7up"), "rb").read()
        if settings.replace(b"\r\n", b"\n") != b"1\n0\n":
            raise H.Failure("setupM.7up holds %r" % settings)
        data = open(os.path.join(folder, "Marvilette.mrv"), "rb").read()
        # Title and marker, 704 + 20000 + 60 bytes of blocks, the trailer.
        if not data.startswith(b"Calvendor SETUP\n#BEGIN\n") or not data.endswith(b"\n#END\n") \
                or len(data) != 23 + 704 + 20000 + 60 + 6:
            raise H.Failure("Marvilette.mrv is not a whole data file (%d bytes)" % len(data))
        if data[23:28] != b"ZRN40":
            raise H.Failure("the data file does not name the instrument: %r" % data[23:33])
        if not H.checksum_ok(open(os.path.join(folder, "Marvilette.mrv.CFG"), "rb").read()):
            raise H.Failure("Marvilette.mrv.CFG is not a setup database with its checksum")
    return case


def t_nothing(desk, folder):
    pass


def t_settings_only(desk, folder):
    open(os.path.join(folder, "setupM.7up"), "w").write("1\n0\n")


def t_damaged_data(desk, folder):
    desk.tool("zrn_prepare_teaching")
    damage_marker(os.path.join(folder, "Marvilette.mrv"))


def t_bad_cfg(desk, folder):
    desk.tool("zrn_prepare_teaching")
    damage_checksum(os.path.join(folder, "Marvilette.mrv.CFG"))


# ---- the full program ------------------------------------------------------
def full_case(prepare, messages, locale_name=None):
    def case(desk):
        if locale_name:
            system_locale(desk, locale_name)
        desk.start_tcp_sim("ZRN40")
        folder = os.path.join(desk.data_home, "Calvendor_VX")
        desk.tool("zrn_prepare_entry", "Demo", "--ip", desk.address, "--model", "ZRN40")
        prepare(desk, folder)
        desk.start_program("Calvendor_VX")
        through_to_the_end(desk, messages, r"Oscilloscope Control$", "^Rise$",
                           ("WARNING !", r"Which action do you choose"), "Exit")
        settings = open(os.path.join(folder, "setup.7up"), "rb").read().replace(b"\r\n", b"\n")
        if not settings.startswith(b"1\n0\nDemo\n"):
            raise H.Failure("setup.7up holds %r" % settings)
        H.check_entry_saved(folder, "Demo")
    return case


def f_no_settings(desk, folder):
    os.remove(os.path.join(folder, "setup.7up"))


def f_bad_cfg(desk, folder):
    damage_checksum(os.path.join(folder, "Demo.ini.CFG"))


CASES = {
    "teaching_no_settings": teaching_case(t_nothing, [("chooser", None)] + FIRST_RUN + [NOT_FOUND]),
    "teaching_no_data_file": teaching_case(t_settings_only, [NOT_FOUND]),
    "teaching_damaged_data_file": teaching_case(t_damaged_data, [WRONG_INI]),
    "teaching_bad_cfg_checksum": teaching_case(t_bad_cfg, [BAD_CHECKSUM]),
    "full_no_settings": full_case(f_no_settings, [("chooser", None)] + FIRST_RUN + [("list", None)]),
    "full_bad_cfg_checksum": full_case(f_bad_cfg, [("list", None), BAD_CHECKSUM]),
    "teaching_japanese_system_return_chooses": teaching_case(t_nothing, [("chooser by Return", None)] + FIRST_RUN +
                                                            [NOT_FOUND], "ja_JP.UTF-8"),
    "full_english_system_return_chooses": full_case(f_no_settings, [("chooser by Return", None)] + FIRST_RUN +
                                                    [("list", None)], "en_US.UTF-8"),
}

if __name__ == "__main__":
    sys.exit(H.main(CASES))
