#!/usr/bin/env python3
"""The ends a desktop sends (SIGTERM at a shutdown, SIGHUP at a logout, SIGINT from a terminal's
Ctrl+C, the display going away) at the moments a program is hardest to end: while a dialog that
the window toolkit runs itself is up (the export window's folder chooser, the "replace?" question
of a save dialog), and while the program connects to an instrument that answers 2 s late, where
closing the program's window (its close box, Alt+F4) is an end as well.

Each row checks what a person who shares the instrument expects: the instrument gets "ZC:USED 0"
after its last claim, the files hold their old bytes or a whole new file (an unanswered "replace?"
replaces nothing), the program ends by itself (code 0 for a signal; for the lost display the
toolkit's own code 1, the program having released the instrument first) and, while connecting, within 5 s of the end,
sending nothing after it but the release."""
import os
import re
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as H  # noqa: E402

# Every way of ending the program that the table runs, in one place.
ENDS = ["sigterm", "sighup", "sigint", "display_lost"]
# While the program connects, closing its window ends it as well: by the close box the window
# manager draws, or by Alt+F4, the window manager's key for the same close.
CLOSES = ["close_box", "alt_f4"]
# The code each end leaves: a signal or a close is an end the program takes and finishes with
# 0; when the display goes away the window toolkit ends the process itself with 1.
EXIT_CODE = {"sigterm": 0, "sighup": 0, "sigint": 0, "display_lost": 1, "close_box": 0, "alt_f4": 0}

REPLY_DELAY_MS = 2000
CONNECT_END_WITHIN_S = 5.0
TEACHING_FILE_BYTES = 23 + 704 + 20000 + 60 + 6
OLD_BYTES = b"kept by the user\n"


# ---- the ends ------------------------------------------------------------------------
def send_end(desk, end, window=None):
    """Ends the program as `end` does (a close closes `window`); gives the moment on the
    monotonic clock."""
    if end in CLOSES:
        return close_window(desk, end, window)
    t0 = time.monotonic()
    if end == "sigterm":
        desk.app.send_signal(signal.SIGTERM)
    elif end == "sighup":
        desk.app.send_signal(signal.SIGHUP)
    elif end == "sigint":
        desk.app.send_signal(signal.SIGINT)
    elif end == "display_lost":
        # The X server goes away under the program (the first process of the desktop).
        xserver = desk.procs[0]
        os.killpg(xserver.pid, signal.SIGKILL)
        xserver.wait(10)
    else:
        raise ValueError(end)
    return t0


def title_bar(desk, window):
    """Where the window's title bar and close box are on the screen (a window of the program
    that waits for its instrument still answers where it is)."""
    x, y, w, h = H.extents(window)
    left, right, top, bottom = H.frame_extents(desk, H.x_window_of(desk, H.name(window)))
    if top == 0:
        raise H.Failure("the window %r has no title bar from the window manager" % H.name(window))
    return {"title": (x + w // 2, y - top // 2 - 1), "close": (x + w + right - 10, y - top // 2 - 1)}


def close_window(desk, end, bar):
    """A person closes the window whose title bar is `bar`: a click on its close box, or a click
    on its title (which gives it the focus) and Alt+F4. Gives the moment of the close."""
    if end == "close_box":
        x, y = bar["close"]
        desk.xdo("mousemove", "--sync", x, y)
        t0 = time.monotonic()
        desk.xdo("click", 1)
        return t0
    x, y = bar["title"]
    desk.xdo("mousemove", "--sync", x, y)
    desk.xdo("click", 1)
    time.sleep(0.2)
    t0 = time.monotonic()
    desk.xdo("key", "alt+F4")
    return t0


def timed_commands(desk):
    """(arrival time in s on the monotonic clock, command) of every command the simulator
    received, the virtual bus's own lines left out."""
    out = []
    for line in desk.sim_text().splitlines():
        m = re.match(r"^@(\d+)\s+\[[^\]]*\]\s?(.*)$", line)
        if m and not m.group(2).startswith(("usb ", "ZRN_")):
            out.append((int(m.group(1)) / 1e6, m.group(2).strip()))
    return out


def released_after_last_claim(commands):
    marks = [c for c in commands if c in ("ZC:USED 0", "ZC:USED 1")]
    return bool(marks) and marks[-1] == "ZC:USED 0"


def end_and_check(desk, end, timeout, within=None, window=None):
    """Sends the end, waits for the program's exit with the end's code and for the release after the last
    claim. Gives the moment of the end and the commands (with times) the instrument received."""
    t0 = send_end(desk, end, window)
    try:
        code = desk.app.wait(timeout)
    except H.subprocess.TimeoutExpired:
        raise H.Failure("the program still runs %ss after the end (%s)" % (timeout, end))
    took = time.monotonic() - t0
    if code != EXIT_CODE[end]:
        raise H.Failure("the end (%s) gave exit code %s, expected %s: %s"
                        % (end, code, EXIT_CODE[end], H._tail(desk.app_log_path, 400)))
    if within is not None and took > within:
        raise H.Failure("the program took %.1f s to end after %s (at most %.1f s)" % (took, end, within))
    desk.sim_quiet()
    commands = timed_commands(desk)
    if not released_after_last_claim([c for _, c in commands]):
        raise H.Failure("the instrument stays claimed after %s: %r" % (end, [c for _, c in commands][-12:]))
    return t0, commands


# ---- the files -------------------------------------------------------------------------
def snapshot(paths):
    out = {}
    for p in paths:
        with open(p, "rb") as f:
            out[p] = f.read()
    return out


def whole_entry(path, data):
    if path.endswith(".CFG") or path.endswith(".cfg"):
        return H.checksum_ok(data)
    if path.endswith("Marvilette.mrv"):
        return (len(data) == TEACHING_FILE_BYTES and data.startswith(b"Calvendor SETUP\n#BEGIN\n")
                and data.endswith(b"\n#END\n"))
    return data.startswith(b"Calvendor SETUP\n#BEGIN\n") and data.endswith(b"\n#END\n")


def check_files(before, kept_only=()):
    """Each file holds its old bytes or a whole new file; those in `kept_only` their old bytes."""
    for path, old in before.items():
        if not os.path.isfile(path):
            raise H.Failure("%s is gone" % path)
        with open(path, "rb") as f:
            now = f.read()
        if now == old:
            continue
        if path in kept_only:
            raise H.Failure("%s was replaced (%d bytes) though nobody answered the question" % (path, len(now)))
        if not whole_entry(path, now):
            raise H.Failure("%s is neither its old bytes nor a whole file (%d bytes)" % (path, len(now)))


def entry_files(desk, program):
    if program == "Calvendor_VX":
        folder = os.path.join(desk.data_home, "Calvendor_VX")
        return [os.path.join(folder, n) for n in ("Demo.ini", "Demo.ini.CFG")]
    folder = os.path.join(desk.data_home, "Marvilette")
    return [os.path.join(folder, n) for n in ("Marvilette.mrv", "Marvilette.mrv.CFG")]


# ---- a dialog of the toolkit up ---------------------------------------------------------
def wait_text(desk, text_re, timeout=15):
    """Some label or text of the program, shown, says text_re."""
    def find():
        return [a for a in H.find_all(H.app_root(desk)) if H.role(a) in ("label", "text", "static")
                and re.search(text_re, H.name(a))]
    return desk.wait_for(find, timeout, "a text /%s/ on the screen" % text_re)


def replace_question(program, menu_item, name):
    """A save dialog given the name of a file that exists: the toolkit asks whether to replace it."""
    def open_it(desk, main):
        folder = desk.app_folder(program)
        path = os.path.join(folder, name)
        with open(path, "wb") as f:
            f.write(OLD_BYTES)
        H.menu(desk, main, "File", menu_item)
        dialog = H.wait_window(desk, r"^(Save|Enregistrer)", 15)
        H.choose_file(desk, H.name(dialog), path)
        wait_text(desk, r"already exists")
        return [path]
    return open_it


def export_folder_chooser(desk, main):
    """Tools > Export to EXCEL... > Browse...: the toolkit's folder chooser."""
    H.menu(desk, main, "Tools", "Export to EXCEL...")
    window = H.wait_window(desk, r"EXCEL|Excel|Export", 15)
    H.click(desk, H.wait_control(desk, window, "push button", r"^Browse\.\.\.$", 10))
    H.wait_window(desk, r"^Working Directory$", 15)
    time.sleep(0.5)
    return []


DIALOGS = {
    "full_export_browse": ("Calvendor_VX", export_folder_chooser),
    "full_save_setup_replace": ("Calvendor_VX", replace_question("Calvendor_VX", "Save Setup ...", "old.cfg")),
    "teaching_save_trace_replace": ("Marvilette", replace_question("Marvilette", "Save Trace (.txt) ...", "old.txt")),
}


def dialog_case(program, open_dialog, end):
    def case(desk):
        main = H.start_full(desk) if program == "Calvendor_VX" else H.start_teaching(desk)
        chosen = open_dialog(desk, main)
        before = snapshot(entry_files(desk, program) + chosen)
        end_and_check(desk, end, 20)
        check_files(before, kept_only=chosen)
    return case


# ---- connecting to a slow instrument -----------------------------------------------------
def start_connecting(desk, program, usb):
    """The program starts and connects at once to an instrument whose every reply comes 2 s late."""
    delay = ("--reply-delay", str(REPLY_DELAY_MS))
    if program == "Marvilette":
        desk.start_usb_sim("ZRN40", "ZR40001", *delay)
        desk.tool("zrn_prepare_teaching")
        desk.start_program("Marvilette")
    elif usb:
        desk.start_usb_sim("ZRN40", "ZR40001", *delay)
        desk.tool("zrn_prepare_entry", "Demo", "--usb", "--model", "ZRN40", "--serial", "ZR40001")
        desk.start_program("Calvendor_VX", "-conf", "Demo.ini")
    else:
        desk.start_tcp_sim("ZRN40", *delay)
        desk.tool("zrn_prepare_entry", "Demo", "--ip", desk.address, "--model", "ZRN40")
        desk.start_program("Calvendor_VX", "-conf", "Demo.ini")


# The moment of the end: shortly after this command of the connection reached the instrument.
# The full program connects to a slow instrument over the network; the teaching edition on USB.
MOMENT_CLAIMED = "ZC:USED 1"
MOMENT_IDENTITY = ":ZC:CAL:MAC?"

CONNECTING = {
    "full_network_connecting_claimed": ("Calvendor_VX", False, MOMENT_CLAIMED),
    "full_network_connecting_identity": ("Calvendor_VX", False, MOMENT_IDENTITY),
    "teaching_connecting_claimed": ("Marvilette", True, MOMENT_CLAIMED),
}
# The window up while each program connects: the instrument list, the teaching edition's
# start-up window.
CONNECTING_WINDOW = {"Calvendor_VX": r"^Start of an oscilloscope$", "Marvilette": r"^Marvilette$"}


def connecting_case(program, usb, moment, end):
    def case(desk):
        start_connecting(desk, program, usb)
        before = snapshot(entry_files(desk, program))
        bar = title_bar(desk, H.wait_window(desk, CONNECTING_WINDOW[program], 60)) if end in CLOSES else None
        desk.wait_sim(moment, 60)
        time.sleep(0.3)
        if any(c.startswith("GET /courbe") or c == "ZC:HTTP?" for _, c in timed_commands(desk)):
            raise H.Failure("the connection was over before the end could be sent")
        t0, commands = end_and_check(desk, end, 20, within=CONNECT_END_WITHIN_S, window=bar)
        # A command already on its way when the end came may still arrive just after it; the
        # end itself sends the release, after the reset where that end resets the instrument.
        late = [c for t, c in commands if t > t0 + 0.25 and c not in ("ZC:USED 0", "*RST")]
        if late:
            raise H.Failure("the connection went on after %s: %r" % (end, late))
        check_files(before)
    return case


CASES = {}
for end in ENDS:
    for label, (program, opener) in DIALOGS.items():
        CASES["%s_%s" % (label, end)] = dialog_case(program, opener, end)
    for label, (program, usb, moment) in CONNECTING.items():
        CASES["%s_%s" % (label, end)] = connecting_case(program, usb, moment, end)
for end in CLOSES:
    for label, (program, usb, moment) in CONNECTING.items():
        CASES["%s_%s" % (label, end)] = connecting_case(program, usb, moment, end)

if __name__ == "__main__":
    sys.exit(H.main(CASES))
