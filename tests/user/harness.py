"""A private desktop for one user-path case: an X server (Xvfb), a window
manager (openbox), a session bus with its accessibility bus, the simulated
instrument (zrn-sim, command log on) and one of the programs. Windows and
controls are found through the accessibility interface; every action is real
input through the X server's XTEST extension (xdotool without --window).

A case that cannot get its desktop (no Xvfb, no openbox, no accessibility
bus) ends with SKIP (exit code 77) and says why.
"""
import ctypes
import ctypes.util
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import traceback

SKIP = 77
BUILD = os.environ.get("ZRN_BUILD_DIR", os.path.join(os.path.dirname(__file__), "..", "..", "build"))
BUILD = os.path.abspath(BUILD)


# The teaching edition's rising-edge switch, by its name in any of the programs' languages:
# its main window is up and reads when it is there.
RISING_EDGE = "^(Rising edge|Front montant|Steigende Flanke|Flanco de subida|Fronte di salita)$"


# How long a case waits for the simulator's log to hold what the program sent: only a failing
# case waits it out, so it is sized to a loaded machine.
LOG_PATIENCE_S = 60
# The simulator's log line that gives how many links are open on one of its instruments.
OPEN_LINKS_MARK = "-- open links "


class Skip(Exception):
    pass


class Failure(AssertionError):
    pass


def _which(name):
    path = shutil.which(name)
    if not path:
        raise Skip("%s is not installed (scripts/install-deps.sh installs it)" % name)
    return path


class Desktop:
    """Everything one case starts, each in its own process group, all ended at close()."""

    def __init__(self, name, screen=(1280, 1024)):
        self.name = name
        self.screen = screen
        self.tmp = tempfile.mkdtemp(prefix="zrn-user-")
        self.procs = []
        self.display = None
        self.env = None
        self.sim = None
        self.sim_log_path = os.path.join(self.tmp, "sim.log")
        self.sim_read = 0
        self.app = None
        self.app_log_path = os.path.join(self.tmp, "app.log")
        self.data_home = os.path.join(self.tmp, "data")
        os.makedirs(self.data_home)
        self.usb_dir = os.path.join(self.tmp, "usb")
        os.makedirs(self.usb_dir)
        os.chmod(self.tmp, 0o700)
        os.chmod(self.usb_dir, 0o777)
        self.opener_log = os.path.join(self.tmp, "opened.log")

    # ---- processes -------------------------------------------------------
    def _spawn(self, args, env=None, stdout=None, stderr=None, **kw):
        p = subprocess.Popen(args, env=env or self.env, stdout=stdout or subprocess.DEVNULL,
                             stderr=stderr or subprocess.DEVNULL, start_new_session=True, **kw)
        self.procs.append(p)
        return p

    def start(self):
        xvfb = _which("Xvfb")
        _which("openbox")
        _which("xdotool")
        dbus = _which("dbus-daemon")
        launcher = None
        for cand in ("/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher",
                     "/usr/lib/at-spi2/at-spi-bus-launcher"):
            if os.path.exists(cand):
                launcher = cand
        if not launcher:
            raise Skip("at-spi-bus-launcher is not installed (at-spi2-core)")
        # The X server picks a free display number and tells it on a pipe.
        r, w = os.pipe()
        p = subprocess.Popen([xvfb, "-displayfd", str(w), "-screen", "0", "%dx%dx24" % self.screen, "-nolisten", "tcp",
                              "+extension", "XTEST"], pass_fds=(w,), stdout=subprocess.DEVNULL,
                             stderr=open(os.path.join(self.tmp, "xvfb.log"), "w"), start_new_session=True)
        self.procs.append(p)
        os.close(w)
        num = b""
        end = time.time() + 20
        while time.time() < end:
            chunk = os.read(r, 16)
            if not chunk:
                break
            num += chunk
            if num.endswith(b"\n"):
                break
        os.close(r)
        if not num.strip():
            raise Skip("Xvfb did not start: %s" % open(os.path.join(self.tmp, "xvfb.log")).read()[-400:])
        self.display = ":" + num.decode().strip()
        env = dict(os.environ)
        for k in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "SESSION_MANAGER", "DBUS_SESSION_BUS_ADDRESS",
                  "AT_SPI_BUS_ADDRESS"):
            env.pop(k, None)
        env.update({"DISPLAY": self.display, "XDG_DATA_HOME": self.data_home,
                    "XDG_RUNTIME_DIR": self.tmp, "XDG_CONFIG_HOME": os.path.join(self.tmp, "config"),
                    "XDG_CACHE_HOME": os.path.join(self.tmp, "cache"),
                    "HOME": self.tmp, "NO_AT_BRIDGE": "0", "LANG": "C.UTF-8"})
        os.makedirs(env["XDG_CONFIG_HOME"], exist_ok=True)
        self.env = env
        # A session bus of this case's own; the accessibility bus hangs on it.
        r, w = os.pipe()
        p = subprocess.Popen([dbus, "--session", "--nofork", "--print-address=%d" % w], pass_fds=(w,), env=env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        self.procs.append(p)
        os.close(w)
        addr = b""
        end = time.time() + 10
        while time.time() < end and not addr.endswith(b"\n"):
            chunk = os.read(r, 256)
            if not chunk:
                break
            addr += chunk
        os.close(r)
        if not addr.strip():
            raise Skip("the session bus did not start")
        env["DBUS_SESSION_BUS_ADDRESS"] = addr.decode().strip()
        bus = self._spawn([launcher, "--launch-immediately"])
        # The window manager is up once it owns the screen's selection; on a busy machine it
        # sometimes gives up at once, so it has three tries.
        why = ""
        for _ in range(3):
            ob = self._spawn(["openbox", "--sm-disable"], stderr=open(os.path.join(self.tmp, "openbox.log"), "w"))
            end = time.time() + 20
            while time.time() < end:
                out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                                     capture_output=True, text=True).stdout
                if "window id" in out and ob.poll() is None:
                    break
                if ob.poll() is not None:
                    break
                time.sleep(0.1)
            if ob.poll() is None and "window id" in out:
                break
            why = "exit %s: %s %s" % (ob.returncode, _tail(os.path.join(self.tmp, "openbox.log")),
                                      _tail(os.path.join(self.tmp, "cache", "openbox", "openbox.log")))
            if ob.poll() is None:
                os.killpg(ob.pid, signal.SIGKILL)
                ob.wait()
            time.sleep(0.5)
        else:
            raise Skip("openbox did not start (%s)" % why)
        os.environ.update({"DISPLAY": self.display, "DBUS_SESSION_BUS_ADDRESS": env["DBUS_SESSION_BUS_ADDRESS"]})
        # The accessibility bus: wait until its address is known.
        end = time.time() + 60
        while time.time() < end:
            out = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                                  "org.a11y.Bus.GetAddress"], env=env, capture_output=True, text=True,
                                 timeout=30).stdout
            if "unix:" in out:
                break
            if bus.poll() is not None and not os.path.exists("/usr/share/dbus-1/services/org.a11y.Bus.service"):
                raise Skip("the accessibility bus (at-spi-bus-launcher) did not start")
            time.sleep(0.2)
        else:
            raise Failure("the accessibility bus gave no address within 60 s")
        # A desktop handler that only records what it was asked to open.
        bindir = os.path.join(self.tmp, "bin")
        os.makedirs(bindir)
        for opener in ("xdg-open", "gio", "gnome-open", "kde-open", "x-www-browser", "sensible-browser"):
            path = os.path.join(bindir, opener)
            with open(path, "w") as f:
                f.write("#!/bin/sh\necho \"$0 $*\" >> '%s'\n" % self.opener_log)
            os.chmod(path, 0o755)
        env["PATH"] = bindir + ":" + env.get("PATH", "/usr/bin:/bin")
        env["BROWSER"] = os.path.join(bindir, "x-www-browser")
        return self

    def start_sim(self, *args):
        sim = os.path.join(BUILD, "zrn-sim")
        self.sim = self._spawn([sim, "--log", "--log-times"] + list(args),
                               stdout=open(self.sim_log_path, "w"), stderr=subprocess.STDOUT)
        return self.sim

    def start_usb_sim(self, model="ZRN40", serial="ZR40001", *extra):
        self.start_sim("--no-tcp", "--usb", "--usb-dir", self.usb_dir, "--model", model, "--serial", serial, *extra)
        self.env["ZRN_VIRTUAL_USB_DIR"] = self.usb_dir
        self.wait_for(lambda: any(n.endswith(".usb") for n in os.listdir(self.usb_dir)), 10, "the USB instrument")

    def start_tcp_sim(self, model="ZRN40", *extra):
        self.address = "127.0.%d.%d" % ((os.getpid() >> 8) % 200 + 20, os.getpid() % 200 + 20)
        cport, tport = _free_port(self.address), _free_port(self.address)
        ip = ".".join("%03d" % int(x) for x in self.address.split("."))
        self.start_sim("--address", self.address, "--command-port", str(cport), "--trace-port", str(tport),
                       "--model", model, "--ip", ip, *extra)
        self.env["ZRN_TCP_PORT_MAP"] = "23=%d,80=%d" % (cport, tport)
        self.wait_for(lambda: "ZRN_TCP_PORT_MAP" in self.sim_text() or _listening(self.address, cport), 10,
                      "the simulator's command port")

    def tool(self, name, *args):
        """Runs one of the build's preparation programs in this case's data folder."""
        env = dict(self.env)
        env["QT_QPA_PLATFORM"] = "offscreen"
        subprocess.run([os.path.join(BUILD, name)] + list(args), env=env, check=True, stdout=subprocess.DEVNULL,
                       timeout=60)

    def start_program(self, name, *args, wrapper=(), folder=None, platform="xcb"):
        """Starts one of the programs; `wrapper` is a command line that ends by executing it (so
        that the process keeps its id), e.g. one that first sets up a mount namespace; `folder`
        an install of it (install_copy) instead of the build's; `platform` "offscreen" starts it
        without the display (its output then follows the first run's in the same log)."""
        env = dict(self.env)
        env.update({"QT_QPA_PLATFORM": platform, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1",
                    "ZRN_UDEV_INSTALLER": "true"})
        log = open(self.app_log_path, "w" if platform == "xcb" else "a")
        self.app = self._spawn(list(wrapper) + [os.path.join(folder or BUILD, name)] + list(args), env=env,
                               cwd=BUILD, stdout=log, stderr=subprocess.STDOUT)
        self.app_name = name
        return self.app

    def install_copy(self, name):
        """A copy of the program NAME with the files installed beside it (its resource file, the
        bitmaps, the help, the spreadsheet template), in this case's folder: what a case damages
        there leaves the build's own files as they are. Gives the folder."""
        folder = os.path.join(self.tmp, "install")
        os.makedirs(folder, exist_ok=True)
        shutil.copy2(os.path.join(BUILD, name), folder)
        for part in (name + ".uir", "bitmap", "help", "Calvendor_VX.xl"):
            source = os.path.join(BUILD, part)
            if os.path.isdir(source):
                shutil.copytree(source, os.path.join(folder, part), dirs_exist_ok=True)
            elif os.path.exists(source):
                shutil.copy2(source, folder)
        return folder

    def app_folder(self, name=None):
        return os.path.join(self.data_home, name or self.app_name)

    # ---- the simulator's command log --------------------------------------
    def sim_text(self):
        try:
            with open(self.sim_log_path, "rb") as f:
                return f.read().decode("latin-1")
        except OSError:
            return ""

    def sim_commands(self):
        """The commands the simulator received, in order, without their arrival times."""
        out = []
        for line in self.sim_text().splitlines():
            m = re.match(r"^(?:@\d+\s+)?\[[^\]]*\]\s?(.*)$", line)
            if m:
                out.append(m.group(1))
        return out

    def mark(self):
        """A point in the command log; commands_since(mark) gives what came after."""
        return len(self.sim_commands())

    def commands_since(self, mark, ignore_polling=True):
        cmds = self.sim_commands()[mark:]
        if ignore_polling:
            cmds = [c for c in cmds if not _is_polling(c)]
        return cmds

    def sim_quiet(self, timeout=LOG_PATIENCE_S):
        """Waits until no link is open at the simulator (the last "-- open links" line of each
        of its instruments says 0). Once the program has ended, every command it sent is then
        in the log, however long the simulator took to read and print them."""
        def quiet():
            last = {}
            for line in self.sim_text().splitlines():
                if line.startswith(OPEN_LINKS_MARK):
                    serial, count = line[len(OPEN_LINKS_MARK):].split()
                    last[serial] = int(count)
            return bool(last) and all(n == 0 for n in last.values())
        self.wait_for(quiet, timeout, "the simulator to see every link closed (its log complete)")

    def wait_sim(self, text, timeout=15, since=0):
        self.wait_for(lambda: any(text in c for c in self.sim_commands()[since:]), timeout,
                      "%r at the simulator" % text)

    # ---- waiting ----------------------------------------------------------
    def wait_for(self, pred, timeout, what):
        end = time.time() + timeout
        last = None
        while time.time() < end:
            try:
                v = pred()
                if v:
                    return v
            except Exception as e:  # the tree changes under our feet
                last = e
            time.sleep(0.1)
        raise Failure("timed out after %ss waiting for %s%s" % (timeout, what, (" (%s)" % last) if last else ""))

    def wait_exit(self, timeout=20):
        try:
            return self.app.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end within %ss" % timeout)

    # ---- input through XTEST ------------------------------------------------
    def xdo(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env, check=True, timeout=20)

    def click_at(self, x, y, button=1):
        self.xdo("mousemove", "--sync", int(x), int(y))
        time.sleep(0.1)
        self.xdo("click", button)
        time.sleep(0.3)

    def key(self, *keys):
        for k in keys:
            self.xdo("key", "--delay", "60", k)
            time.sleep(0.2)

    def type_text(self, text):
        self._bind_keys_for(text)
        self.xdo("type", "--delay", "40", text)
        time.sleep(0.2)

    def _bind_keys_for(self, text):
        """Gives each character of the text that no key of the keyboard makes a key of its own
        before it is typed. Left to it, the typing tool binds such a character to a spare key
        for the moment of its press only, and a program still reading the old keyboard map (a
        busy machine) takes the press for nothing: the character is lost."""
        bound = getattr(self, "_bound_keys", None)
        if bound is None:
            bound = self._bound_keys = set()
        wanted = sorted({ch for ch in text if ord(ch) > 0x7e and ch not in bound})
        if not wanted:
            return
        table = subprocess.run(["xmodmap", "-pke"], env=self.env, capture_output=True, text=True,
                               check=True).stdout
        spare = [int(line.split()[1]) for line in table.splitlines()
                 if line.startswith("keycode") and line.split("=", 1)[1].strip() == ""]
        if len(spare) < len(wanted):
            raise Failure("no spare key left for %r" % "".join(wanted))
        rules = ["keycode %d = U%04X U%04X" % (spare.pop(), ord(ch), ord(ch)) for ch in wanted]
        subprocess.run(["xmodmap"] + [a for r in rules for a in ("-e", r)], env=self.env, check=True, timeout=20)
        bound.update(wanted)
        # The programs read the new map when its notice reaches them.
        time.sleep(0.5)

    # ---- windows by name ----------------------------------------------------
    def x_windows(self, name_regex):
        r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name_regex], env=self.env,
                           capture_output=True, text=True)
        return [int(w) for w in r.stdout.split()]

    def active_window_name(self):
        r = subprocess.run(["xdotool", "getactivewindow", "getwindowname"], env=self.env, capture_output=True,
                           text=True)
        return r.stdout.strip()

    def screenshot(self, tag):
        out = os.path.join(BUILD, "user-screens")
        os.makedirs(out, exist_ok=True)
        path = os.path.join(out, "%s-%s.png" % (self.name, tag))
        try:
            # The screen as the X server holds it (one GetImage on the root window); xwd's own
            # colormap handling can leave a window of ours black in its picture.
            grab = shutil.which("import") or shutil.which("import-im6.q16")
            if grab:
                subprocess.run([grab, "-display", self.display, "-window", "root", path], timeout=30, check=True,
                               capture_output=True)
            else:
                xwd = subprocess.run(["xwd", "-root", "-silent", "-display", self.display], capture_output=True,
                                     timeout=20).stdout
                path = path[:-4] + ".xwd"
                with open(path, "wb") as f:
                    f.write(xwd)
        except Exception as e:
            path = "(no screenshot: %s)" % e
        return path

    def close(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                try:
                    os.killpg(p.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        end = time.time() + 5
        for p in reversed(self.procs):
            try:
                p.wait(max(0.1, end - time.time()))
            except subprocess.TimeoutExpired:
                pass
            if p.poll() is None:
                try:
                    os.killpg(p.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                p.wait(5)
        if os.environ.get("ZRN_USER_KEEP"):
            print("kept:", self.tmp)
        else:
            shutil.rmtree(self.tmp, ignore_errors=True)


def _tail(path, n=600):
    try:
        with open(path, errors="replace") as f:
            return f.read()[-n:]
    except OSError:
        return ""


def _is_polling(cmd):
    """The refresh thread's own traffic, which runs whatever the user does."""
    c = cmd.strip()
    return (c.startswith("GET /") or c.startswith("ZC:HTTP") or c.startswith("CURV") or c.startswith(":WAV")
            or c in ("*OPC?", "ZC:STAT?", "STAT?", ":STAT?") or c.startswith("usb ") or c.startswith("ZRN_"))


def _free_port(address):
    s = socket.socket()
    s.bind((address, 0))
    port = s.getsockname()[1]
    s.close()
    return port


def _listening(address, port):
    try:
        socket.create_connection((address, port), 0.2).close()
        return False  # a probe connection would show in the log; the banner line is what counts
    except OSError:
        return False


# ---- accessibility --------------------------------------------------------
_atspi = None


def atspi():
    global _atspi
    if _atspi is None:
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi
        Atspi.init()
        _atspi = Atspi
    return _atspi


def app_root(desk, timeout=20):
    """The program's accessible application, by its process id."""
    A = atspi()

    def find():
        d = A.get_desktop(0)
        for i in range(d.get_child_count()):
            a = d.get_child_at_index(i)
            if a is not None and a.get_process_id() == desk.app.pid:
                return a
        return None
    return desk.wait_for(find, timeout, "the program on the accessibility bus")


def walk(node, depth=0, maxdepth=40):
    if node is None or depth > maxdepth:
        return
    yield node
    try:
        n = node.get_child_count()
    except Exception:
        return
    for i in range(n):
        try:
            c = node.get_child_at_index(i)
        except Exception:
            continue
        yield from walk(c, depth + 1, maxdepth)


def role(a):
    try:
        return a.get_role_name()
    except Exception:
        return ""


def name(a):
    try:
        return a.get_name() or ""
    except Exception:
        return ""


def shown(a):
    """The setting a control shows, as a screen reader reads it: its text (a ring's item, a
    knob's step), else its value; a control without either reads as its name."""
    try:
        return (atspi().Text.get_text(a, 0, -1) or "").strip()
    except Exception:
        pass
    try:
        return "%g" % a.get_value_iface().get_current_value()
    except Exception:
        return name(a)


def showing(a):
    A = atspi()
    try:
        s = a.get_state_set()
        return s.contains(A.StateType.SHOWING) and s.contains(A.StateType.VISIBLE)
    except Exception:
        return False


def find_all(root, role_name=None, name_re=None, visible=True):
    out = []
    for a in walk(root):
        if role_name and role(a) != role_name:
            continue
        if name_re and not re.search(name_re, name(a)):
            continue
        if visible and not showing(a):
            continue
        out.append(a)
    return out


def dump(root):
    lines = []

    def rec(a, d):
        try:
            ext = extents(a)
        except Exception:
            ext = None
        lines.append("%s%s %r %s%s" % ("  " * d, role(a), name(a), ext, "" if showing(a) else " (hidden)"))
        for i in range(a.get_child_count()):
            c = a.get_child_at_index(i)
            if c is not None and d < 30:
                rec(c, d + 1)
    rec(root, 0)
    return "\n".join(lines)


def focused(within):
    """The control that has the keyboard focus below `within` (a window, or the program's root),
    or None."""
    A = atspi()
    for a in walk(within):
        try:
            if a.get_state_set().contains(A.StateType.FOCUSED) and showing(a):
                return a
        except Exception:
            continue
    return None


def extents(a):
    A = atspi()
    r = a.get_extents(A.CoordType.SCREEN)
    return (r.x, r.y, r.width, r.height)


def click(desk, a, button=1):
    x, y, w, h = extents(a)
    if w <= 0 or h <= 0:
        raise Failure("%s %r has no place on the screen" % (role(a), name(a)))
    desk.click_at(x + w // 2, y + h // 2, button)


def frames(desk):
    root = app_root(desk)
    return [a for a in find_all(root) if role(a) in ("frame", "dialog", "window", "alert")]


def wait_window(desk, title_re, timeout=20):
    def find():
        for f in frames(desk):
            if re.search(title_re, name(f)):
                return f
        return None
    return desk.wait_for(find, timeout, "a window named /%s/" % title_re)


def wait_control(desk, root_or_none, role_name, name_re, timeout=20):
    def find():
        root = root_or_none or app_root(desk)
        got = find_all(root, role_name, name_re)
        return got[0] if got else None
    return desk.wait_for(find, timeout, "a %s named /%s/" % (role_name, name_re))


def do_action(a, action_name):
    """Performs an accessibility action (Press, Toggle, ...) by its name."""
    n = a.get_n_actions()
    names = [a.get_action_name(i) for i in range(n)]
    for i, nm in enumerate(names):
        if nm.lower() == action_name.lower():
            return a.do_action(i)
    raise Failure("%s %r has no %s action (it has %s)" % (role(a), name(a), action_name, names))


# ---- the screen as the X server holds it -------------------------------------
_ZPIXMAP = 2


def _xlib():
    path = ctypes.util.find_library("X11") or "libX11.so.6"
    try:
        x = ctypes.CDLL(path)
    except OSError as e:
        raise Skip("no libX11 to read the screen: %s" % e)
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XGetImage.restype = ctypes.c_void_p
    x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                            ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x.XGetPixel.restype = ctypes.c_ulong
    x.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
    return x


def screen_pixels(desk, x, y, w, h, step=3):
    """RGB triples of a part of the screen (every step-th pixel each way), as the X server shows it:
    one GetImage request on the root window."""
    X = _xlib()
    d = X.XOpenDisplay(desk.display.encode())
    if not d:
        raise Failure("cannot open the display %s" % desk.display)
    try:
        img = X.XGetImage(d, X.XDefaultRootWindow(d), x, y, w, h, 0xFFFFFFFF, _ZPIXMAP)
        if not img:
            raise Failure("the X server gave no image of %r" % ((x, y, w, h),))
        out = []
        for yy in range(0, h, step):
            for xx in range(0, w, step):
                p = X.XGetPixel(img, xx, yy)
                out.append(((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF))
        return out
    finally:
        X.XCloseDisplay(d)


# ---- running one case -----------------------------------------------------
def run(case_fn, name):
    # A case may ask for a screen of its own size (an attribute `screen` of the function).
    screen = getattr(case_fn, "screen", (1280, 1024))
    desk = Desktop(name, screen)
    try:
        try:
            desk.start()
        except Skip:
            # A desktop that did not come up on a busy machine gets one more try.
            desk.close()
            desk = Desktop(name, screen)
            desk.start()
        case_fn(desk)
        print("PASS", name)
        return 0
    except Skip as e:
        print("SKIP %s: %s" % (name, e))
        return SKIP
    except Exception:
        shot = desk.screenshot("fail") if desk.display else "(no display)"
        traceback.print_exc()
        print("screen at failure:", shot)
        for label, path in (("simulator log (tail)", desk.sim_log_path), ("program output (tail)", desk.app_log_path)):
            try:
                print("---", label, "\n" + "".join(open(path, errors="replace").readlines()[-30:]))
            except OSError:
                pass
        try:
            if desk.app is not None and desk.app.poll() is None:
                print("--- accessible tree\n" + dump(app_root(desk, 3))[:6000])
        except Exception:
            pass
        if desk.app is not None and desk.app.poll() is None and shutil.which("gdb"):
            # Where the program's threads stand, for a program that no longer answers.
            try:
                bt = subprocess.run(["gdb", "-p", str(desk.app.pid), "-batch", "-ex", "thread apply all bt 25"],
                                    capture_output=True, text=True, timeout=60).stdout
                print("--- program threads\n" + "\n".join(l for l in bt.splitlines() if l.startswith(("#", "Thread")))[:12000])
            except Exception as e:
                print("(no backtrace: %s)" % e)
        print("FAIL", name)
        return 1
    finally:
        desk.close()


def main(cases):
    """Entry of a theme file: runs the case named on the command line, or lists them."""
    if len(sys.argv) == 2 and sys.argv[1] == "--list":
        print(";".join(cases))
        return 0
    if len(sys.argv) < 2 or sys.argv[1] not in cases:
        print("cases:", " ".join(cases))
        return 2
    return run(cases[sys.argv[1]], sys.argv[1])


# ---- what a user does often -------------------------------------------------
def x_window_of(desk, title):
    """The X window that shows the given title (exactly)."""
    ids = desk.x_windows("^%s$" % re.escape(title))
    if not ids:
        raise Failure("no X window is named %r" % title)
    return ids[-1]


def frame_extents(desk, xid):
    out = subprocess.run(["xprop", "-id", str(xid), "_NET_FRAME_EXTENTS"], env=desk.env, capture_output=True,
                         text=True).stdout
    m = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", out)
    return tuple(int(v) for v in m.groups()) if m else (0, 0, 0, 0)


def click_close_box(desk, window):
    """Clicks the close button that the window manager draws at the right end of the title bar."""
    x, y, w, h = extents(window)
    left, right, top, bottom = frame_extents(desk, x_window_of(desk, name(window)))
    if top == 0:
        raise Failure("the window %r has no title bar from the window manager" % name(window))
    desk.click_at(x + w + right - 10, y - top // 2 - 1)


def gone(desk, acc):
    try:
        return not showing(acc) or acc.get_role_name() is None
    except Exception:
        return True


def answer_message(desk, title, text_re, button="OK", timeout=20):
    """Waits for a message box, checks its text and clicks one of its buttons with the mouse;
    the box must then go away."""
    box = wait_window(desk, "^%s$" % re.escape(title), timeout)
    texts = " | ".join(name(a) for a in find_all(box) if role(a) in ("label", "text", "static"))
    if not re.search(text_re, texts + " | " + name(box)):
        raise Failure("the %r box says %r, expected /%s/" % (title, texts, text_re))
    btn = wait_control(desk, box, "push button", "^_*%s$" % re.escape(button), 5)
    click(desk, btn)
    try:
        desk.wait_for(lambda: gone(desk, box), 8, "the %r box to close" % title)
    except Failure:
        raise Failure("the %r box stayed up after a mouse click on its %r button (top window: %r)"
                      % (title, button, desk.active_window_name()))


def checksum_ok(cfg_bytes):
    """A setup-database file: 572 bytes whose first four hold, little-endian, the NOT of the sum of
    bytes 4 to 571, followed by 0x0A 0x0D."""
    if len(cfg_bytes) != 574 or cfg_bytes[572:] != b"\n\r":
        return False
    total = sum(cfg_bytes[4:572]) & 0xFFFFFFFF
    return int.from_bytes(cfg_bytes[0:4], "little") == (~total) & 0xFFFFFFFF


def expect_released_and_ended(desk, mark):
    """The instrument got "ZC:USED 0" after `mark`, and the program then ended with code 0.
    Whether the program had ended by then (and how) tells a lost release from a hang."""
    try:
        desk.wait_sim("ZC:USED 0", 20, since=mark)
    except Failure as e:
        raise Failure("%s; the program's exit code: %s" % (e, desk.app.poll()))
    code = desk.wait_exit(30)
    if code != 0:
        raise Failure("the program ended with code %s" % code)


def check_entry_saved(folder, name):
    """The entry NAME.ini of the full program is a whole setup file and its ".CFG" companion a setup
    database with its checksum."""
    entry = open(os.path.join(folder, name + ".ini"), "rb").read()
    if not entry.startswith(b"Calvendor SETUP\n#BEGIN\n") or not entry.endswith(b"\n#END\n"):
        raise Failure("%s.ini is not a whole setup file (%d bytes)" % (name, len(entry)))
    if not checksum_ok(open(os.path.join(folder, name + ".ini.CFG"), "rb").read()):
        raise Failure("%s.ini.CFG is not a setup database with its checksum" % name)


# ---- programs ready to use ---------------------------------------------------
def start_full(desk, model="ZRN40", usb=False, sim_args=()):
    """The full program connected to a simulated instrument over the network (or on the USB bus);
    its control window."""
    if usb:
        serial = "ZR%s001" % model[3:5]
        desk.start_usb_sim(model, serial, *sim_args)
        desk.tool("zrn_prepare_entry", "Demo", "--usb", "--model", model, "--serial", serial)
    else:
        desk.start_tcp_sim(model, *sim_args)
        desk.tool("zrn_prepare_entry", "Demo", "--ip", desk.address, "--model", model)
    desk.start_program("Calvendor_VX", "-conf", "Demo.ini")
    desk.wait_sim("ZC:USED 1", 30)
    main = wait_window(desk, r"Oscilloscope Control$", 30)
    wait_window(desk, r"Oscilloscope Trace$", 30)
    desk.wait_sim("ZC:HTTP?" if usb else "GET /courbe", 30)
    time.sleep(0.5)
    return main


def start_teaching(desk, model="ZRN40"):
    """The teaching edition on a simulated instrument on the USB bus; its main window."""
    desk.start_usb_sim(model, "ZR%s001" % model[3:5])
    desk.tool("zrn_prepare_teaching")
    desk.start_program("Marvilette")
    desk.wait_sim("ZC:USED 1", 30)
    main = wait_window(desk, r"^Marvilette v1\.00$", 30)
    desk.wait_sim("ZC:HTTP?", 30)
    time.sleep(0.5)
    return main


def menu(desk, window, *path):
    """Opens a menu of the window and picks an item, each by a mouse click."""
    item = wait_control(desk, window, "menu item", "^%s$" % re.escape(path[0]), 10)
    click(desk, item)
    for step in path[1:]:
        time.sleep(0.3)
        item = wait_control(desk, None, "menu item", "^%s$" % re.escape(step), 10)
        click(desk, item)
    time.sleep(0.3)


def takes_commands(desk, window, role_name, name_re):
    """A click on a control of the window gives a command at the instrument."""
    control = wait_control(desk, window, role_name, name_re, 10)
    mark = desk.mark()
    click(desk, control)
    desk.wait_for(lambda: desk.commands_since(mark), 8,
                  "a command at the instrument after a click on %s %r" % (role_name, name(control)))


def choose_file(desk, dialog_title, file_name):
    """Types a name into a file dialog's name field and presses Return."""
    dialog = wait_window(desk, "^%s$" % re.escape(dialog_title), 15)
    field = wait_control(desk, dialog, "text", "^File name", 5)
    click(desk, field)
    desk.key("ctrl+a")
    desk.type_text(file_name)
    desk.key("Return")
    return dialog


def firmware_window(desk, main, image_path):
    """Tools > Firmware update... with the file typed into its path field; the window."""
    menu(desk, main, "Tools", "Firmware update ...")
    window = wait_window(desk, "^Automatic update$", 15)
    field = wait_control(desk, window, "text", r"^File update", 5)
    click(desk, field)
    desk.key("ctrl+a")
    desk.type_text(image_path)
    desk.key("Tab")
    return window
