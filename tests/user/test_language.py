#!/usr/bin/env python3
"""One pass in a second language (German) over what a person meets: the menu
titles of both programs follow the language, Help included; every file dialog
opened from a menu shows the toolkit's own texts in German, none in English;
and the teaching edition's measurement area never shows a negative zero."""
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as H  # noqa: E402

# The toolkit's own English texts of a file dialog (labels and buttons).
ENGLISH_TOOLKIT = {"Look in:", "File name:", "Files of type:", "Cancel", "&Cancel", "Open", "&Open", "Save", "&Save",
                   "Back", "Forward", "Parent Directory", "Create New Folder", "List View", "Detail View",
                   "Choose", "&Choose"}
# The same in German: at least the folder and the name captions show.
GERMAN_TOOLKIT = {"Suchen in:", "Dateiname:"}


def main_window(desk, menu_title):
    """The program's window whose menu bar has the given title (its title follows the language too)."""
    def find():
        for f in H.frames(desk):
            if menu_title in menu_titles(f):
                return f
        return None
    return desk.wait_for(find, 20, "a window with the menu %r" % menu_title)


def menu_titles(window):
    bars = [a for a in H.walk(window, maxdepth=6) if H.role(a) == "menu bar"]
    if not bars:
        return []
    bar = bars[0]
    return [H.name(bar.get_child_at_index(i)) for i in range(bar.get_child_count())]


def choose_language(desk, window, menu_path):
    H.menu(desk, window, *menu_path)
    time.sleep(1.5)


def check_titles(desk, menu_title, expected):
    win = main_window(desk, menu_title)
    got = menu_titles(win)
    if got != expected:
        raise H.Failure("the menu titles read %r in German, expected %r" % (got, expected))
    return win


def shown_texts(dialog):
    return {H.name(a) for a in H.find_all(dialog) if H.role(a) in ("label", "push button", "text", "combo box")}


def open_file_dialog(desk, win, path):
    """Opens a file dialog from the menu (a channel question on the way is answered CH1) and
    gives its window."""
    before = {H.name(f) for f in H.frames(desk)}
    H.menu(desk, win, *path)

    def new_window():
        for f in H.frames(desk):
            if H.showing(f) and H.name(f) not in before:
                return f
        return None
    got = desk.wait_for(new_window, 15, "a window from %r" % (path,))
    ch1 = H.find_all(got, "push button", "^CH1$")
    if ch1 and not H.find_all(got, "label", "^(Suchen in:|Look in:)$"):
        H.click(desk, ch1[0])
        got = desk.wait_for(new_window, 15, "the file dialog after the channel question")
    desk.wait_for(lambda: len(shown_texts(got)) > 3, 10, "the file dialog's controls")
    time.sleep(0.5)
    return got


def check_dialog_in_german(desk, dialog, what):
    texts = shown_texts(dialog)
    english = sorted(texts & ENGLISH_TOOLKIT)
    if english:
        raise H.Failure("the file dialog of %s shows the toolkit's English %r in German (texts: %r)"
                        % (what, english, sorted(texts)))
    missing = sorted(GERMAN_TOOLKIT - texts)
    if missing:
        raise H.Failure("the file dialog of %s lacks the German %r (texts: %r)" % (what, missing, sorted(texts)))


def close_dialog(desk, dialog):
    desk.key("Escape")
    desk.wait_for(lambda: H.gone(desk, dialog), 8, "the file dialog to close on Escape")
    time.sleep(0.5)


def teaching_german(desk):
    main = H.start_teaching(desk)
    choose_language(desk, main, ("Display", "Language", "Deutsch"))
    win = check_titles(desk, "Datei", ["Datei", "Anzeige", "Hilfe"])
    item = ("Datei", "Kurve speichern (.txt) ...")
    dialog = open_file_dialog(desk, win, item)
    check_dialog_in_german(desk, dialog, "%s > %s" % item)
    close_dialog(desk, dialog)
    # The language goes back to English with the toolkit's texts.
    choose_language(desk, main_window(desk, "Datei"), ("Anzeige", "Sprache", "English"))
    win = check_titles(desk, "File", ["File", "Display", "Help"])
    dialog = open_file_dialog(desk, win, ("File", "Save Trace (.txt) ..."))
    texts = shown_texts(dialog)
    if "Look in:" not in texts:
        raise H.Failure("back in English the file dialog reads %r" % sorted(texts))
    close_dialog(desk, dialog)


FULL_ITEMS = [
    ("Datei", "Kurve öffnen (.trc) ..."),
    ("Datei", "Kurve speichern (.trc) ..."),
    ("Datei", "Kurve speichern (.txt) ..."),
    ("Datei", "Einstellungen laden ..."),
    ("Datei", "Einstellungen speichern ..."),
]


def full_german(desk):
    main = H.start_full(desk)
    choose_language(desk, main, ("Tools", "Language", "Deutsch"))
    check_titles(desk, "Datei", ["Datei", "Horizontal", "Anzeige", "Messung", "Extras", "Hilfe"])
    for item in FULL_ITEMS:
        dialog = open_file_dialog(desk, main_window(desk, "Datei"), item)
        check_dialog_in_german(desk, dialog, "%s > %s" % item)
        close_dialog(desk, dialog)
        # A dialog answered by Escape leaves the program at work.
        H.takes_commands(desk, main_window(desk, "Datei"), "check box", "^(Rise|Steigend|Steigende Flanke|Rising edge)$")


def teaching_no_negative_zero(desk):
    """The measurement area's texts, read for a while as the instrument sends them: a value that
    rounds to zero reads "0.00", never "-0.00"."""
    main = H.start_teaching(desk)
    H.menu(desk, main, "Display", "Automatic measurements")
    values = desk.wait_for(lambda: [a for a in H.find_all(main) if "mV" in H.name(a) or " V" in H.name(a)],
                           15, "the measurement area's values")
    seen = set()
    end = time.time() + 6
    while time.time() < end:
        for a in H.find_all(main):
            n = H.name(a)
            if re.search(r"\d (mV|V|Hz|kHz|ms|µs|s)\b", n):
                seen.add(n)
        time.sleep(0.3)
    negative_zero = [t for t in seen if re.search(r"-0[.,]0+ ", t)]
    if negative_zero:
        raise H.Failure("the measurement area shows a negative zero: %r" % negative_zero)
    if not values:
        raise H.Failure("no measurement value was read")


def full_english_file_dialog_persian_system(desk):
    """The program in English on a Persian system: the file dialog lists a file's size and date
    in English words and digits, as its captions, never in Persian digits."""
    from test_decimal import system_locale
    system_locale(desk, "fa_IR.UTF-8")
    main = H.start_full(desk)
    with open(os.path.join(desk.app_folder("Calvendor_VX"), "bench.trc"), "wb") as f:
        f.write(b"x" * 574)
    dialog = open_file_dialog(desk, main, ("File", "Open Trace (.trc) ..."))
    time.sleep(1.5)
    texts = [H.name(a) for a in H.find_all(dialog) if H.name(a)]
    persian = sorted(t for t in texts if any("\u06f0" <= ch <= "\u06f9" for ch in t))
    if persian or not any(t == "574 bytes" for t in texts):
        raise H.Failure("the file dialog in English shows %r in Persian digits and %s \"574 bytes\" (texts: %r)"
                        % (persian, "no" if not any(t == "574 bytes" for t in texts) else "a", sorted(set(texts))))
    close_dialog(desk, dialog)


CASES = {
    "full_english_file_dialog_persian_system": full_english_file_dialog_persian_system,
    "teaching_german_menus_and_file_dialog": teaching_german,
    "full_german_menus_and_file_dialogs": full_german,
    "teaching_no_negative_zero": teaching_no_negative_zero,
}

if __name__ == "__main__":
    sys.exit(H.main(CASES))
