#!/usr/bin/env python3
"""What a person meets beyond single controls: the full program's shortcut keys
(F7, F8, F9, F11, F12, Page Up, Page Down each give their one command); the
close question's Cancel (nothing sent, the program goes on) and New connection
(the instrument released, the instrument list shown); the instrument switched
off and on again with windows open (the windows stay, commands reach the
instrument again); a position marker and the trigger cursor dragged with the
mouse, the value sent being the one dragged to."""
import os
import re
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as H  # noqa: E402


def settle(desk, seconds=1.5):
    time.sleep(seconds)


def only_command(desk, mark, prefix, what, timeout=8):
    """The one command of the given kind that an action gave, and nothing else but polling."""
    desk.wait_for(lambda: any(c.startswith(prefix) for c in desk.commands_since(mark)), timeout,
                  "%r at the instrument after %s" % (prefix, what))
    settle(desk)
    got = desk.commands_since(mark)
    mine = [c for c in got if c.startswith(prefix)]
    if len(mine) != 1:
        raise H.Failure("%s gave %d %r commands: %r" % (what, len(mine), prefix, got))
    return mine[0]


def number(cmd):
    return float(cmd.split()[-1].split(",")[-1])


def focus_main(desk, main):
    """A click on the main window where no control lies (its frame title text), as a person
    does before using the keys."""
    texts = [a for a in H.find_all(main) if H.role(a) == "label" and H.name(a) in ("Trigger", "Horizontal")]
    H.click(desk, texts[0] if texts else main)
    settle(desk, 0.5)


# ---- keys of the full program -------------------------------------------------------

def full_keys(desk):
    main = H.start_full(desk)
    focus_main(desk, main)
    sent = {}
    # key -> the command it gives (each exactly once)
    for key, prefix in (("F7", ":TRIG:LEV"), ("F8", ":TRIG:LEV"), ("F11", ":DISP:TRAC:X:PDIV"),
                        ("F12", ":DISP:TRAC:X:PDIV"), ("Prior", ":ZC:VOLT1:RANG:PTP"),
                        ("Next", ":ZC:VOLT1:RANG:PTP")):
        mark = desk.mark()
        desk.key(key)
        sent[key] = only_command(desk, mark, prefix, "the key %s" % key)
    # F7 lowers the level by one step, F8 raises it by the same step.
    if not number(sent["F7"]) < number(sent["F8"]):
        raise H.Failure("F7 sent %r and F8 %r: F7 must lower the level" % (sent["F7"], sent["F8"]))
    # F11 slows the time base, F12 brings it back.
    if not number(sent["F11"]) > number(sent["F12"]):
        raise H.Failure("F11 sent %r and F12 %r: F11 must slow the time base" % (sent["F11"], sent["F12"]))
    # Page Up: more sensitive (a lower index); Page Down: back.
    if not int(number(sent["Prior"])) + 1 == int(number(sent["Next"])):
        raise H.Failure("Page Up sent %r and Page Down %r" % (sent["Prior"], sent["Next"]))
    # F9 selects the other channel and sends nothing; Page Up then acts on CH2.
    mark = desk.mark()
    desk.key("F9")
    settle(desk)
    if desk.commands_since(mark):
        raise H.Failure("F9 sent %r" % desk.commands_since(mark))
    mark = desk.mark()
    desk.key("Prior")
    only_command(desk, mark, ":ZC:VOLT2:RANG:PTP", "Page Up after F9")


# ---- the close question -------------------------------------------------------------

def close_question(desk, main):
    H.click_close_box(desk, main)
    return H.wait_window(desk, "^WARNING !$", 10)


def full_close_cancel(desk):
    main = H.start_full(desk)
    title = H.name(main)
    box = close_question(desk, main)
    mark = desk.mark()
    H.click(desk, H.wait_control(desk, box, "push button", "^_*Cancel$", 5))
    desk.wait_for(lambda: H.gone(desk, box), 8, "the question to close on Cancel")
    settle(desk, 2)
    if desk.commands_since(mark):
        raise H.Failure("Cancel sent %r" % desk.commands_since(mark))
    if desk.app.poll() is not None:
        raise H.Failure("the program ended on Cancel")
    main = H.wait_window(desk, "^%s$" % re.escape(title), 5)
    H.wait_window(desk, r"Oscilloscope Trace$", 5)
    H.takes_commands(desk, main, "check box", "^Rise$")


def full_close_new_connection(desk):
    main = H.start_full(desk)
    box = close_question(desk, main)
    mark = desk.mark()
    H.click(desk, H.wait_control(desk, box, "push button", "^_*New connection$", 5))
    desk.wait_sim("ZC:USED 0", 15, since=mark)
    H.wait_window(desk, "^Start of an oscilloscope$", 15)
    if desk.app.poll() is not None:
        raise H.Failure("the program ended on New connection")
    shown = [H.name(f) for f in H.frames(desk) if H.showing(f)]
    if any(n.endswith("Oscilloscope Control") or n.endswith("Oscilloscope Trace") for n in shown):
        raise H.Failure("the instrument's windows stayed open beside the list: %r" % shown)


# ---- the instrument switched off and on ---------------------------------------------

def restart_sim(desk, downtime=3.0):
    """Ends the simulated instrument as a power cut does and starts it again, on the same
    link, after `downtime` seconds; the log goes on in a second file."""
    args = desk.sim.args
    os.killpg(desk.sim.pid, signal.SIGKILL)
    desk.sim.wait(5)
    before = desk.sim_commands()
    time.sleep(downtime)
    log2 = desk.sim_log_path + ".2"
    desk.sim = desk._spawn(args, stdout=open(log2, "w"), stderr=H.subprocess.STDOUT)
    desk.sim_log_path = log2
    return len(before)


def away_and_back(program):
    def case(desk):
        if program == "full":
            main = H.start_full(desk)
            H.menu(desk, main, "Measurement", "Automatic measurements")
            windows = [r"Auto\. measurements$", r"Oscilloscope Trace$", r"Oscilloscope Control$"]
            switch = "^Rise$"
        else:
            main = H.start_teaching(desk)
            H.menu(desk, main, "Display", "XY")
            windows = [r"XY : X=", r"^Marvilette v1\.00$"]
            switch = H.RISING_EDGE
        for w in windows:
            H.wait_window(desk, w, 15)
        restart_sim(desk)
        desk.wait_sim("ZC:USED 1", 60)
        settle(desk, 3)
        if desk.app.poll() is not None:
            raise H.Failure("the program ended while the instrument was away")
        for w in windows:
            H.wait_window(desk, w, 20)
        main = H.wait_window(desk, windows[-1], 10)
        H.takes_commands(desk, main, "check box", switch)
    return case


# ---- dragging -----------------------------------------------------------------------

def drag(desk, x0, y0, x1, y1):
    desk.xdo("mousemove", "--sync", int(x0), int(y0))
    time.sleep(0.2)
    desk.xdo("mousedown", 1)
    time.sleep(0.2)
    steps = 8
    for i in range(1, steps + 1):
        desk.xdo("mousemove", "--sync", int(x0 + (x1 - x0) * i / steps), int(y0 + (y1 - y0) * i / steps))
        time.sleep(0.05)
    time.sleep(0.2)
    desk.xdo("mouseup", 1)
    time.sleep(0.5)


def volts_per_division(text):
    m = re.match(r"^\s*([\d.]+)\s*(m?)V", text)
    if not m:
        raise H.Failure("no volts per division in %r" % text)
    return float(m.group(1)) * (1e-3 if m.group(2) == "m" else 1)


def markers_of(window):
    """The position markers: the small flags at the graph's left edge, no name of their own."""
    out = []
    for a in H.walk(window):
        try:
            x, y, w, h = H.extents(a)
        except Exception:
            continue
        if (w, h) == (10, 7) and H.showing(a):
            out.append(a)
    return out


def full_marker_drag(desk):
    """The CH1 marker dragged one division up sends an offset of one division in volts."""
    main = H.start_full(desk)
    # CH2 off: its marker leaves the CH1 marker alone.
    H.click(desk, H.wait_control(desk, main, "check box", "^CH2$", 5))
    settle(desk)
    sens = H.wait_control(desk, main, "combo box", r"^CH1 volts per division$", 5)
    v = volts_per_division(H.shown(sens))
    trace = H.wait_window(desk, r"Oscilloscope Trace$", 5)
    gx, gy, gw, gh = H.extents(graph_of(trace))
    plot_h = gh - 18  # the plot area inside the graph's margins
    markers = desk.wait_for(lambda: markers_of(trace), 10, "the CH1 position marker")
    mx, my, mw, mh = H.extents(markers[0])
    mark = desk.mark()
    drag(desk, mx + 3, my + mh // 2, mx + 3, my + mh // 2 - plot_h / 8)
    cmd = only_command(desk, mark, ":VOLT1:RANG:OFFS", "a drag of the CH1 marker")
    if abs(number(cmd) - v) > 0.1 * v:
        raise H.Failure("one division up at %g V/div sent %r" % (v, cmd))


def teaching_marker_drag(desk):
    main = H.start_teaching(desk)
    markers = desk.wait_for(lambda: markers_of(main), 10, "the position markers")
    mx, my, mw, mh = H.extents(markers[0])
    mark = desk.mark()
    drag(desk, mx + 3, my + mh // 2, mx + 3, my + mh // 2 - 60)
    cmd = only_command(desk, mark, ":VOLT", "a drag of a position marker")
    if number(cmd) <= 0:
        raise H.Failure("a marker dragged up sent %r" % cmd)


def graph_of(window):
    """The trace graph: the largest area inside the window that is not the window's own canvas."""
    fx, fy, fw, fh = H.extents(window)
    return max((a for a in H.walk(window) if H.showing(a) and H.role(a) == "filler" and H.extents(a)[3] < fh),
               key=lambda a: H.extents(a)[2] * H.extents(a)[3])


def full_trigger_cursor_drag(desk):
    """Unlocked, the trigger cursor (level 0, CH1) dragged up by two divisions sends a level of
    two divisions in volts, once."""
    main = H.start_full(desk)
    v = volts_per_division(H.shown(H.wait_control(desk, main, "combo box", r"^CH1 volts per division$", 5)))
    trace = H.wait_window(desk, r"Oscilloscope Trace$", 5)
    H.click(desk, H.wait_control(desk, trace, "push button", "^(U|Unlock the trigger cursor)$", 5))
    settle(desk)
    gx, gy, gw, gh = H.extents(graph_of(trace))
    plot_h = gh - 18
    y0 = gy + 9 + plot_h / 2
    mark = desk.mark()
    drag(desk, gx + gw / 2, y0, gx + gw / 2, y0 - plot_h / 4)
    cmd = only_command(desk, mark, ":TRIG:LEV", "a drag of the trigger cursor")
    if abs(number(cmd) - 2 * v) > 0.05 * 2 * v:
        raise H.Failure("the trigger cursor two divisions up at %g V/div sent %r" % (v, cmd))


CASES = {
    "full_keys": full_keys,
    "full_close_cancel": full_close_cancel,
    "full_close_new_connection": full_close_new_connection,
    "full_instrument_away_and_back": away_and_back("full"),
    "teaching_instrument_away_and_back": away_and_back("teaching"),
    "full_marker_drag": full_marker_drag,
    "teaching_marker_drag": teaching_marker_drag,
    "full_trigger_cursor_drag": full_trigger_cursor_drag,
}

if __name__ == "__main__":
    sys.exit(H.main(CASES))
