#!/usr/bin/env python3
"""Messages that must be answerable whatever else is up: a file the trace reader
refuses gives its message while the please-wait box is shown, and the message
takes a mouse click; SIGTERM while a message is up ends the program cleanly and
releases the instrument."""
import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as H  # noqa: E402

REFUSED = [("empty", b""), ("ten_bytes", b"0123456789"), ("one_short", bytes(100033)),
           ("one_long", bytes(100035)), ("random", os.urandom(4096))]


def open_refused_trace(desk, main, content):
    path = os.path.join(desk.data_home, "Calvendor_VX", "refused.trc")
    with open(path, "wb") as f:
        f.write(content)
    H.menu(desk, main, "File", "Open Trace (.trc) ...")
    H.choose_file(desk, "Open...", "refused.trc")
    chooser = H.wait_window(desk, r"^Open Trace \(\.trc\)", 15)
    H.click(desk, H.wait_control(desk, chooser, "push button", "^CH1$", 5))


def refused_trace_case(content):
    def case(desk):
        main = H.start_full(desk)
        mark = desk.mark()
        open_refused_trace(desk, main, content)
        H.answer_message(desk, "FILE ERROR", r"Error while loading file\.")
        # Nothing was uploaded, and the program still takes commands.
        if any(c.startswith(":TRAC") or "#" in c for c in desk.commands_since(mark)):
            raise H.Failure("a refused file went to the instrument: %r" % desk.commands_since(mark))
        desk.wait_for(lambda: not H.find_all(H.app_root(desk), None, "^WAIT !$"), 8, "the please-wait box to go")
        H.takes_commands(desk, main, "check box", "^Rise$")
    return case


def end_task(desk, what):
    """SIGTERM, as a logout sends it: the program must end by itself with code 0. Gives the
    commands the instrument received meanwhile."""
    time.sleep(0.5)
    mark = desk.mark()
    desk.app.send_signal(signal.SIGTERM)
    code = desk.wait_exit(20)
    if code != 0:
        raise H.Failure("SIGTERM with %s ended the program with code %s" % (what, code))
    desk.sim_quiet()
    return desk.commands_since(mark)


def sigterm_with_message_up(desk):
    """The full program over the network: the end of the task ends it at once, without a reset,
    and the entry's files stay as they were."""
    main = H.start_full(desk)
    folder = os.path.join(desk.data_home, "Calvendor_VX")
    kept = {f: open(os.path.join(folder, f), "rb").read() for f in ("Demo.ini", "Demo.ini.CFG", "setup.7up")}
    open_refused_trace(desk, main, b"0123456789")
    H.wait_window(desk, "^FILE ERROR$", 20)
    after = end_task(desk, "a message up")
    if any("*RST" in c for c in after):
        raise H.Failure("the instrument was reset at an end task over the network: %r" % after)
    if not any("ZC:USED 0" in c for c in after):
        raise H.Failure("the end of the task with a message up left the instrument claimed: %r" % after)
    for f, content in kept.items():
        if open(os.path.join(folder, f), "rb").read() != content:
            raise H.Failure("%s changed at an end task over the network" % f)


def teaching_sigterm_at_first_message(desk):
    """The teaching edition's first start shows its message with the instrument already claimed:
    the end of the task then ends the program and releases the instrument."""
    desk.start_usb_sim("ZRN40", "ZR40001")
    folder = os.path.join(desk.data_home, "Marvilette")
    os.makedirs(folder)
    with open(os.path.join(folder, "setupM.7up"), "w") as f:
        f.write("1\n0\n")
    desk.start_program("Marvilette")
    H.wait_window(desk, "^FILE ERROR$", 30)
    desk.wait_sim("ZC:USED 1", 10)
    after = end_task(desk, "the first message up")
    if not any("ZC:USED 0" in c for c in after):
        raise H.Failure("the instrument stays claimed: %r" % after)
    data = os.path.join(folder, "Marvilette.mrv")
    if os.path.exists(data) and os.path.getsize(data) != 23 + 704 + 20000 + 60 + 6:
        raise H.Failure("a half-written data file (%d bytes)" % os.path.getsize(data))


CASES = {"refused_trace_%s" % n: refused_trace_case(c) for n, c in REFUSED}
CASES["sigterm_with_message_up"] = sigterm_with_message_up
CASES["teaching_sigterm_at_first_message"] = teaching_sigterm_at_first_message

if __name__ == "__main__":
    sys.exit(H.main(CASES))
