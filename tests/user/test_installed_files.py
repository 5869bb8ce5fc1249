#!/usr/bin/env python3
"""Files installed beside the program, damaged: a bitmap replaced by a named pipe, a panel file
whose sizes are beyond any screen (2^31-1, 1e308). Each case runs an install of its own (a copy
of the program with its files), so that the build's files stay as they are.

A bitmap that is a pipe: the program starts and connects without that picture, names the file
on its output, answers, and SIGTERM ends it within the end's bound with the instrument released.
A panel file with absurd sizes: the program refuses it at the start, before it claims the
instrument, with a message that names the file; its OK ends the program."""
import os
import re
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as H  # noqa: E402
import test_end_moments as M  # noqa: E402

# The end's bound, and what a loaded machine may add to the measure.
END_BOUND_S = 5.0
LOAD_MARGIN_S = 1.5
MAIN_WINDOW = {"Calvendor_VX": r"Oscilloscope Control$", "Marvilette": r"^Marvilette v1\.00$"}
# A bitmap both programs show in their toolbar.
PIPE_BITMAP = "help.bmp"
# The damaged panel file of each row: the main panel of each program, the trace window's.
PANEL_FILES = {
    "main_full": ("Calvendor_VX", "panel-03-ctrl.json"),
    "trace_full": ("Calvendor_VX", "panel-18-trace.json"),
    "main_teaching": ("Marvilette", "panel-02-main.json"),
}


def prepare(desk, program):
    """The simulator on the USB bus (the teaching edition) or the network, and an entry to open."""
    if program == "Marvilette":
        desk.start_usb_sim("ZRN40", "ZR40001")
        desk.tool("zrn_prepare_teaching")
        return ()
    desk.start_tcp_sim("ZRN40")
    desk.tool("zrn_prepare_entry", "Demo", "--ip", desk.address, "--model", "ZRN40")
    return ("-conf", "Demo.ini")


def bitmap_pipe_case(program):
    def case(desk):
        folder = desk.install_copy(program)
        pipe = os.path.join(folder, "bitmap", PIPE_BITMAP)
        os.remove(pipe)
        os.mkfifo(pipe)
        args = prepare(desk, program)
        desk.start_program(program, *args, folder=folder)
        desk.wait_for(lambda: "ZC:USED 1" in [c.strip() for c in desk.sim_commands()] or desk.app.poll() is not None,
                      60, "the program to claim the instrument")
        if desk.app.poll() is not None:
            raise H.Failure("the program ended by itself (code %s): %s" % (desk.app.returncode,
                                                                           H._tail(desk.app_log_path, 400)))
        # It shows its main window and answers there.
        H.wait_window(desk, MAIN_WINDOW[program], 60)
        desk.wait_sim("ZC:HTTP?" if program == "Marvilette" else "GET /courbe", 30)
        if pipe not in H._tail(desk.app_log_path, 4000):
            raise H.Failure("the program's output does not name %s: %s" % (pipe, H._tail(desk.app_log_path, 400)))
        M.end_and_check(desk, "sigterm", 30, within=END_BOUND_S + LOAD_MARGIN_S)
    return case


def damage(path):
    """Every width of the panel file 2^31-1, every height 1e308."""
    with open(path) as f:
        text = f.read()
    text = re.sub(r'"width": \d+', '"width": 2147483647', text)
    text = re.sub(r'"height": \d+', '"height": 1e308', text)
    with open(path, "w") as f:
        f.write(text)


def panel_sizes_case(row):
    program, fragment = PANEL_FILES[row]

    def case(desk):
        folder = desk.install_copy(program)
        damaged = os.path.join(folder, program + ".uir", fragment)
        damage(damaged)
        args = prepare(desk, program)
        desk.start_program(program, *args, folder=folder)
        # The refusal: a message naming the file, before any claim of the instrument.
        box = None
        deadline = time.monotonic() + 60
        while box is None and time.monotonic() < deadline:
            if desk.app.poll() is not None:
                raise H.Failure("the program ended without its message (code %s): %s"
                                % (desk.app.returncode, H._tail(desk.app_log_path, 400)))
            for frame in H.frames(desk):
                texts = [H.name(a) for a in H.find_all(frame) if H.role(a) in ("label", "text", "static")]
                if any(fragment in t for t in texts):
                    box = frame
                    break
            time.sleep(0.2)
        if box is None:
            raise H.Failure("no message names %s within 60 s; windows: %r; output: %s"
                            % (fragment, [H.name(f) for f in H.frames(desk)], H._tail(desk.app_log_path, 400)))
        if "ZC:USED 1" in [c.strip() for c in desk.sim_commands()]:
            raise H.Failure("the instrument was claimed before the panel file was refused")
        H.click(desk, H.wait_control(desk, box, "push button", r"^_*&?OK$", 10))
        code = desk.wait_exit(30)
        if code == 0:
            raise H.Failure("the program refused its panel file and ended with code 0")
        if "ZC:USED 1" in [c.strip() for c in desk.sim_commands()]:
            raise H.Failure("the instrument was claimed though the panel file was refused")
    return case


CASES = {
    "bitmap_pipe_full": bitmap_pipe_case("Calvendor_VX"),
    "bitmap_pipe_teaching": bitmap_pipe_case("Marvilette"),
    "panel_sizes_main_full": panel_sizes_case("main_full"),
    "panel_sizes_trace_full": panel_sizes_case("trace_full"),
    "panel_sizes_main_teaching": panel_sizes_case("main_teaching"),
}

if __name__ == "__main__":
    sys.exit(H.main(CASES))
