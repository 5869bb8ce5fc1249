#!/usr/bin/env python3
"""Ends with a full data folder, as a user meets them: the program runs with its data
folder on a small file system of its own (a tmpfs in a mount namespace of the
program's own), the folder is filled to the last byte while the program runs, and
the user leaves by File > Exit. Every file the program could not write is named in
a message, answered by a mouse click, and stays as it was, byte for byte."""
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as H  # noqa: E402

# Runs the program with the data folder ($1) on a tmpfs holding a copy of the prepared
# folder ($2); once the program has ended, the files are copied out ($4) and the
# folder's listing is kept, since the file system goes with the namespace.
WRAPPER = r'''
set -u
mount -t tmpfs -o size=4m zrn-full-disk "$1" || exit 91
cp -a "$2"/. "$1"/ || exit 92
"$3" -conf Demo.ini
rc=$?
for f in Demo.ini Demo.ini.CFG setup.7up; do cp -p "$1/$f" "$4/$f" 2>/dev/null; done
ls -la "$1" > "$4/listing"
exit $rc
'''


class Wrapped:
    """The program as the harness sees it (its own process id, for the accessibility bus)
    while the wrapper shell around it is what ends."""

    def __init__(self, shell, pid):
        self.shell = shell
        self.pid = pid

    def poll(self):
        return self.shell.poll()

    def wait(self, timeout=None):
        return self.shell.wait(timeout)


def program_under(desk, shell, program):
    def child():
        try:
            kids = open("/proc/%d/task/%d/children" % (shell.pid, shell.pid)).read().split()
        except OSError:
            return None
        for k in kids:
            try:
                if os.path.realpath("/proc/%s/exe" % k) == os.path.realpath(program):
                    return int(k)
            except OSError:
                pass
        return None
    return desk.wait_for(child, 20, "the program under its wrapper")


def can_mount_in_namespace(desk):
    probe = os.path.join(desk.tmp, "probe")
    os.makedirs(probe, exist_ok=True)
    unshare = shutil.which("unshare")
    if not unshare:
        return "unshare (util-linux) is not installed"
    r = subprocess.run([unshare, "-m", "--propagation", "private", "sh", "-c",
                        'mount -t tmpfs -o size=64k zrn-probe "$1"', "sh", probe],
                       capture_output=True, text=True, timeout=20)
    if r.returncode != 0:
        return "a tmpfs cannot be mounted in a mount namespace here: %s" % (r.stderr.strip() or r.returncode)
    return None


def fill(path):
    """Writes a file into the folder until the file system refuses a byte."""
    with open(os.path.join(path, "filler"), "wb", buffering=0) as f:
        for chunk in (65536, 4096, 512, 1):
            block = b"f" * chunk
            while True:
                try:
                    f.write(block)
                except OSError as e:
                    if e.errno == 28:  # ENOSPC
                        break
                    raise


def file_errors(desk, until_exit=60):
    """Answers every "FILE ERROR" box by a click on OK until the program has ended; their texts."""
    texts = []
    end = time.time() + until_exit
    while desk.app.poll() is None and time.time() < end:
        try:
            box = H.wait_window(desk, r"^FILE ERROR$", 2)
        except H.Failure:
            continue
        text = " | ".join(H.name(a) for a in H.find_all(box) if H.role(a) in ("label", "text", "static"))
        texts.append(text)
        H.click(desk, H.wait_control(desk, box, "push button", "^_*OK$", 5))
        desk.wait_for(lambda: H.gone(desk, box), 8, "the FILE ERROR box to close")
    return texts


def full_exit_with_full_data_folder(desk):
    why = can_mount_in_namespace(desk)
    if why:
        raise H.Skip(why)
    desk.start_tcp_sim("ZRN40")
    folder = os.path.join(desk.data_home, "Calvendor_VX")
    desk.tool("zrn_prepare_entry", "Demo", "--ip", desk.address, "--model", "ZRN40")
    prepared = os.path.join(desk.tmp, "prepared")
    shutil.copytree(folder, prepared)
    before = open(os.path.join(prepared, "Demo.ini.CFG"), "rb").read()
    if not H.checksum_ok(before):
        raise H.Failure("the prepared Demo.ini.CFG is not a setup database")
    after = os.path.join(desk.tmp, "after")
    os.makedirs(after)

    env = dict(desk.env)
    env.update({"QT_QPA_PLATFORM": "xcb", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1",
                "ZRN_UDEV_INSTALLER": "true"})
    program = os.path.join(H.BUILD, "Calvendor_VX")
    shell = desk._spawn([shutil.which("unshare"), "-m", "--propagation", "private", "sh", "-c", WRAPPER, "sh",
                         folder, prepared, program, after], env=env, cwd=H.BUILD,
                        stdout=open(desk.app_log_path, "w"), stderr=subprocess.STDOUT)
    desk.app = Wrapped(shell, program_under(desk, shell, program))
    desk.app_name = "Calvendor_VX"
    desk.wait_sim("ZC:USED 1", 30)
    main = H.wait_window(desk, r"Oscilloscope Control$", 30)
    H.wait_window(desk, r"Oscilloscope Trace$", 30)
    desk.wait_sim("GET /courbe", 30)

    # The program's view of its data folder, inside its own namespace.
    inside = "/proc/%d/root%s" % (desk.app.pid, folder)
    fill(inside)
    mark = desk.mark()
    H.menu(desk, main, "File", "Exit")
    H.answer_message(desk, "WARNING !", r"Which action do you choose", "Exit")
    texts = file_errors(desk)
    rc = desk.wait_exit(30)
    listing = open(os.path.join(after, "listing")).read() if os.path.exists(os.path.join(after, "listing")) else ""
    if rc in (91, 92):
        raise H.Failure("the wrapper could not prepare the small file system (%d)" % rc)
    try:
        desk.wait_sim("ZC:USED 0", 5, since=mark)
    except H.Failure:
        raise H.Failure("the instrument was not released on the way out")
    kept = open(os.path.join(after, "Demo.ini.CFG"), "rb").read()
    if kept != before:
        raise H.Failure("Demo.ini.CFG was %d bytes and is now %d bytes, %s (folder: %s)"
                        % (len(before), len(kept), "the same length but changed" if len(kept) == len(before)
                           else "not the file it was", listing))
    said = "\n".join(texts)
    if not re.search(r"Cannot create configuration file '\*\.cfg'\..*Demo\.ini\.CFG", said, re.S):
        raise H.Failure("no message named Demo.ini.CFG as the file that could not be written; "
                        "the messages were: %r" % texts)
    if not any(n in listing for n in ("Demo.ini.CFG",)) or re.search(r"Demo\.ini\.CFG\.\w{6}", listing):
        raise H.Failure("a temporary file was left in the data folder: %s" % listing)


CASES = {
    "full_exit_with_full_data_folder": full_exit_with_full_data_folder,
}

if __name__ == "__main__":
    sys.exit(H.main(CASES))
