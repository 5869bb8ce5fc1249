#!/usr/bin/env python3
"""The teaching edition ended while it polls the instrument, as a user or the machine ends
it: by SIGTERM (a logout, a kill) and by the close box, each at the moment the instrument
is still answering a trace request (every reply of the simulator comes 50 ms late), and by
SIGTERM while the please-wait box of a lost link is up. Every end releases the instrument:
"ZC:USED 0" reaches it and the program ends with code 0."""
import os
import re
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as H  # noqa: E402

MAIN = r"^Marvilette v1\.00$"
QUESTION = ("WARNING !", r"Are you sure you want to quit Marvilette")
LOSS_BOX = r"^COMMUNICATION ERROR$"


def start(desk, reply_delay_ms):
    desk.start_usb_sim("ZRN40", "ZR40001", "--reply-delay", str(reply_delay_ms))
    desk.tool("zrn_prepare_teaching")
    desk.start_program("Marvilette")
    desk.wait_sim("ZC:USED 1", 60)
    main = H.wait_window(desk, MAIN, 60)
    desk.wait_sim("ZC:HTTP?", 30)
    time.sleep(1.0)
    return main


def request_times(desk):
    """Arrival times of the trace requests at the simulator (its log's monotonic clock, s)."""
    out = []
    for line in desk.sim_text().splitlines():
        m = re.match(r"^@(\d+)\s+\[[^\]]*\]\s?ZC:HTTP\?", line)
        if m:
            out.append(int(m.group(1)) / 1e6)
    return out


def at_next_trace_request(desk, act, after_ms=15, timeout=10):
    """Runs `act` `after_ms` after the next trace request reaches the instrument, while its
    late reply is still to come. The simulator writes its log in batches, so the moment
    comes from the requests' own rhythm: the program asks again a steady time after
    each reply."""
    def recent():
        return request_times(desk)[-6:]
    desk.wait_for(lambda: len(recent()) >= 6, timeout, "six trace requests at the instrument")
    times = recent()
    gaps = sorted(b - a for a, b in zip(times, times[1:]))
    period = gaps[len(gaps) // 2]
    now = time.monotonic()
    nxt = times[-1] + period
    while nxt < now + 0.05:
        nxt += period
    time.sleep(nxt + after_ms / 1000.0 - time.monotonic())
    act()


def sigterm(desk):
    os.kill(desk.app.pid, signal.SIGTERM)


def c_sigterm_while_polling(desk):
    start(desk, 50)
    mark = desk.mark()
    at_next_trace_request(desk, lambda: sigterm(desk))
    H.expect_released_and_ended(desk, mark)


def c_close_box_while_polling(desk):
    main = start(desk, 50)
    H.click_close_box(desk, main)
    box = H.wait_window(desk, "^%s$" % QUESTION[0], 20)
    yes = H.wait_control(desk, box, "push button", "^_*Yes$", 5)
    x, y, w, h = H.extents(yes)
    desk.xdo("mousemove", "--sync", x + w // 2, y + h // 2)
    time.sleep(0.3)
    mark = desk.mark()
    at_next_trace_request(desk, lambda: desk.xdo("click", 1))
    H.expect_released_and_ended(desk, mark)


def c_sigterm_under_please_wait_box(desk):
    # Replies later than the trace exchange waits for: every exchange fails and the
    # please-wait box of the lost link comes up; each late reply still arrives.
    start(desk, 600)
    H.wait_window(desk, LOSS_BOX, 30)
    mark = desk.mark()
    at_next_trace_request(desk, lambda: sigterm(desk), after_ms=150, timeout=60)
    H.expect_released_and_ended(desk, mark)


CASES = {
    "sigterm_while_polling": c_sigterm_while_polling,
    "close_box_while_polling": c_close_box_while_polling,
    "sigterm_under_please_wait_box": c_sigterm_under_please_wait_box,
}

if __name__ == "__main__":
    sys.exit(H.main(CASES))
