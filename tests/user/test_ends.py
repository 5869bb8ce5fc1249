#!/usr/bin/env python3
"""Ends of the task (SIGTERM, as a logout or a shutdown sends it) where nobody can answer
anything: at the first run's language chooser, during a firmware update, on a USB link, and
with the teaching edition's files impossible to write. Each time the program must end by
itself with code 0 and leave the instrument released; what it could not save is reported
on its standard error, naming the file."""
import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as H  # noqa: E402

NOT_FOUND = ("FILE ERROR", r"Configuration file not found\.")
# A folder in the companion's place is there but cannot be read as a file.
CANNOT_READ = ("FILE ERROR", r"Configuration file cannot be read\.")
DATA_FILE_BYTES = 23 + 704 + 20000 + 60 + 6


def end_task(desk, timeout, signals=1):
    """Sends SIGTERM (more than once where a user's logout would) and waits for the program to end
    with code 0. Gives the commands the instrument received from then on."""
    mark = desk.mark()
    for _ in range(signals):
        desk.app.send_signal(signal.SIGTERM)
        time.sleep(0.3)
    code = desk.wait_exit(timeout)
    if code != 0:
        raise H.Failure("SIGTERM ended the program with code %s (%s)" % (code, output_tail(desk)))
    desk.sim_quiet()
    return desk.commands_since(mark)


def output_tail(desk):
    return H._tail(desk.app_log_path, 400).strip()


def released(commands):
    """The instrument is released last: no claim after the last "ZC:USED 0"."""
    marks = [c.strip() for c in commands if c.strip() in ("ZC:USED 0", "ZC:USED 1")]
    return bool(marks) and marks[-1] == "ZC:USED 0"


# ---- the first run's language chooser ----------------------------------------
def chooser_case(program):
    def case(desk):
        if program == "Calvendor_VX":
            desk.start_tcp_sim("ZRN40")
            desk.tool("zrn_prepare_entry", "Demo", "--ip", desk.address, "--model", "ZRN40")
            settings = os.path.join(desk.data_home, "Calvendor_VX", "setup.7up")
            os.remove(settings)
        else:
            desk.start_usb_sim("ZRN40", "ZR40001")
            os.makedirs(os.path.join(desk.data_home, "Marvilette"))
            settings = os.path.join(desk.data_home, "Marvilette", "setupM.7up")
        desk.start_program(program)
        H.wait_window(desk, r"^Language / Langue", 30)
        time.sleep(0.5)
        end_task(desk, 10)
        commands = desk.sim_commands()
        if any(c.strip() == "ZC:USED 1" for c in commands) and not released(commands):
            raise H.Failure("the instrument was claimed and not released: %r" % commands[-10:])
        # The first run was not done: the settings do not say it was.
        if os.path.exists(settings):
            raise H.Failure("%s was written by a first run that was ended at its chooser" % settings)
    return case


# ---- a firmware update ----------------------------------------------------------
def begin_firmware_update(desk, main, size=1000016):
    """Tools > Firmware update... with an image of `size` bytes (1 MB), started; gives the point
    of the command log where it started, once the erase began."""
    image = bytearray((i * 13 + 7) & 0xFF for i in range(size))
    image[0:6] = b"x03432"
    path = os.path.join(desk.tmp, "fw.bin")
    with open(path, "wb") as f:
        f.write(bytes(image))
    window = H.firmware_window(desk, main, path)
    mark = desk.mark()
    H.click(desk, H.wait_control(desk, window, "push button", "^Start$", 5))
    desk.wait_sim("ZC:RAZS", 15, since=mark)
    return mark


def firmware_case(usb, seconds):
    """Tools > Firmware update... with an image of 1 MB: over USB its upload goes in pieces and
    lasts seconds; over the network the update reaches the instrument's restart at once and
    waits for it. SIGTERM comes `seconds` after the erase began."""
    def case(desk):
        main = H.start_full(desk, usb=usb, sim_args=("--reboot-ms=3000",))
        mark = begin_firmware_update(desk, main)
        time.sleep(seconds)
        end_task(desk, 40)
        if "terminate called" in H._tail(desk.app_log_path, 4000):
            raise H.Failure("the program aborted: %s" % output_tail(desk))
        commands = desk.sim_commands()[mark:]
        if usb and not released(commands):
            raise H.Failure("the instrument stays claimed after the end of the task: %r" % commands[-12:])
        if not usb and not (released(commands) or any(c.strip().startswith(":SYST:RESET") for c in commands)):
            raise H.Failure("the instrument was neither released nor restarted: %r" % commands[-12:])
    return case


# ---- the full program on USB ---------------------------------------------------------
def full_usb(desk):
    """On USB the end of the task saves and releases as the close question's Exit does, without
    the question; two SIGTERMs, as a logout then a shutdown send them."""
    H.start_full(desk, usb=True)
    folder = os.path.join(desk.data_home, "Calvendor_VX")
    for f in ("Demo.ini", "Demo.ini.CFG"):
        os.remove(os.path.join(folder, f))
    after = end_task(desk, 20, signals=2)
    resets = [i for i, c in enumerate(after) if c.strip() == "*RST"]
    if not resets or not released(after[resets[0]:]):
        raise H.Failure("not reset then released at the end of the task: %r" % after)
    H.check_entry_saved(folder, "Demo")


# ---- the teaching edition with files it cannot write ---------------------------------------
def read_only(desk, folder):
    """The data folder is read-only for the program: a read-only bind mount in a mount namespace of
    its own (the superuser writes through permissions), or the permissions otherwise."""
    if os.geteuid() != 0:
        os.chmod(folder, 0o555)
        return ()
    if not H.shutil.which("unshare"):
        raise H.Skip("unshare is not installed (util-linux)")
    return ("unshare", "-m", "sh", "-c", 'mount --bind -o ro "$0" "$0" && exec "$@"', folder)


def directory_in_place(name):
    def prepare(desk, folder):
        os.remove(os.path.join(folder, name))
        os.makedirs(os.path.join(folder, name))
        return ()
    return prepare


def teaching_unwritable(prepare, messages, named):
    def case(desk):
        desk.start_usb_sim("ZRN40", "ZR40001")
        desk.tool("zrn_prepare_teaching")
        folder = os.path.join(desk.data_home, "Marvilette")
        wrapper = prepare(desk, folder)
        try:
            desk.start_program("Marvilette", wrapper=wrapper)
            for title, text in messages:
                H.answer_message(desk, title, text, timeout=30)
            desk.wait_sim("ZC:USED 1", 30)
            H.wait_window(desk, r"^Marvilette v1\.00$", 30)
            desk.wait_sim("ZC:HTTP?", 30)
            time.sleep(0.5)
            after = end_task(desk, 20)
        finally:
            os.chmod(folder, 0o755)
        if not released(after):
            raise H.Failure("the instrument stays claimed: %r" % after)
        said = H._tail(desk.app_log_path, 4000)
        if "FILE ERROR" not in said or named not in said:
            raise H.Failure("the failed save is not reported on the standard error naming %s: %r"
                            % (named, said[-600:]))
        data = os.path.join(folder, "Marvilette.mrv")
        if os.path.isfile(data) and os.path.getsize(data) != DATA_FILE_BYTES:
            raise H.Failure("a half-written data file (%d bytes)" % os.path.getsize(data))
    return case


CASES = {
    "full_sigterm_at_chooser": chooser_case("Calvendor_VX"),
    "teaching_sigterm_at_chooser": chooser_case("Marvilette"),
    "firmware_usb_upload_begun": firmware_case(True, 0.5),
    "firmware_usb_upload_late": firmware_case(True, 3.0),
    "firmware_network_restart": firmware_case(False, 1.0),
    "full_usb_sigterm": full_usb,
    "teaching_read_only_folder": teaching_unwritable(read_only, [], "Marvilette.mrv"),
    "teaching_data_file_is_a_directory": teaching_unwritable(directory_in_place("Marvilette.mrv"), [NOT_FOUND],
                                                             "Marvilette.mrv"),
    "teaching_companion_is_a_directory": teaching_unwritable(directory_in_place("Marvilette.mrv.CFG"), [CANNOT_READ],
                                                             "FILE ERROR"),
}

if __name__ == "__main__":
    sys.exit(H.main(CASES))
