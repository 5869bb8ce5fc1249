#!/usr/bin/env python3
"""What a person reads back, on the screen and through a screen reader. The capture's
information panel shows the values the main window held when the record was taken (an offset
of 250 mV reads 250, a level of 2000 mV reads 2000), not values cut to its own boxes. Every
name and description a screen reader reads follows the chosen language, the controls are
named apart (each channel's offset, each byte of an address, both level boxes of the teaching
edition), and a knob reads as its setting ("50mV"), not as the number of its step. Opening
the spectrum view leaves every title bar and the main window's spectrum controls in sight."""
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as H  # noqa: E402
from test_values import type_into  # noqa: E402
from test_knobs import FRENCH, start_full_in, start_teaching_in  # noqa: E402

SPANISH = 3

# Texts of the resource files that a screen reader must not meet in another language.
ENGLISH_RESOURCE_TEXTS = {
    "CH1 probe coefficient", "CH2 probe coefficient", "CH1 coupling", "CH1 volts per division", "Printer",
    "Printers", "Portrait / Landscape", "IP address, byte 1", "Level (div)", "CH1 position (div)", "Zoom in",
    "Zoom out", "Step left", "Page right", "Trigger level", "Time per division",
}


def leftmost(desk, window, role_name, name_re, what):
    def find():
        got = H.find_all(window, role_name, name_re)
        return min(got, key=lambda a: H.extents(a)[0]) if got else None
    return desk.wait_for(find, 10, what)


def value_of(a):
    return a.get_value_iface().get_current_value()


def readings(root):
    """Every name and description of the program's accessible tree."""
    out = set()
    for a in H.walk(root):
        out.add(H.name(a))
        try:
            out.add(a.get_description() or "")
        except Exception:
            pass
    return out


# ---- the capture's information panel ---------------------------------------------------

def capture_panel_values(desk):
    main = H.start_full(desk)
    # The CH1 offset (its name, or its unit on a build that names it by its unit alone) and
    # the trigger level, typed as a person types them (500 mV/div: within both ranges).
    offset = leftmost(desk, main, "spin button", r"^(CH1 offset \(mV\)|mV)$", "the CH1 offset")
    level = leftmost(desk, main, "spin button", r"^Level$", "the trigger level")
    mark = desk.mark()
    type_into(desk, offset, "250")
    desk.wait_sim(":VOLT1:RANG:OFFS", 10, since=mark)
    mark = desk.mark()
    type_into(desk, level, "2000")
    desk.wait_sim(":TRIG:LEV", 10, since=mark)
    desk.wait_for(lambda: value_of(offset) == 250 and value_of(level) == 2000, 5,
                  "the main window to hold 250 mV and 2000 mV")
    H.click(desk, H.wait_control(desk, main, "push button", r"^CAPTURE\.\.\.$", 10))
    info = H.wait_window(desk, r"Capture: Oscilloscope Control$", 30)
    time.sleep(1.0)
    got_offset = leftmost(desk, info, "spin button", r"^(CH1 offset \(mV\)|mV)$", "the capture's CH1 offset")
    got_level = leftmost(desk, info, "spin button", r"^(Trigger level|Level)$", "the capture's trigger level")
    shown = (value_of(got_offset), value_of(got_level))
    if shown != (250, 2000):
        raise H.Failure("the capture's information panel reads offset %s and level %s, the main window held "
                        "250 and 2000" % shown)


# ---- names in the chosen language ------------------------------------------------------

def full_italian(desk):
    main = H.start_full(desk)
    H.menu(desk, main, "Tools", "Language", "Italiano")
    main = H.wait_window(desk, r"Controllo oscilloscopio$", 20)
    time.sleep(1.5)
    # Each channel's offset by a name of its own, in Italian.
    for ch in ("CH1", "CH2"):
        got = H.find_all(main, "spin button", r"^Offset %s \(mV\)$" % ch)
        if len(got) != 1:
            raise H.Failure("%d spin buttons are named 'Offset %s (mV)' (names: %r)"
                            % (len(got), ch, sorted(H.name(a) for a in H.find_all(main, "spin button"))))
    probe = [a for a in H.find_all(main, "spin button", visible=False)
             if "Coefficiente sonda CH1" in (H.name(a), a.get_description())]
    if not probe:
        raise H.Failure("no control reads 'Coefficiente sonda CH1' (spin buttons: %r)"
                        % sorted((H.name(a), a.get_description()) for a in H.find_all(main, "spin button")))
    # The print window: its printer box and orientation switch, and the PDF destination.
    H.menu(desk, main, "File", "Stampa...")
    dialog = H.wait_window(desk, r"^Stampa$", 15)
    time.sleep(0.5)
    items = {H.name(a) for a in H.find_all(dialog, "list item", visible=False)}
    if "File PDF" not in items or "PDF file" in items:
        raise H.Failure("the print window lists %r: the PDF destination is not in Italian" % sorted(items))
    read = readings(dialog)
    for wanted in ("Stampante", "Verticale / Orizzontale"):
        if wanted not in read:
            raise H.Failure("the print window reads no %r (it reads %r)" % (wanted, sorted(read)))
    english = sorted(read & ENGLISH_RESOURCE_TEXTS)
    if english:
        raise H.Failure("the print window reads %r in English" % english)
    H.click(desk, H.wait_control(desk, dialog, "push button", "^_*Annulla$", 5))
    desk.wait_for(lambda: H.gone(desk, dialog), 8, "the print window to close")
    english = sorted(readings(H.app_root(desk)) & ENGLISH_RESOURCE_TEXTS)
    if english:
        raise H.Failure("a screen reader reads %r in English in Italian" % english)


def teaching_german(desk):
    main = H.start_teaching(desk)
    H.menu(desk, main, "Display", "Language", "Deutsch")
    time.sleep(1.5)
    main = H.wait_window(desk, r"^Marvilette v1\.00$", 20)
    # The two level boxes, each by a name of its own.
    names = sorted(H.name(a) for a in H.find_all(main, "spin button"))
    for wanted in ("Trigger-Pegel (Div)", "Trigger-Pegel (Div), gleiche Einstellung"):
        if names.count(wanted) != 1:
            raise H.Failure("%d spin buttons are named %r (names: %r)" % (names.count(wanted), wanted, names))
    # The CH1 knob is named as its list, in German, and reads as the setting its list shows.
    knob = H.wait_control(desk, main, "dial", r"^Drehknopf CH1 Volt pro Teilung$", 10)
    combo = desk.wait_for(lambda: next((a for a in H.find_all(main, "combo box")
                                        if a.get_description() == "CH1 V/Div"), None), 10, "the CH1 list")
    setting = H.shown(combo)
    if not re.match(r"^[\d.]+m?V$", setting):
        raise H.Failure("the CH1 list shows %r" % setting)
    A = H.atspi()
    try:
        read = A.Text.get_text(knob, 0, -1)
    except Exception as e:
        raise H.Failure("the knob has no text a screen reader reads (%s); its value reads %s"
                        % (e, value_of(knob)))
    if read != setting:
        raise H.Failure("the knob reads %r, its list shows %r" % (read, setting))
    english = sorted(readings(H.app_root(desk)) & ENGLISH_RESOURCE_TEXTS)
    if english:
        raise H.Failure("a screen reader reads %r in English in German" % english)


# ---- every control by a name of its own -------------------------------------------------

# Captions that say only in what a value is counted: never a control's whole name.
UNITS = {"V", "mV", "µV", "kV", "div", "Div", "dB", "dBV", "Hz", "kHz", "MHz", "s", "ms", "µs", "ns", "%",
         "V/div", "mV/div", "s/div", "Hz/div", "dB/div", "(div)", "(Div)", "(mV)", "(V)", "(dB)"}
CONTROL_ROLES = ("spin button", "combo box", "dial", "push button", "check box", "toggle button", "radio button",
                 "list")


def name_faults(window):
    """Each control of the window that a person reaches has a name, its own, never only a unit,
    never only the setting it shows."""
    A = H.atspi()
    faults, named = [], {}
    for a in H.find_all(window):
        if H.role(a) not in CONTROL_ROLES or not a.get_state_set().contains(A.StateType.FOCUSABLE):
            continue
        # The setting a list, a number box or a knob shows (a button shows its name).
        name = H.name(a).strip()
        shown = H.shown(a) if H.role(a) in ("combo box", "spin button", "dial") else None
        what = "%s at %r" % (H.role(a), H.extents(a)[:2])
        if not name:
            faults.append("the %s has no name" % what)
        elif name in UNITS:
            faults.append("the %s is named only by its unit %r" % (what, name))
        elif name == shown:
            faults.append("the %s is named only by the setting it shows, %r" % (what, name))
        named.setdefault(name, []).append(what)
    faults += ["%d controls are named %r: %s" % (len(v), k, ", ".join(v)) for k, v in named.items() if k and len(v) > 1]
    return faults


def require_names_apart(window, where):
    faults = name_faults(window)
    if faults:
        raise H.Failure("%s:\n  %s" % (where, "\n  ".join(faults)))


# language, the main window's title, the spectrum switch, the spectrum window's title
FULL_LANGUAGES = {"english": (0, r"Oscilloscope Control$", "^FFT$", r"FFT Trace$"),
                  "spanish": (SPANISH, r"Control del osciloscopio$", "^FFT$", r".")}


def full_names_with_spectrum(which):
    language, title_re, fft_re, _ = FULL_LANGUAGES[which]

    def case(desk):
        main = start_full_in(desk, language, title_re)
        H.click(desk, H.wait_control(desk, main, "check box", fft_re, 10))
        # The spectrum's controls show in the main window: its offsets among them.
        desk.wait_for(lambda: len(H.find_all(main, "spin button")) >= 9, 20,
                      "the spectrum's offsets in the main window (spin buttons: %r)"
                      % sorted(H.name(a) for a in H.find_all(main, "spin button")))
        time.sleep(1.5)
        require_names_apart(main, "with the spectrum view open, in %s" % which)
    return case


def teaching_names(which):
    language = {"english": 0, "french": FRENCH}[which]

    def case(desk):
        main = start_teaching_in(desk, language)
        time.sleep(1.0)
        require_names_apart(main, "in the teaching edition, in %s" % which)
    return case


# ---- captions in the chosen language ---------------------------------------------------

def labels_of(window):
    return {H.name(a) for a in H.find_all(window) if H.role(a) in ("label", "check box", "push button",
                                                                     "toggle button")}


def full_captions_in_spanish(desk):
    main = start_full_in(desk, SPANISH, r"Control del osciloscopio$")
    time.sleep(1.0)
    shown = labels_of(main)
    english = sorted(shown & {"BW limit", "Autorange V", "Autorange H", "Time/div", "Position (div)", "Rise",
                              "Fall", "Cursors"})
    if english or "Límite AB" not in shown:
        raise H.Failure("the main window in Spanish shows %r in English%s (it shows %r)"
                        % (english, "" if "Límite AB" in shown else " and no \"Límite AB\"", sorted(shown)))


def teaching_captions_in_french(desk):
    main = start_teaching_in(desk, FRENCH)
    time.sleep(1.0)
    shown = labels_of(main)
    english = sorted(shown & {"Coupling", "Time/div"})
    if english or "Couplage" not in shown:
        raise H.Failure("the teaching edition in French shows %r in English (it shows %r)" % (english, sorted(shown)))
    H.menu(desk, main, "Aide", "À propos...")
    about = desk.wait_for(lambda: next((f for f in H.frames(desk) if f is not None
                                        and H.find_all(f, "label", r"^Marvilette v1\.00$")), None), 15, "the About window")
    time.sleep(0.5)
    shown = labels_of(about)
    english = sorted(shown & {"Home page", "Support", "PC software of the ZRN oscilloscopes"})
    if english:
        raise H.Failure("the About window in French shows %r in English (it shows %r)" % (english, sorted(shown)))


def new_instrument_words_in_german(desk):
    """The new-instrument window of the program in German, on a Russian system: no button left
    in English."""
    from test_decimal import system_locale
    from test_knobs import set_language
    system_locale(desk, "ru_RU.UTF-8")
    desk.start_tcp_sim("ZRN40")
    desk.tool("zrn_prepare_entry", "Demo", "--ip", desk.address, "--model", "ZRN40")
    set_language(desk, "Calvendor_VX", "setup.7up", 2)
    desk.start_program("Calvendor_VX")
    chooser = H.wait_window(desk, "^Start eines Oszilloskops$", 30)
    H.click(desk, H.wait_control(desk, chooser, "push button", r"^Neu\.\.\.$", 10))
    new = H.wait_window(desk, "^Anlegen eines neuen Geräts$", 15)
    time.sleep(1)
    shown = labels_of(new)
    english = sorted(shown & {"Create", "Program IP...", "Help ?"})
    if english:
        raise H.Failure("the new-instrument window in German shows %r in English (it shows %r)"
                        % (english, sorted(shown)))


# ---- windows that leave one another readable -------------------------------------------

def outer(desk, window):
    """A window's rectangle with the window manager's frame, and its title bar's."""
    x, y, w, h = H.extents(window)
    left, right, top, bottom = H.frame_extents(desk, H.x_window_of(desk, H.name(window)))
    whole = (x - left, y - top, w + left + right, h + top + bottom)
    return whole, (x - left, y - top, w + left + right, top)


def meets(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def spectrum_opens_clear(desk):
    main = H.start_full(desk)
    H.click(desk, H.wait_control(desk, main, "check box", "^FFT$", 10))
    spectrum = H.wait_window(desk, r"FFT Trace$", 20)
    controls = [H.wait_control(desk, main, role_name, name_re, 10)
                for role_name, name_re in (("combo box", "^Spectrum window$"),
                                           ("check box", "^Linear$"), ("check box", r"^Log\.$"))]
    time.sleep(1.5)
    windows = {"main": H.wait_window(desk, r"Oscilloscope Control$", 5),
               "trace": H.wait_window(desk, r"Oscilloscope Trace$", 5), "spectrum": spectrum}
    rects = {k: outer(desk, w) for k, w in windows.items()}
    for k, (whole, _) in rects.items():
        if whole[0] < 0 or whole[1] < 0 or whole[0] + whole[2] > 1280 or whole[1] + whole[3] > 1024:
            raise H.Failure("the %s window lies off the 1280x1024 screen: %r" % (k, whole))
    for a, (_, title) in rects.items():
        for b, (whole, _) in rects.items():
            if a != b and meets(title, whole):
                raise H.Failure("the %s window covers the title bar of the %s window (%r over %r; all: %r)"
                                % (b, a, whole, title, rects))
    for c in controls:
        where = H.extents(c)
        for k in ("trace", "spectrum"):
            if meets(where, rects[k][0]):
                raise H.Failure("the %s window covers the main window's %r at %r (%r)"
                                % (k, H.name(c), where, rects[k][0]))


CASES = {
    "full_capture_panel_shows_held_values": capture_panel_values,
    "full_names_in_italian": full_italian,
    "teaching_names_in_german": teaching_german,
    "full_spectrum_opens_clear": spectrum_opens_clear,
    "full_names_with_spectrum_english": full_names_with_spectrum("english"),
    "full_names_with_spectrum_spanish": full_names_with_spectrum("spanish"),
    "teaching_names_english": teaching_names("english"),
    "teaching_names_french": teaching_names("french"),
    "full_captions_in_spanish": full_captions_in_spanish,
    "teaching_captions_in_french": teaching_captions_in_french,
    "full_new_instrument_words_in_german_russian_system": new_instrument_words_in_german,
}

if __name__ == "__main__":
    sys.exit(H.main(CASES))
