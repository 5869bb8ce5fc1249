#!/usr/bin/env python3
"""A save dialog given a bare name writes the name with its filter's extension,
and the open dialog of that filter then lists the file."""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as H  # noqa: E402


def answer_channel_chooser(desk):
    """The trace items ask which channel; CH1 is taken when the question comes."""
    try:
        chooser = H.wait_window(desk, r"Trace \(\.trc\)", 5)
    except H.Failure:
        return
    H.click(desk, H.wait_control(desk, chooser, "push button", "^CH1$", 5))


def listed(desk, dialog, file_name):
    return [a for a in H.walk(dialog) if H.name(a) == file_name and H.showing(a)]


def bare_name_case(save_item, open_item, ext):
    def case(desk):
        main = H.start_full(desk)
        folder = os.path.join(desk.data_home, "Calvendor_VX")
        H.menu(desk, main, "File", save_item)
        dialog = H.wait_window(desk, r"^Save", 15)
        H.choose_file(desk, H.name(dialog), "bare")
        if ext == ".trc":
            answer_channel_chooser(desk)
        desk.wait_for(lambda: os.path.exists(os.path.join(folder, "bare" + ext))
                      or os.path.exists(os.path.join(folder, "bare")), 20, "the saved file")
        time.sleep(1)
        if not os.path.exists(os.path.join(folder, "bare" + ext)):
            raise H.Failure("the dialog wrote %r, not %r" % (sorted(os.listdir(folder)), "bare" + ext))
        H.menu(desk, main, "File", open_item)
        opened = H.wait_window(desk, r"^Open", 15)
        desk.wait_for(lambda: listed(desk, opened, "bare" + ext), 10, "%r in the open dialog's list" % ("bare" + ext))
        desk.key("Escape")
    return case


CASES = {
    "trace_bare_name": bare_name_case("Save Trace (.trc) ...", "Open Trace (.trc) ...", ".trc"),
    "setup_bare_name": bare_name_case("Save Setup ...", "Recall Setup ...", ".cfg"),
}

if __name__ == "__main__":
    sys.exit(H.main(CASES))
