#!/usr/bin/env python3
"""Every window a user can open from a menu or a button of the main window
closes again by its close box, and the program still takes commands after; the
Shortcut Keys window comes to the front with the focus; the capture window's
information panel closes by its close box; System informations closes on Return
and on Escape."""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as H  # noqa: E402


def shown_frames(desk):
    """The program's top-level windows on the screen."""
    root = H.app_root(desk)
    tops = [root.get_child_at_index(i) for i in range(root.get_child_count())]
    return [f for f in tops if f is not None and H.role(f) in ("frame", "dialog", "window", "alert")
            and H.showing(f)]


def key_of(f):
    return (H.role(f), H.name(f), H.extents(f))


def open_new_window(desk, main, opener, timeout=15):
    before = {key_of(f) for f in shown_frames(desk)}
    kind = opener[0]
    if kind == "menu":
        H.menu(desk, main, *opener[1:])
    else:
        H.click(desk, H.wait_control(desk, main, opener[1], opener[2], 10))
    desk.wait_for(lambda: [f for f in shown_frames(desk) if key_of(f) not in before], timeout,
                  "a window opened by %r" % (opener,))
    time.sleep(1)
    new = [f for f in shown_frames(desk) if key_of(f) not in before]
    # Where one command opens several windows, the one it is about is the one in front.
    active = desk.active_window_name()
    return next((f for f in new if H.name(f) == active), new[-1])


def check_closed(desk, win, how):
    title = H.name(win)
    try:
        desk.wait_for(lambda: H.gone(desk, win), 8, "the window %r to close" % title)
    except H.Failure:
        raise H.Failure("the window %r stayed open after %s (top window: %r)"
                        % (title, how, desk.active_window_name()))


# program -> window label -> how to open it
FULL = {
    "automatic_measurements": ("menu", "Measurement", "Automatic measurements"),
    "network": ("menu", "Tools", "Network..."),
    "system_infos": ("menu", "Tools", "System Infos..."),
    "print": ("menu", "File", "Print..."),
    "shortcut_keys": ("button", "push button", "^Shortcut Keys$"),
    "capture": ("button", "push button", "^CAPTURE\\.\\.\\.$"),
    "xy": ("button", "check box", "^XY$"),
    "fft": ("button", "check box", "^FFT$"),
    "firmware_update": ("menu", "Tools", "Firmware update ..."),
    "export_excel": ("menu", "Tools", "Export to EXCEL..."),
}
TEACHING = {
    "print": ("menu", "File", "Print..."),
    "xy": ("menu", "Display", "XY"),
    "shortcut_keys": ("button", "push button", "^Shortcut Keys$"),
}


def close_box_case(program, opener):
    def case(desk):
        if program == "full":
            main, switch = H.start_full(desk), "^Rise$"
        else:
            main, switch = H.start_teaching(desk), H.RISING_EDGE
        win = open_new_window(desk, main, opener)
        H.click_close_box(desk, win)
        check_closed(desk, win, "a click on its close box")
        H.takes_commands(desk, main, "check box", switch)
    return case


def shortcut_window_in_front(program):
    """The Shortcut Keys window shows above the main window, which keeps the focus; a listed key
    pressed in the shortcut window still acts (F11: slower time base)."""
    def case(desk):
        main = H.start_full(desk) if program == "full" else H.start_teaching(desk)
        win = open_new_window(desk, main, TEACHING["shortcut_keys"])
        title = H.name(win)
        out = H.subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], env=desk.env, capture_output=True,
                               text=True).stdout
        order = [int(w, 16) for w in H.re.findall(r"0x[0-9a-fA-F]+", out)]
        mine, main_id = H.x_window_of(desk, title), H.x_window_of(desk, H.name(main))
        if mine not in order or main_id not in order or order.index(mine) < order.index(main_id):
            raise H.Failure("the Shortcut Keys window lies under the main window")
        desk.wait_for(lambda: desk.active_window_name() == H.name(main), 5,
                      "the main window to keep the focus (active: %r)" % desk.active_window_name())
        texts = [a for a in H.find_all(win) if H.role(a) in ("label", "text") and "F11" in H.name(a)] or [win]
        H.click(desk, texts[0])
        mark = desk.mark()
        desk.key("F11")
        desk.wait_for(lambda: any(c.startswith(":DISP:TRAC:X:PDIV") for c in desk.commands_since(mark)), 8,
                      "a time-base command after F11 in the Shortcut Keys window")
    return case


def teaching_key_with_shortcut_window_open(desk):
    """The teaching edition's Shortcut Keys window leaves the focus on the main window: F6
    (lower sensitivity of CH1), pressed with no click after the window opened, reaches the
    instrument."""
    main = H.start_teaching(desk)
    open_new_window(desk, main, TEACHING["shortcut_keys"])
    time.sleep(0.5)
    mark = desk.mark()
    desk.key("F6")
    desk.wait_for(lambda: any(c.startswith(":ZC:VOLT1:RANG:PTP") for c in desk.commands_since(mark)), 8,
                  "a CH1 sensitivity command after F6 with the Shortcut Keys window open")


def capture_info_close_box(desk):
    main = H.start_full(desk)
    open_new_window(desk, main, FULL["capture"], 40)
    # The information panel opens with the capture window, or from its button.
    info = next((f for f in shown_frames(desk) if H.name(f).endswith("- Capture: Oscilloscope Control")), None)
    if info is None:
        raise H.Failure("no information panel beside the capture window (windows: %r)"
                        % [H.name(f) for f in shown_frames(desk)])
    H.click_close_box(desk, info)
    check_closed(desk, info, "a click on its close box")
    H.takes_commands(desk, main, "check box", "^Rise$")


def system_infos_key(key):
    def case(desk):
        main = H.start_full(desk)
        win = open_new_window(desk, main, FULL["system_infos"])
        desk.key(key)
        check_closed(desk, win, "the key %s" % key)
        H.takes_commands(desk, main, "check box", "^Rise$")
    return case


CASES = {}
for label, opener in FULL.items():
    CASES["full_%s_close_box" % label] = close_box_case("full", opener)
for label, opener in TEACHING.items():
    CASES["teaching_%s_close_box" % label] = close_box_case("teaching", opener)
CASES["full_shortcut_keys_in_front"] = shortcut_window_in_front("full")
CASES["teaching_shortcut_keys_in_front"] = shortcut_window_in_front("teaching")
CASES["teaching_key_with_shortcut_window_open"] = teaching_key_with_shortcut_window_open
CASES["full_capture_info_close_box"] = capture_info_close_box
CASES["full_system_infos_return"] = system_infos_key("Return")
CASES["full_system_infos_escape"] = system_infos_key("Escape")

if __name__ == "__main__":
    sys.exit(H.main(CASES))
