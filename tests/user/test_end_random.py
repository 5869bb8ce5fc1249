#!/usr/bin/env python3
"""Ends at moments nobody chose. A few trials, within a fixed time: each starts a program as a
user would, takes it to a step where it waits for something (connecting to a slow instrument,
the live display with a slow or a stalling instrument, a capture, a firmware update, a firmware
update on USB whose load the instrument answers late, the spreadsheet conversion with a slow
converter, Autoset and a capture after Autoset against an instrument that never answers "*OPC?")
and ends it at a random moment of that step with a random end: SIGTERM, SIGHUP, SIGINT, the
display going away, or the close box (while connecting an end by itself; later the close
question answered Exit/Yes by a click).

Every trial must hold what the named rows of the end tables hold: the instrument released after
its last claim, every file of the program its old bytes or whole, the end's exit code, the
program gone within the end's bound (and a converter it started gone with it), and a second
start of the same program claims the instrument again.

Each trial prints, whether it passes or not, what it did and what it found (seed, trial number,
edition, link, moment, action, the end, time to exit, exit code, release seen, files, second
start), so that a failure reads from the test's output alone. The trials come from a seed,
printed first; ZRN_END_SEED=<seed> replays them."""
import json
import os
import random
import signal
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as H  # noqa: E402
import test_end_moments as M  # noqa: E402
import test_ends as E  # noqa: E402

SEED_ENV = "ZRN_END_SEED"
# All trials of one run, each with its own desktop; a new trial starts only while the time it
# may take at most still fits.
BUDGET_S = 110.0
TRIAL_AT_MOST_S = 55.0
# The end's bound, and what a loaded machine may add to the measure.
END_BOUND_S = 5.0
LOAD_MARGIN_S = 1.5
STALL_S = 2.5
REBOOT_S = 3
FULL_USB_SLOWEST_MS = 600
PHASES = ["connecting", "live", "capture", "firmware", "slow_load", "conversion", "autoset", "autoset_capture"]
# Steps with a window or an action of their own up over the main window: there the desktop's
# ends, not the close box.
OWN_WINDOW_PHASES = ("capture", "firmware", "slow_load", "conversion", "autoset", "autoset_capture")
# The latest moment of the end in the steps with an instrument that is not slow, in s: in a slow
# load from the erase, through the load, its late answer and the check after it.
LATEST_MOMENT_S = {"firmware": 6.0, "slow_load": 9.0, "conversion": 2.0, "autoset": 8.0, "autoset_capture": 10.0}
# A firmware image of 300 KB, whose load the instrument answers late on USB.
SLOW_LOAD_IMAGE_BYTES = 300016
# How long a second start may take to claim the instrument on a loaded machine.
SECOND_START_CLAIM_S = 45.0
SIGNAL_ENDS = ["sigterm", "sighup", "sigint", "display_lost"]
QUESTION_BUTTON = {"Calvendor_VX": "Exit", "Marvilette": "Yes"}
MAIN_WINDOW = {"Calvendor_VX": r"Oscilloscope Control$", "Marvilette": r"^Marvilette v1\.00$"}

# A program started with a hang-up or an interrupt ignored keeps ignoring it; these programs
# are started as from a terminal, where both end.
for _s in (signal.SIGHUP, signal.SIGINT):
    if signal.getsignal(_s) == signal.SIG_IGN:
        signal.signal(_s, signal.SIG_DFL)


def pick(rng):
    """One trial: the step, the program and link, the instrument's slowness, the end and its
    moment within the step."""
    phase = rng.choice(PHASES)
    if phase in ("connecting", "live"):
        program = rng.choice(["full_tcp", "full_usb", "teaching"])
    elif phase == "slow_load":
        program = "full_usb"
    else:
        program = rng.choice(["full_tcp", "full_usb"])
    trial = {"phase": phase, "program": program, "end": rng.choice(SIGNAL_ENDS + ["close_box"])}
    if phase == "connecting":
        trial["reply_delay_ms"] = rng.choice([600, 2000])
        trial["after_s"] = round(rng.uniform(0.0, 5.0), 2)
    elif phase == "live":
        trial["reply_delay_ms"] = rng.choice([0, 50, 600, 2000])
        trial["stall"] = rng.random() < 0.5
        trial["after_s"] = round(rng.uniform(0.0, STALL_S if trial["stall"] else 3.0), 2)
    elif phase == "capture":
        trial["reply_delay_ms"] = rng.choice([0, 50])
        trial["after_s"] = round(rng.uniform(0.0, 3.0), 2)
    else:
        trial["reply_delay_ms"] = 0
        if phase == "autoset_capture":
            trial["capture_after_s"] = round(rng.uniform(0.0, 3.0), 2)
        trial["after_s"] = round(rng.uniform(0.0, LATEST_MOMENT_S[phase]), 2)
    if phase in OWN_WINDOW_PHASES and trial["end"] == "close_box":
        # A window of its own is up over the main window: the desktop's end instead.
        trial["end"] = rng.choice(SIGNAL_ENDS)
    if phase == "connecting" and trial["end"] == "close_box":
        # The window that is closed is still the one up while connecting.
        trial["reply_delay_ms"] = 2000
    if program == "full_usb" and trial["reply_delay_ms"] > FULL_USB_SLOWEST_MS:
        # The instrument list's own probe of a USB instrument leaves its late reply before the
        # connection's question: slower, the connection itself times out.
        trial["reply_delay_ms"] = FULL_USB_SLOWEST_MS
        trial["after_s"] = min(trial["after_s"], 2.0)
    return trial


# ---- the program and its steps ------------------------------------------------------------
def edition(trial):
    return "Marvilette" if trial["program"] == "teaching" else "Calvendor_VX"


def start(desk, trial):
    """The simulator (with the trial's slowness), the program's files as a returning user has
    them, and the program, which connects at once."""
    sim_args = ("--reply-delay", str(trial["reply_delay_ms"])) if trial["reply_delay_ms"] else ()
    if trial["phase"] == "firmware":
        sim_args += ("--reboot-ms=%d" % (REBOOT_S * 1000),)
    elif trial["phase"] == "slow_load":
        sim_args += ("--firmware-fault=load:slow",)
    elif trial["phase"] in ("autoset", "autoset_capture"):
        sim_args += ("--no-reply", "*OPC?")
    if trial["program"] == "teaching":
        desk.start_usb_sim("ZRN40", "ZR40001", *sim_args)
        desk.tool("zrn_prepare_teaching")
    elif trial["program"] == "full_usb":
        desk.start_usb_sim("ZRN40", "ZR40001", *sim_args)
        desk.tool("zrn_prepare_entry", "Demo", "--usb", "--model", "ZRN40", "--serial", "ZR40001")
    else:
        desk.start_tcp_sim("ZRN40", *sim_args)
        desk.tool("zrn_prepare_entry", "Demo", "--ip", desk.address, "--model", "ZRN40")
    if trial["phase"] == "conversion":
        # A converter that takes its time and says where it runs.
        script = os.path.join(desk.tmp, "slow-soffice")
        with open(script, "w") as f:
            f.write("#!/bin/sh\necho $$ > '%s'\nexec sleep 120\n" % os.path.join(desk.tmp, "soffice.pid"))
        os.chmod(script, 0o755)
        desk.env["ZRN_SOFFICE"] = script
        desk.env["ZRN_SPREADSHEET_APP"] = "true"
    before = M.snapshot(M.entry_files(desk, edition(trial)))
    start_program(desk, trial)
    return before


def start_program(desk, trial, platform="xcb"):
    if trial["program"] == "teaching":
        desk.start_program("Marvilette", platform=platform)
    else:
        desk.start_program("Calvendor_VX", "-conf", "Demo.ini", platform=platform)


def wait_live(desk, trial):
    desk.wait_sim("ZC:USED 1", 60)
    main = H.wait_window(desk, MAIN_WINDOW[edition(trial)], 60)
    desk.wait_sim("GET /courbe" if trial["program"] == "full_tcp" else "ZC:HTTP?", 60)
    time.sleep(0.5)
    return main


def to_capture(desk, main):
    H.click(desk, H.wait_control(desk, main, "push button", r"^CAPTURE\.\.\.$", 10))


def to_autoset(desk, main, trial):
    """Autoset pressed; for a capture after it, CAPTURE... pressed a moment later, whatever
    Autoset has come to (a box it opened may take the click)."""
    autoset = H.wait_control(desk, main, "push button", r"(?i)^_*&?auto ?set$", 10)
    capture = H.wait_control(desk, main, "push button", r"^CAPTURE\.\.\.$", 10)
    H.click(desk, autoset)
    if trial["phase"] == "autoset_capture":
        time.sleep(trial["capture_after_s"])
        H.click(desk, capture)


def to_conversion(desk, main):
    to_capture(desk, main)
    info = H.wait_window(desk, r"Capture: Oscilloscope Control$", 30)
    H.click(desk, H.wait_control(desk, info, "push button", r"^Export to (Excel|spreadsheet)$", 15))
    window = H.wait_window(desk, r"Export to EXCEL", 15)
    # The spreadsheet is started first (a stand-in that only starts); then the export converts.
    H.click(desk, H.wait_control(desk, window, "push button", r"^_*&?Launch Excel$", 10))
    export = H.wait_control(desk, window, "push button", r"^_*&?Export$", 10)
    desk.wait_for(lambda: export.get_state_set().contains(H.atspi().StateType.ENABLED), 15,
                  "Export to be offered")
    H.click(desk, export)
    pid_file = os.path.join(desk.tmp, "soffice.pid")
    desk.wait_for(lambda: os.path.exists(pid_file) and open(pid_file).read().strip(), 30, "the converter to start")
    return int(open(pid_file).read().strip())


def close_and_answer(desk, trial, main):
    """The close box of the main window, then the close question answered by a click on its
    button that ends the program. Gives the moment of the answer."""
    H.click_close_box(desk, main)
    box = H.wait_window(desk, r"^WARNING !$", 30)
    button = H.wait_control(desk, box, "push button", r"^_*&?%s$" % QUESTION_BUTTON[edition(trial)], 5)
    x, y, w, h = H.extents(button)
    desk.xdo("mousemove", "--sync", x + w // 2, y + h // 2)
    t0 = time.monotonic()
    desk.xdo("click", 1)
    return t0


# ---- one trial -------------------------------------------------------------------------------
def run_trial(desk, trial, found):
    """One trial; what it finds goes into `found` as it goes, for its report."""
    before = start(desk, trial)
    converter = None
    stall_over = None
    bar = None
    main = None
    found["step"] = "starting"
    if trial["phase"] == "connecting":
        if trial["end"] == "close_box":
            bar = M.title_bar(desk, H.wait_window(desk, M.CONNECTING_WINDOW[edition(trial)], 60))
        desk.wait_sim("*IDN?", 60)
    else:
        main = wait_live(desk, trial)
        found["step"] = "live"
        if trial["phase"] == "capture":
            to_capture(desk, main)
        elif trial["phase"] == "firmware":
            E.begin_firmware_update(desk, main)
        elif trial["phase"] == "slow_load":
            E.begin_firmware_update(desk, main, SLOW_LOAD_IMAGE_BYTES)
        elif trial["phase"] in ("autoset", "autoset_capture"):
            to_autoset(desk, main, trial)
        elif trial["phase"] == "conversion":
            converter = to_conversion(desk, main)
        elif trial.get("stall"):
            # The instrument stops answering for a while, then comes back.
            os.kill(desk.sim.pid, signal.SIGSTOP)
            stall_over = threading.Timer(STALL_S, lambda: os.kill(desk.sim.pid, signal.SIGCONT))
            stall_over.start()
    found["step"] = trial["phase"]
    time.sleep(trial["after_s"])
    try:
        if trial["end"] == "close_box" and main is not None:
            t0 = close_and_answer(desk, trial, main)
        else:
            t0 = M.send_end(desk, trial["end"], bar)
        found["step"] = "ended"
        try:
            code = desk.app.wait(30)
        except H.subprocess.TimeoutExpired:
            raise H.Failure("the program still runs 30 s after the end")
        took = time.monotonic() - t0
    finally:
        if stall_over is not None:
            stall_over.join()
    found["exit_code"] = code
    found["exit_s"] = round(took, 2)
    desk.sim_quiet()
    commands = [c for _, c in M.timed_commands(desk)]
    claimed = "ZC:USED 1" in commands
    found["release"] = "no claim" if not claimed else "seen" if M.released_after_last_claim(commands) else "NOT seen"
    try:
        M.check_files(before)
        found["files"] = "old or whole"
    except H.Failure as e:
        found["files"] = "DAMAGED: %s" % e
    if converter is not None:
        found["converter"] = "still runs" if running(converter) else "gone"
    if code != M.EXIT_CODE[trial["end"]]:
        raise H.Failure("exit code %s, expected %s: %s" % (code, M.EXIT_CODE[trial["end"]],
                                                          H._tail(desk.app_log_path, 400)))
    if took > END_BOUND_S + LOAD_MARGIN_S:
        raise H.Failure("the program took %.1f s to end (at most %.1f s and %.1f s for the machine's load)"
                        % (took, END_BOUND_S, LOAD_MARGIN_S))
    if claimed and found["release"] != "seen":
        raise H.Failure("the instrument stays claimed: %r" % commands[-12:])
    if not found["files"].startswith("old"):
        raise H.Failure(found["files"])
    if found.get("converter") == "still runs":
        raise H.Failure("the converter the program started (process %d) outlives it" % converter)
    found["second_start"] = second_start(desk, trial)
    if found["second_start"] != "claims":
        raise H.Failure("a second start of %s does not claim the instrument again: %s"
                        % (edition(trial), found["second_start"]))


def second_start(desk, trial):
    """The same program started again (without the display, which one end takes away) claims the
    instrument, and ends by SIGTERM releasing it. Gives "claims" or what it found."""
    if trial["phase"] == "firmware":
        # An update that reached the instrument's restart: it is away for its reboot.
        time.sleep(REBOOT_S + 1.0)
    mark = desk.mark()
    start_program(desk, trial, platform="offscreen")
    try:
        desk.wait_for(lambda: "ZC:USED 1" in [c.strip() for c in desk.sim_commands()[mark:]]
                      or desk.app.poll() is not None, SECOND_START_CLAIM_S, "the second start to claim")
    except H.Failure:
        pass
    claimed = "ZC:USED 1" in [c.strip() for c in desk.sim_commands()[mark:]]
    if desk.app.poll() is None:
        desk.app.send_signal(signal.SIGTERM)
        try:
            desk.app.wait(30)
        except H.subprocess.TimeoutExpired:
            return "claimed %s, and still runs 30 s after SIGTERM" % ("it" if claimed else "nothing")
    if not claimed:
        return "no claim (exit code %s; it received %r): %s" % (desk.app.returncode, desk.sim_commands()[mark:][-8:],
                                                                 H._tail(desk.app_log_path, 300))
    return "claims"


def report(trial, found):
    """What the trial did and found, on one line of the test's output."""
    link = {"full_tcp": "network", "full_usb": "USB", "teaching": "USB"}[trial["program"]]
    moment = "%.2f s into %s" % (trial["after_s"], trial["phase"])
    if trial.get("capture_after_s") is not None:
        moment += " (CAPTURE... %.2f s after Autoset)" % trial["capture_after_s"]
    action = {"connecting": "connect", "live": "live display%s" % (" with a stall" if trial.get("stall") else ""),
              "capture": "CAPTURE...", "firmware": "firmware update", "slow_load": "firmware update, slow load",
              "conversion": "export conversion", "autoset": "Autoset, *OPC? unanswered",
              "autoset_capture": "Autoset then CAPTURE..., *OPC? unanswered"}[trial["phase"]]
    print("trial %s of seed %s: %s on %s (reply delay %d ms), %s: %s; end %s -> reached %s; exit code %s after %s s; "
          "release %s; files %s; second start %s%s"
          % (trial.get("n"), trial.get("seed"), edition(trial), link, trial["reply_delay_ms"], action, moment,
             trial["end"], found.get("step"), found.get("exit_code", "-"), found.get("exit_s", "-"),
             found.get("release", "-"), found.get("files", "-"), found.get("second_start", "-"),
             "; converter %s" % found["converter"] if "converter" in found else ""), flush=True)


def one_trial(desk, trial):
    found = {}
    try:
        run_trial(desk, trial, found)
    finally:
        report(trial, found)


def running(pid):
    """The process runs (an ended one that nobody has collected yet does not)."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def random_ends():
    seed = int(os.environ.get(SEED_ENV) or random.SystemRandom().randrange(1, 2 ** 31))
    print("seed %d (replay with %s=%d)" % (seed, SEED_ENV, seed), flush=True)
    rng = random.Random(seed)
    began = time.monotonic()
    ran = 0
    while ran == 0 or time.monotonic() - began + TRIAL_AT_MOST_S <= BUDGET_S:
        ran += 1
        trial = pick(rng)
        trial.update({"seed": seed, "n": ran})
        print("trial %d: %s" % (ran, trial), flush=True)
        # Each trial in a process of its own: the accessibility bus a process has met stays its
        # bus, and every trial has a desktop of its own.
        try:
            rc = subprocess.run([sys.executable, os.path.abspath(__file__), "--trial", json.dumps(trial),
                                 "random_ends-%d" % ran], timeout=TRIAL_AT_MOST_S * 3).returncode
        except subprocess.TimeoutExpired:
            rc = 1
        if rc == H.SKIP and ran == 1:
            return H.SKIP
        if rc not in (0, H.SKIP):
            print("FAIL trial %d of seed %d (replay with %s=%d)" % (ran, seed, SEED_ENV, seed), flush=True)
            return 1
    print("PASS random_ends: %d trials of seed %d in %.0f s" % (ran, seed, time.monotonic() - began))
    return 0


if __name__ == "__main__":
    if len(sys.argv) == 2 and sys.argv[1] == "--list":
        print("random_ends")
        sys.exit(0)
    if len(sys.argv) == 4 and sys.argv[1] == "--trial":
        sys.exit(H.run(lambda desk: one_trial(desk, json.loads(sys.argv[2])), sys.argv[3]))
    if len(sys.argv) < 2 or sys.argv[1] != "random_ends":
        print("cases: random_ends")
        sys.exit(2)
    sys.exit(random_ends())
