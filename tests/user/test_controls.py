#!/usr/bin/env python3
"""Each kind of control of the front panel, operated once by the mouse and once
through the accessibility action a screen reader uses, gives exactly one command
at the instrument; a switch reached with Tab is toggled by Space."""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as H  # noqa: E402


def exactly_one_command(desk, mark, prefix, what):
    """The control's own command reaches the instrument once, not twice and not never."""
    desk.wait_for(lambda: any(c.startswith(prefix) for c in desk.commands_since(mark)), 8,
                  "%r at the instrument after %s" % (prefix, what))
    time.sleep(1.5)  # a second commit would come now
    got = [c for c in desk.commands_since(mark) if c.startswith(prefix)]
    if len(got) != 1:
        raise H.Failure("%s gave %d %r commands at the instrument: %r" % (what, len(got), prefix,
                                                                         desk.commands_since(mark)))
    return got[0]


# control kind -> (role, name, how the mouse does it, which accessibility action)
def push_mouse(desk, c):
    H.click(desk, c)


def push_action(desk, c):
    H.do_action(c, "Press")


def switch_mouse(desk, c):
    H.click(desk, c)


def switch_action(desk, c):
    H.do_action(c, "Toggle")


def ring_mouse(desk, c):
    H.click(desk, c)
    item = desk.wait_for(lambda: next((i for i in H.find_all(H.app_root(desk), "list item", "^DC$")
                                       if H.extents(i)[2] > 0 and H.extents(i)[1] > 0), None),
                         8, "the ring's open list")
    H.click(desk, item)


def ring_action(desk, c):
    # A screen reader picks an item of the ring's list: through the list's selection where it has one,
    # otherwise through the item's own action.
    lst = next(a for a in H.walk(c) if H.role(a) == "list")
    items = [lst.get_child_at_index(i) for i in range(lst.get_child_count())]
    index = [H.name(i) for i in items].index("GND")
    sel = lst.get_selection_iface()
    if sel is not None:
        if not sel.select_child(index):
            raise H.Failure("the ring refused the selection of an item")
        return
    item = items[index]
    names = [item.get_action_name(i) for i in range(item.get_n_actions())]
    for wanted in ("Select", "Press", "Toggle", "Click"):
        if wanted in names:
            H.do_action(item, wanted)
            return
    raise H.Failure("the ring's items offer no selection and no action (actions %r, ring actions %r)"
                    % (names, [c.get_action_name(i) for i in range(c.get_n_actions())]))


def numeric_mouse(desk, c):
    x, y, w, h = H.extents(c)
    desk.click_at(x + w - 5, y + h // 4)  # the up arrow


def numeric_action(desk, c):
    v = c.get_value_iface()
    if not v.set_current_value(v.get_current_value() + 1.0):
        raise H.Failure("the numeric control refused the value")


# kind: role, name, the command the instrument receives for it, mouse, accessibility action
KINDS = {
    "push_button": ("push button", "^Run/Stop$", ":TRIG:RUN:STAT", push_mouse, push_action),
    "switch": ("check box", "^Rise$", ":TRIG:SLOP", switch_mouse, switch_action),
    "ring": ("combo box", "^CH1 coupling$", ":INP1:COUP", ring_mouse, ring_action),
    "numeric": ("spin button", "^Position \\(div\\)$", ":SWE:OFFS:TIME", numeric_mouse, numeric_action),
}


def control_case(kind, by):
    role_name, name_re, prefix, mouse, action = KINDS[kind]

    def case(desk):
        main = H.start_full(desk)
        c = H.wait_control(desk, main, role_name, name_re, 10)
        mark = desk.mark()
        (mouse if by == "mouse" else action)(desk, c)
        exactly_one_command(desk, mark, prefix, "the %s %r operated %s" % (role_name, H.name(c),
                                                                     "by the mouse" if by == "mouse" else
                                                                     "through its accessibility action"))
    return case


def switch_by_tab_and_space(desk):
    main = H.start_full(desk)
    A = H.atspi()
    # Start in the trigger level field, then Tab on to a switch.
    H.click(desk, H.wait_control(desk, main, "spin button", "^Level$", 10))
    focused = None
    for _ in range(40):
        desk.key("Tab")
        focused = next((a for a in H.find_all(main) if a.get_state_set().contains(A.StateType.FOCUSED)), None)
        if focused is not None and H.role(focused) == "check box" and H.name(focused) in ("Rise", "Fall"):
            break
    else:
        raise H.Failure("Tab never reached a switch (last focus: %s %r)" % (H.role(focused), H.name(focused)))
    mark = desk.mark()
    desk.key("space")
    exactly_one_command(desk, mark, ":TRIG:SLOP", "Space on the switch %r reached by Tab" % H.name(focused))


CASES = {}
for k in KINDS:
    for by in ("mouse", "action"):
        CASES["%s_by_%s" % (k, by)] = control_case(k, by)
CASES["switch_by_tab_and_space"] = switch_by_tab_and_space

if __name__ == "__main__":
    sys.exit(H.main(CASES))
