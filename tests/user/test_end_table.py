#!/usr/bin/env python3
"""Every way a desktop ends a program, at the moments it may come, for both programs and
each link: SIGTERM (a logout, a kill), SIGHUP (a hang-up, a closed terminal), SIGINT (Ctrl+C
in the terminal) and the display going away (the X server ends, as at a logout), while the
program polls its instrument and in its first moments. Each end must leave the instrument
released after its last claim (with "*RST" first where the end resets it), leave every file
of the program either as it was or whole, and end the program by itself: code 0 for a
signal; for the lost display the toolkit's own code 1, the program having released the
instrument and saved before it goes."""
import os
import re
import signal
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as H  # noqa: E402

ENDS = {
    "sigterm": signal.SIGTERM,
    "sighup": signal.SIGHUP,
    "sigint": signal.SIGINT,
    "display_lost": None,
}
# The toolkit ends the process itself when its display connection breaks.
DISPLAY_LOST_CODE = 1
TEACHING_DATA_BYTES = 23 + 704 + 20000 + 60 + 6
TEMPORARY = re.compile(r"\.[A-Za-z0-9]{6}$")

# A program started with a hang-up or an interrupt ignored (nohup, a background job of a
# script) keeps ignoring it; the programs here are started as from a terminal, where both end.
for _s in (signal.SIGHUP, signal.SIGINT):
    if signal.getsignal(_s) == signal.SIG_IGN:
        signal.signal(_s, signal.SIG_DFL)


# ---- the programs and their files ------------------------------------------------
class Program:
    """One program on one link: how it starts, which files it keeps, what its end sends."""

    def __init__(self, name, edition, usb, saves, resets):
        self.name, self.edition, self.usb, self.saves, self.resets = name, edition, usb, saves, resets

    def files(self):
        if self.edition == "Marvilette":
            return ["setupM.7up", "Marvilette.mrv", "Marvilette.mrv.CFG"]
        return ["setup.7up", "Demo.ini", "Demo.ini.CFG"]

    def prepare(self, desk, *sim_args):
        """The simulator and the program's data folder, as a returning user has them."""
        if self.edition == "Marvilette":
            desk.start_usb_sim("ZRN40", "ZR40001", *sim_args)
            desk.tool("zrn_prepare_teaching")
        elif self.usb:
            desk.start_usb_sim("ZRN40", "ZR40001", *sim_args)
            desk.tool("zrn_prepare_entry", "Demo", "--usb", "--model", "ZRN40", "--serial", "ZR40001")
        else:
            desk.start_tcp_sim("ZRN40", *sim_args)
            desk.tool("zrn_prepare_entry", "Demo", "--ip", desk.address, "--model", "ZRN40")

    def start(self, desk, wrapper=()):
        if self.edition == "Marvilette":
            desk.start_program("Marvilette", wrapper=wrapper)
        else:
            desk.start_program("Calvendor_VX", "-conf", "Demo.ini", wrapper=wrapper)

    def wait_live(self, desk):
        desk.wait_sim("ZC:USED 1", 30)
        if self.edition == "Marvilette":
            H.wait_window(desk, r"^Marvilette v1\.00$", 30)
        else:
            H.wait_window(desk, r"Oscilloscope Control$", 30)
            H.wait_window(desk, r"Oscilloscope Trace$", 30)
        desk.wait_sim("GET /courbe" if not self.usb else "ZC:HTTP?", 30)
        time.sleep(1.0)


PROGRAMS = {
    "full_tcp": Program("full_tcp", "Calvendor_VX", usb=False, saves=False, resets=False),
    "full_usb": Program("full_usb", "Calvendor_VX", usb=True, saves=True, resets=True),
    "teaching": Program("teaching", "Marvilette", usb=True, saves=True, resets=True),
}


def snapshot(folder, names):
    out = {}
    for n in names:
        p = os.path.join(folder, n)
        out[n] = open(p, "rb").read() if os.path.isfile(p) else None
    return out


def whole(name, data):
    """A file of the program written to its end."""
    if name.endswith(".CFG"):
        return H.checksum_ok(data)
    if name in ("Demo.ini", "Marvilette.mrv"):
        ok = data.startswith(b"Calvendor SETUP\n#BEGIN\n") and data.endswith(b"\n#END\n")
        return ok and (name != "Marvilette.mrv" or len(data) == TEACHING_DATA_BYTES)
    if name == "setup.7up":
        return data.endswith(b"\n") and len(data.split(b"\n")) >= 4 and data.startswith(b"1\n")
    if name == "setupM.7up":
        return re.fullmatch(rb"1\n[0-4]\n", data) is not None
    raise AssertionError(name)


def check_files(folder, before, must_be_new=()):
    """Each file holds its old bytes or is whole; the files in `must_be_new` were written anew
    (they were removed before the end). No temporary file is left beside them."""
    for name, old in before.items():
        path = os.path.join(folder, name)
        now = open(path, "rb").read() if os.path.isfile(path) else None
        if name in must_be_new:
            if now is None:
                raise H.Failure("%s was not saved at the end" % name)
            if not whole(name, now):
                raise H.Failure("%s is not whole after the end (%d bytes)" % (name, len(now)))
            continue
        if now == old:
            continue
        if now is None:
            raise H.Failure("%s is gone after the end" % name)
        if not whole(name, now):
            raise H.Failure("%s is neither its old bytes nor whole (%d bytes)" % (name, len(now)))
    left = [n for n in os.listdir(folder) if TEMPORARY.search(n)]
    if left:
        raise H.Failure("temporary files left in the data folder: %r" % left)


# ---- the instrument's side ---------------------------------------------------------
def claim_marks(commands):
    return [c.strip() for c in commands if c.strip() in ("ZC:USED 0", "ZC:USED 1")]


def check_released(commands, resets):
    """No claim after the last release; where the end resets the instrument, "*RST" comes
    after the last claim and before the release."""
    marks = claim_marks(commands)
    if not marks:
        return
    if marks[-1] != "ZC:USED 0":
        raise H.Failure("the instrument stays claimed: %r" % [c.strip() for c in commands[-12:]])
    if resets:
        strip = [c.strip() for c in commands]
        last_claim = max(i for i, c in enumerate(strip) if c == "ZC:USED 1")
        last_release = max(i for i, c in enumerate(strip) if c == "ZC:USED 0")
        if "*RST" not in strip[last_claim:last_release]:
            raise H.Failure("not reset before its release: %r" % strip[last_claim:last_release + 1][-12:])


# ---- the ends --------------------------------------------------------------------------
def lose_display(desk):
    """The X server ends, as at a logout: every client's connection to it breaks."""
    xserver = desk.procs[0]
    if "Xvfb" not in os.path.basename(str(xserver.args[0])):
        raise H.Failure("the first process of the desktop is not its X server: %r" % xserver.args)
    os.killpg(xserver.pid, signal.SIGTERM)
    xserver.wait(10)


def end(desk, how):
    if ENDS[how] is None:
        lose_display(desk)
    else:
        desk.app.send_signal(ENDS[how])


def expect_exit(desk, how, timeout=40):
    """Waits for the program's end and checks its code; then for the simulator's log to hold
    everything the program sent. Gives the moment the program ended."""
    try:
        code = desk.app.wait(timeout)
    except H.subprocess.TimeoutExpired:
        raise H.Failure("the program did not end within %ss after %s" % (timeout, how))
    ended = time.monotonic()
    expected = DISPLAY_LOST_CODE if ENDS[how] is None else 0
    if code != expected:
        raise H.Failure("%s ended the program with code %s, expected %s (%s)"
                        % (how, code, expected, H._tail(desk.app_log_path, 400).strip()))
    desk.sim_quiet()
    return ended


def files_to_renew(desk, program):
    """What the end saves is written anew: the files are taken away first. Returns the data
    folder, the files as they are, and those the end must write."""
    folder = desk.app_folder()
    names = program.files()
    renew = ()
    if program.saves:
        renew = names[1:]
        for n in renew:
            os.remove(os.path.join(folder, n))
    return folder, snapshot(folder, names), renew


def check_end(desk, program, folder, before, renew, resets=None):
    check_released(desk.sim_commands(), program.resets if resets is None else resets)
    if not claim_marks(desk.sim_commands()):
        raise H.Failure("the program never claimed the instrument")
    check_files(folder, before, renew)


def live_case(program, how, logging_rules=None):
    """`logging_rules`: the toolkit's logging rules the program is started with (a user's
    environment may silence its warnings)."""
    def case(desk):
        program.prepare(desk)
        if logging_rules is not None:
            desk.env["QT_LOGGING_RULES"] = logging_rules
        program.start(desk)
        program.wait_live(desk)
        folder, before, renew = files_to_renew(desk, program)
        end(desk, how)
        expect_exit(desk, how)
        check_end(desk, program, folder, before, renew)
    return case


# A slow instrument: every reply comes 2 s late, or the instrument stalls (its process stopped)
# for 2.5 s and the end comes 0.25 s into the stall. Either way a reply is on its way when the
# end comes; the instrument reads what follows a request only once it has answered it.
REPLY_DELAY_MS = 2000
# The end comes 1 s after a trace request: its reply is on its way, and on USB the exchange has
# given up waiting for it (its time-out is shorter) and the link's recovery has begun.
REPLY_DELAY_END_S = 1.0
STALL_S, END_INTO_STALL_S = 2.5, 0.25
# Late in the stall: on USB the exchange and the drain of its reply have given up, the link's
# recovery has closed the session and is opening the instrument again when the end comes.
END_LATE_INTO_STALL_S = 2.2
# The whole end, from the end sent to the process gone, is bounded by 5 s; the check leaves
# room for a loaded machine, and stays below a wait that never ends.
END_EXIT_BOUND_S = 15


def trace_requests(desk):
    """Arrival times of the trace requests at the instrument (its log's monotonic clock, s)."""
    out = []
    for line in desk.sim_text().splitlines():
        m = re.match(r"^@(\d+)\s+\[[^\]]*\]\s?(.*)$", line)
        if m and (m.group(2).startswith("ZC:HTTP?") or m.group(2).startswith("GET /")):
            out.append(int(m.group(1)) / 1e6)
    return out


def end_after_next_request(desk, how, after_s, latest_s=0.8, timeout=60):
    """Ends the program `after_s` after the next trace request reaches the instrument, while
    its late reply is still to come. The instrument's log comes in batches: a request seen
    later than `latest_s` after its arrival is let go, and the next one taken."""
    seen = len(trace_requests(desk))
    give_up = time.monotonic() + timeout
    while time.monotonic() < give_up:
        times = trace_requests(desk)
        if len(times) > seen:
            seen = len(times)
            now = time.monotonic()
            if now <= times[-1] + latest_s:
                time.sleep(max(0.0, times[-1] + after_s - now))
                end(desk, how)
                return
        time.sleep(0.02)
    raise H.Failure("no trace request came in time to end the program behind it")


def slow_case(program, slowness, how, into_stall=END_INTO_STALL_S, resets=None):
    """`resets`: whether the release must follow a reset (the program's own rule by default)."""
    def case(desk):
        sim_args = ("--reply-delay", str(REPLY_DELAY_MS)) if slowness == "reply_delay" else ()
        program.prepare(desk, *sim_args)
        program.start(desk)
        program.wait_live(desk)
        folder, before, renew = files_to_renew(desk, program)
        resume = None
        sent = None
        try:
            if slowness == "stall":
                os.kill(desk.sim.pid, signal.SIGSTOP)
                stalled = time.monotonic()
                resume = threading.Timer(STALL_S, lambda: os.kill(desk.sim.pid, signal.SIGCONT))
                resume.start()
                time.sleep(max(0.0, stalled + into_stall - time.monotonic()))
                sent = time.monotonic()
                end(desk, how)
            else:
                end_after_next_request(desk, how, REPLY_DELAY_END_S)
                sent = time.monotonic()
            # The instrument reads on once it has answered: its log is whole once it saw the
            # links closed.
            exited = expect_exit(desk, how, timeout=END_EXIT_BOUND_S)
        finally:
            if resume is not None:
                resume.join()
        took = exited - sent
        check_end(desk, program, folder, before, renew, resets)
        print("ended %.1f s after %s" % (took, how))
    return case


def ignored_case(program, how):
    """Started with a hang-up or an interrupt ignored (nohup, a background job of a script),
    the program keeps ignoring it: it goes on polling and keeps its claim; SIGTERM then ends it
    as ever."""
    def case(desk):
        program.prepare(desk)
        sig = ENDS[how]
        # A shell's trap with an empty action ignores the signal, and its exec keeps it ignored.
        program.start(desk, wrapper=("/bin/sh", "-c", 'trap "" %s; exec "$0" "$@"' % sig.name[3:]))
        program.wait_live(desk)
        mark = desk.mark()
        desk.app.send_signal(sig)
        desk.wait_for(lambda: sum(1 for c in desk.sim_commands()[mark:] if H._is_polling(c)) >= 5, 30,
                      "the polling to go on after the ignored %s" % how)
        if desk.app.poll() is not None:
            raise H.Failure("the ignored %s ended the program (code %s)" % (how, desk.app.returncode))
        if "ZC:USED 0" in [c.strip() for c in desk.sim_commands()[mark:]]:
            raise H.Failure("the ignored %s released the instrument" % how)
        folder, before, renew = files_to_renew(desk, program)
        end(desk, "sigterm")
        expect_exit(desk, "sigterm")
        check_end(desk, program, folder, before, renew)
    return case


def takes(desk, sig):
    """Whether the program's process catches the signal (its handler is in place)."""
    try:
        with open("/proc/%d/status" % desk.app.pid) as f:
            for line in f:
                if line.startswith("SigCgt:"):
                    return bool(int(line.split()[1], 16) & (1 << (int(sig) - 1)))
    except OSError:
        pass
    return False


def first_moments_case(program, how, seconds):
    """The end comes in the program's first moments, long before its windows are up: as soon as
    its process can take the signal at all (`seconds` None), or `seconds` after it was started.
    No program takes a signal while the system still loads its libraries: the end waits for
    the process to take it."""
    def case(desk):
        program.prepare(desk)
        folder = os.path.join(desk.data_home, program.edition)
        before = snapshot(folder, program.files())
        program.start(desk)
        started = time.monotonic()
        sig = ENDS[how]
        desk.wait_for(lambda: takes(desk, sig) or desk.app.poll() is not None, 10, "the program to take %s" % how)
        if seconds is not None:
            time.sleep(max(0.0, started + seconds - time.monotonic()))
        if desk.app.poll() is not None:
            raise H.Failure("the program ended by itself before the end was sent (code %s)" % desk.app.returncode)
        end(desk, how)
        expect_exit(desk, how)
        check_released(desk.sim_commands(), False)
        check_files(folder, before)
    return case


def starting_case(program):
    """The display goes while the program starts: just after it claimed the instrument."""
    def case(desk):
        program.prepare(desk)
        folder = os.path.join(desk.data_home, program.edition)
        before = snapshot(folder, program.files())
        program.start(desk)
        desk.wait_sim("ZC:USED 1", 30)
        lose_display(desk)
        expect_exit(desk, "display_lost")
        check_released(desk.sim_commands(), False)
        check_files(folder, before)
    return case


# ---- a firmware step or a conversion under way ---------------------------------------------
# The program ends within 5 s of any end, whatever step runs; the margin is for a loaded machine.
EXIT_WITHIN_S = 10.0
# step: (on USB, image bytes, simulator options, the command that begins the step, seconds
# into it). The erase holds its answer a minute, as an instrument erasing a large program
# does; 12 MB go to a USB instrument in 600 pieces 0.1 s apart: a minute; after the restart
# the instrument stays away a minute and the program waits 10 s.
FIRMWARE_STEPS = {
    "erase": (False, 6000016, ("--firmware-fault=erase:slow",), "ZC:RAZS", 1.0),
    "upload": (True, 12000016, (), "ZC:RAZS", 3.0),
    "restart": (False, 100016, ("--reboot-ms=60000",), "SYST:RESET", 1.0),
    # The check after the upload is held (the instrument loads slowly): on USB the program gives
    # up on it after 3 s and the step fails, its reply still owed; the end comes 6 s after the
    # erase began, past that failure.
    "slow_load": (True, 300016, ("--firmware-fault=load:slow",), "ZC:RAZS", 6.0),
}


def firmware_image(desk, size):
    image = bytearray((bytes(range(256)) * (size // 256 + 1))[:size])
    image[0:6] = b"x03432"
    path = os.path.join(desk.tmp, "fw.bin")
    with open(path, "wb") as f:
        f.write(bytes(image))
    return path


def end_timed(desk, how):
    """Ends the program and checks its exit: its code and how long it took."""
    ended = time.monotonic()
    end(desk, how)
    took = expect_exit(desk, how) - ended
    if took > EXIT_WITHIN_S:
        raise H.Failure("the program took %.1f s to end after %s" % (took, how))


def check_released_or_restarted(commands, resets):
    """Released after the last claim, or restarted (which ends every claim) after it."""
    strip = [c.strip() for c in commands]
    claims = [i for i, c in enumerate(strip) if c == "ZC:USED 1"]
    if not claims:
        raise H.Failure("the program never claimed the instrument")
    if any(c.lstrip(":").startswith("SYST:RESET") for c in strip[claims[-1]:]):
        return
    check_released(commands, resets)


def second_start_claims(desk):
    """The full program started again claims the instrument: nothing left it claimed. It starts
    without a display (the case's may have gone with the end) and is ended by SIGTERM."""
    mark = desk.mark()
    env = dict(desk.env)
    env.update({"QT_QPA_PLATFORM": "offscreen", "ZRN_UDEV_INSTALLER": "true"})
    log = os.path.join(desk.tmp, "second-start.log")
    again = desk._spawn([os.path.join(H.BUILD, "Calvendor_VX"), "-conf", "Demo.ini"], env=env, cwd=H.BUILD,
                        stdout=open(log, "w"), stderr=H.subprocess.STDOUT)
    try:
        desk.wait_for(lambda: "ZC:USED 1" in [c.strip() for c in desk.sim_commands()[mark:]]
                      or again.poll() is not None, 60, "the second start to claim the instrument")
        if "ZC:USED 1" not in [c.strip() for c in desk.sim_commands()[mark:]]:
            raise H.Failure("the second start did not claim the instrument (code %s): %s"
                            % (again.returncode, H._tail(log, 400).strip()))
    finally:
        if again.poll() is None:
            again.send_signal(signal.SIGTERM)
            try:
                again.wait(40)
            except H.subprocess.TimeoutExpired:
                again.kill()
                again.wait()


def firmware_case(step, how, again=False):
    """`again`: a second start must claim the instrument after the end."""
    usb, size, sim_args, begins, after = FIRMWARE_STEPS[step]
    program = PROGRAMS["full_usb" if usb else "full_tcp"]

    def case(desk):
        main = H.start_full(desk, usb=usb, sim_args=sim_args)
        path = firmware_image(desk, size)
        window = H.firmware_window(desk, main, path)
        folder = desk.app_folder()
        names = program.files()
        # The entry is written anew by the end on USB, and by the update itself before the
        # restart: it is taken away first.
        renew = names[1:] if usb or step == "restart" else ()
        for n in renew:
            os.remove(os.path.join(folder, n))
        before = snapshot(folder, names)
        mark = desk.mark()
        H.click(desk, H.wait_control(desk, window, "push button", "^Start$", 5))
        desk.wait_sim(begins, 30, since=mark)
        time.sleep(after)
        if desk.app.poll() is not None:
            raise H.Failure("the program ended before the end was sent (code %s)" % desk.app.returncode)
        end_timed(desk, how)
        check_released_or_restarted(desk.sim_commands(), program.resets)
        check_files(folder, before, renew)
        if again:
            second_start_claims(desk)
    return case


def process_gone(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "Z"
    except (OSError, IndexError):
        return True


def conversion_case(how):
    """Capture, then Export to EXCEL with a converter that takes a minute (and starts a process of
    its own); the end comes while it converts. The converter and its process end with the
    program, and no workbook is left, whole or not."""
    def case(desk):
        tools = os.path.join(desk.tmp, "tools")
        os.makedirs(tools)
        pids, finished = os.path.join(tools, "pids"), os.path.join(tools, "finished")
        converter = os.path.join(tools, "soffice")
        with open(converter, "w") as f:
            f.write("#!/bin/sh\necho $$ >> '%s'\nsleep 60 &\necho $! >> '%s'\nwait\necho done > '%s'\n"
                    % (pids, pids, finished))
        os.chmod(converter, 0o755)
        desk.env["ZRN_SOFFICE"] = converter
        desk.env["ZRN_SPREADSHEET_APP"] = "true"  # hands the file on and ends at once
        main = H.start_full(desk)
        H.click(desk, H.wait_control(desk, main, "push button", r"^CAPTURE\.\.\.$", 10))
        info = H.wait_window(desk, r"Capture: Oscilloscope Control$", 30)
        time.sleep(1.0)
        H.click(desk, H.wait_control(desk, info, "push button", r"^Export to Excel$", 10))
        window = H.wait_window(desk, r"Export to EXCEL", 15)
        H.click(desk, H.wait_control(desk, window, "push button", r"Launch", 10))
        export = H.wait_control(desk, window, "push button", r"^Export$", 10)
        time.sleep(1.0)  # the application started: Export is offered
        folder = desk.app_folder()
        names = PROGRAMS["full_tcp"].files()
        before = snapshot(folder, names)
        H.click(desk, export)
        desk.wait_for(lambda: os.path.isfile(pids) and len(open(pids).read().split()) >= 2, 60,
                      "the converter at work")
        end_timed(desk, how)
        check_released(desk.sim_commands(), False)
        check_files(folder, before)
        left = [int(p) for p in open(pids).read().split() if not process_gone(int(p))]
        if left:
            for p in left:
                os.kill(p, signal.SIGKILL)
            raise H.Failure("the converter outlived the program: %r" % left)
        if os.path.exists(finished):
            raise H.Failure("the converter worked on after the end")
        workbooks = [n for n in os.listdir(folder) if n.lower().endswith(".xls")]
        if workbooks:
            raise H.Failure("a workbook was written at the end: %r" % workbooks)
    return case


# ---- an action of many exchanges when the end comes -------------------------------------
# The instrument never answers "*OPC?": Autoset waits for that answer (20 s) when the end comes.
# Were it to go on after the end, it would read the probe back (6 s) and send the whole setup
# (6 s more), and the end would follow only then.
UNANSWERED_OPC = ("--no-reply", "*OPC?")
AUTOSET_END_AFTER_S = 2.0
# The whole end is bounded by 5 s; the margin is for a loaded machine, and still far below
# what the autoset's further exchanges would take.
ACTION_EXIT_WITHIN_S = 6.0
# A command already on its way when the end came may still reach the instrument just after it.
ON_ITS_WAY_S = 0.25


def autoset_case(how):
    """Autoset against an instrument that never answers "*OPC?", and the end 2 s after the
    press: Autoset writes nothing more, the instrument is released, the program ends within the
    end's bound."""
    def case(desk):
        program = PROGRAMS["full_tcp"]
        main = H.start_full(desk, sim_args=UNANSWERED_OPC)
        folder, before, renew = files_to_renew(desk, program)
        mark = desk.mark()
        H.click(desk, H.wait_control(desk, main, "push button", "^Autoset", 10))
        desk.wait_sim(":AUTOS:EXE", 15, since=mark)
        time.sleep(AUTOSET_END_AFTER_S)
        sent = time.monotonic()
        end(desk, how)
        took = expect_exit(desk, how, timeout=END_EXIT_BOUND_S) - sent
        check_end(desk, program, folder, before, renew)
        late = []
        for line in desk.sim_text().splitlines():
            m = re.match(r"^@(\d+)\s+\[[^\]]*\]\s?(.*)$", line)
            if not m or int(m.group(1)) / 1e6 <= sent + ON_ITS_WAY_S:
                continue
            command = m.group(2).strip()
            if command != "ZC:USED 0" and not command.startswith("GET /"):
                late.append(command)
        if late:
            raise H.Failure("the autoset went on after %s: %r" % (how, late[:8]))
        if took > ACTION_EXIT_WITHIN_S:
            raise H.Failure("the program took %.1f s to end after %s" % (took, how))
        print("ended %.1f s after %s" % (took, how))
    return case


CASES = {}
for _prog in PROGRAMS.values():
    for _how in ENDS:
        CASES["live_%s_%s" % (_prog.name, _how)] = live_case(_prog, _how)
    # The full program does not connect over USB to an instrument whose every reply is 2 s
    # late (its connection gives up): there only the stall comes while it polls.
    for _slow in ("stall",) if _prog.name == "full_usb" else ("reply_delay", "stall"):
        for _how in ("sigterm", "display_lost"):
            CASES["slow_%s_%s_%s" % (_prog.name, _slow, _how)] = slow_case(_prog, _slow, _how)
    if _prog.name in ("full_usb", "teaching"):
        # The full program's close sends an instrument it has lost the link to no reset, only
        # the release; the teaching edition resets it as ever.
        CASES["slow_%s_stall_late_sigterm" % _prog.name] = slow_case(
            _prog, "stall", "sigterm", END_LATE_INTO_STALL_S, resets=_prog.resets and _prog.name == "teaching")
    # The display lost whatever the toolkit's logging rules let through.
    CASES["live_%s_display_lost_no_logging" % _prog.name] = live_case(_prog, "display_lost", "*=false")
for _prog in (PROGRAMS["full_tcp"], PROGRAMS["teaching"]):
    for _how in ("sighup", "sigint"):
        CASES["ignored_%s_%s" % (_prog.name, _how)] = ignored_case(_prog, _how)
CASES["live_teaching_display_lost_no_warnings"] = live_case(PROGRAMS["teaching"], "display_lost",
                                                            "default.warning=false")
for _prog in (PROGRAMS["full_tcp"], PROGRAMS["teaching"]):
    for _how, _sig in ENDS.items():
        if _sig is None:
            CASES["starting_%s_display_lost" % _prog.name] = starting_case(_prog)
            continue
        CASES["first_%s_%s_at_once" % (_prog.name, _how)] = first_moments_case(_prog, _how, None)
        CASES["first_%s_%s_300ms" % (_prog.name, _how)] = first_moments_case(_prog, _how, 0.3)
for _step in FIRMWARE_STEPS:
    for _how in ("sigterm", "display_lost"):
        CASES["firmware_%s_%s" % (_step, _how)] = firmware_case(_step, _how, again=_step == "slow_load")
CASES["conversion_slow_sigterm"] = conversion_case("sigterm")
for _how in ("sigterm", "display_lost"):
    CASES["autoset_unanswered_opc_%s" % _how] = autoset_case(_how)

if __name__ == "__main__":
    sys.exit(H.main(CASES))
