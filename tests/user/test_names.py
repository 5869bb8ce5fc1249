#!/usr/bin/env python3
"""Names compared alike under every system. Under a Turkish system, where the C library's
lower case of "I" is no "i", with the program in Spanish: `-conf Demo.INI` opens the entry
"Demo" at once (no instrument list), and an entry file "Lab.INI" is listed beside "Demo"."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as H  # noqa: E402
from test_decimal import system_locale  # noqa: E402
from test_knobs import set_language  # noqa: E402

SPANISH = 3


def prepared(desk, *entries):
    desk.start_tcp_sim("ZRN40")
    for name in entries:
        desk.tool("zrn_prepare_entry", name, "--ip", desk.address, "--model", "ZRN40")
    set_language(desk, "Calvendor_VX", "setup.7up", SPANISH)


def conf_with_upper_case_extension(desk):
    system_locale(desk, "tr_TR.UTF-8")
    prepared(desk, "Demo")
    desk.start_program("Calvendor_VX", "-conf", "Demo.INI")
    # The entry opens by itself: the instrument is taken and the main window comes, named after it.
    try:
        desk.wait_sim("ZC:USED 1", 30)
        main = H.wait_window(desk, r"Control del osciloscopio$", 30)
    except H.Failure:
        if desk.x_windows("^Inicio de un osciloscopio$"):
            raise H.Failure("-conf Demo.INI left the instrument list up instead of opening the entry Demo")
        raise
    if "Demo" not in H.name(main):
        raise H.Failure("the main window %r does not name the entry Demo" % H.name(main))


def list_with_upper_case_extension(desk):
    system_locale(desk, "tr_TR.UTF-8")
    prepared(desk, "Demo", "Lab")
    folder = desk.app_folder("Calvendor_VX")
    for suffix in ("", ".CFG"):
        if os.path.exists(os.path.join(folder, "Lab.ini" + suffix)):
            os.rename(os.path.join(folder, "Lab.ini" + suffix), os.path.join(folder, "Lab.INI" + suffix))
    desk.start_program("Calvendor_VX")
    chooser = H.wait_window(desk, "^Inicio de un osciloscopio$", 30)
    items = desk.wait_for(lambda: sorted(H.name(a) for a in H.find_all(chooser, "list item")
                                         if H.name(a) in ("Demo", "Lab")) or None, 10, "the entries listed")
    if items != ["Demo", "Lab"]:
        raise H.Failure("the instrument list shows %r, not the entries Demo and Lab (from Lab.INI)" % items)


CASES = {
    "full_turkish_system_conf_with_upper_case_extension": conf_with_upper_case_extension,
    "full_turkish_system_lists_an_upper_case_extension": list_with_upper_case_extension,
}

if __name__ == "__main__":
    sys.exit(H.main(CASES))
