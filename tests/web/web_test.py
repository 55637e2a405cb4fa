#!/usr/bin/env python3
"""The browser tests: programs of this folder and Grinwell, built into pages with the installed
bin/rastelle-emcc, run in headless Chromium (scripts/web/browser.py) from a local server.

    web_test.py --prefix build/web/prefix --native build/release --out build/web/tests

--native is a release build of the library for Linux: the drawing test compares the page's
canvas with that build's headless snapshot of the same program. Prints "N passed, N failed".
"""
import argparse
import concurrent.futures
import glob
import os
import re
import struct
import urllib.parse
import subprocess
import sys
import unittest
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "scripts", "web"))
import browser  # noqa: E402

PROGRAMS = ["draw_scene.c", "input_echo.c", "two_windows.c", "page_flips.c", "console_output.cpp",
            "files_and_text.cpp", "aborts.c", "held_keys.c", "desktop_services.c"]
# Packed with files_and_text (made by write_pictures).
PICTURES = "pictures"
OPTIONS = {}


def write_pictures(out):
    """out/pictures/stripes.bmp: a 4 x 2 picture, 24-bit, one colour a column."""
    folder = os.path.join(out, PICTURES)
    os.makedirs(folder, exist_ok=True)
    columns = [(255, 0, 0), (0, 200, 0), (0, 0, 150), (250, 250, 250)]
    row = b"".join(bytes((b, g, r)) for r, g, b in columns)  # 12 bytes: no padding
    pixels = row * 2
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, 4, 2, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(os.path.join(folder, "stripes.bmp"), "wb") as f:
        f.write(header + info + pixels)


def build_pages(prefix, out):
    """Builds every program of PROGRAMS and Grinwell into a page in `out`, four at a time.
    Grinwell's pages are linked at -O2, as a user's are; the others at -O1, which leaves out
    binaryen's optimisation of the output (7 of the 10 s that an -O2 link takes on a core, 13 of
    20 for a single file) and nothing of the library's own optimisation (its bitcode is -O2)."""
    emcc = os.path.join(prefix, "bin", "rastelle-emcc")
    write_pictures(out)
    jobs = [([os.path.join(HERE, p)], os.path.splitext(p)[0]) for p in PROGRAMS]
    jobs.append(([os.path.join(ROOT, "demo", "grinwell.cpp"),
                  os.path.join(ROOT, "demo", "smile_face.cpp")], "grinwell"))
    jobs += [([source], "example_" + os.path.splitext(os.path.basename(source))[0])
             for source in examples()]
    # The same program with its pictures inside the .wasm.
    jobs.append(([os.path.join(HERE, "files_and_text.cpp")], "files_and_text_embedded"))

    # Single-file pages, each alone in a folder of its own (they need nothing beside them).
    for name, sources in (("desktop_services", [os.path.join(HERE, "desktop_services.c")]),
                          ("ends_open", [os.path.join(HERE, "ends_open.c")]),
                          ("grinwell", [os.path.join(ROOT, "demo", "grinwell.cpp"),
                                        os.path.join(ROOT, "demo", "smile_face.cpp")])):
        jobs.append((sources, "single/%s/%s" % (name, name)))

    def build(job):
        sources, name = job
        single = name.startswith("single/")
        if single:
            os.makedirs(os.path.join(out, os.path.dirname(name)), exist_ok=True)
        packs = {"files_and_text": ["--preload", PICTURES],
                 "files_and_text_embedded": ["--embed", PICTURES]}.get(name, [])
        level = "-O2" if os.path.basename(name) == "grinwell" else "-O1"
        result = subprocess.run([emcc, level] + (["--single-file"] if single else []) + sources +
                                packs + ["-o", os.path.join(out, name + ".html")],
                                capture_output=True, text=True, timeout=600, cwd=out)
        if result.returncode != 0:
            raise RuntimeError("building %s failed:\n%s" % (name, result.stdout + result.stderr))

    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        list(pool.map(build, jobs))


def examples():
    return sorted(glob.glob(os.path.join(ROOT, "examples", "*.c")) +
                  glob.glob(os.path.join(ROOT, "examples", "*.cpp")))


def example_input(source):
    """The input an example's header comment gives it (RASTELLE_INPUT="..."), else Escape."""
    with open(source, encoding="utf-8") as f:
        found = re.search(r'RASTELLE_INPUT="([^"]*)"', f.read())
    return found.group(1) if found else "wait:300 key:Escape"


def read_bmp(path):
    """(width, height, RGB bytes top row first) of a 24- or 32-bit BMP file."""
    with open(path, "rb") as f:
        return read_bmp_bytes(f.read())


def read_bmp_bytes(data):
    """read_bmp of a BMP file's bytes."""
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    bits = struct.unpack_from("<H", data, 28)[0]
    step = bits // 8
    row_bytes = (width * step + 3) & ~3
    rows = []
    for y in range(abs(height)):
        row = data[offset + y * row_bytes: offset + y * row_bytes + width * step]
        rgb = bytearray()
        for x in range(width):
            b, g, r = row[x * step: x * step + 3]
            rgb += bytes((r, g, b))
        rows.append(bytes(rgb))
    if height > 0:
        rows.reverse()
    return width, abs(height), b"".join(rows)


def bmp_size(data):
    """(width, height) of a BMP file's bytes."""
    if data[:2] != b"BM":
        raise AssertionError("not a BMP file: %r" % data[:8])
    width, height = struct.unpack_from("<ii", data, 18)
    return width, abs(height)


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise AssertionError("not a PNG file: %r" % data[:16])
    return struct.unpack_from(">II", data, 16)


def png_pixels(data):
    """(width, height, RGB bytes top row first) of an 8-bit RGB or RGBA PNG file's bytes."""
    width, height = png_size(data)
    depth, kind = data[24], data[25]
    if depth != 8 or kind not in (2, 6):
        raise AssertionError("a PNG of depth %d and colour type %d" % (depth, kind))
    step = 3 if kind == 2 else 4
    at, packed = 8, b""
    while at < len(data):
        length, chunk = struct.unpack_from(">I4s", data, at)
        if chunk == b"IDAT":
            packed += data[at + 8: at + 8 + length]
        at += 12 + length
    raw = zlib.decompress(packed)
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind_of_filter = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1: (y + 1) * (stride + 1)])
        for i in range(stride):
            left = row[i - step] if i >= step else 0
            up = previous[i]
            corner = previous[i - step] if i >= step else 0
            if kind_of_filter == 1:
                row[i] = (row[i] + left) & 255
            elif kind_of_filter == 2:
                row[i] = (row[i] + up) & 255
            elif kind_of_filter == 3:
                row[i] = (row[i] + (left + up) // 2) & 255
            elif kind_of_filter == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                row[i] = (row[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else
                                    corner)) & 255
        rows.append(bytes(b for i, b in enumerate(row) if i % step < 3))
        previous = row
    return width, height, b"".join(rows)


def gif_frames(data):
    """The number of images in a GIF file's bytes (each frame of an animation is one)."""
    if data[:6] not in (b"GIF87a", b"GIF89a"):
        raise AssertionError("not a GIF file: %r" % data[:6])
    at = 13
    if data[10] & 0x80:
        at += 3 << ((data[10] & 7) + 1)

    def skip_blocks(at):
        while data[at] != 0:
            at += data[at] + 1
        return at + 1

    frames = 0
    while True:
        kind = data[at]
        if kind == 0x3B:
            return frames
        if kind == 0x21:
            at = skip_blocks(at + 2)
        elif kind == 0x2C:
            frames += 1
            flags = data[at + 9]
            at += 10
            if flags & 0x80:
                at += 3 << ((flags & 7) + 1)
            at = skip_blocks(at + 1)
        else:
            raise AssertionError("GIF block 0x%02x at %d is neither image nor extension" %
                                 (kind, at))


def rgb_of(rgba):
    return bytes(b for i, b in enumerate(rgba) if i % 4 != 3)


def count(rgba, colour):
    return sum(1 for i in range(0, len(rgba), 4) if tuple(rgba[i:i + 3]) == colour)


class PageTest(unittest.TestCase):
    browser = None
    server = None

    @classmethod
    def setUpClass(cls):
        cls.server = browser.PageServer(OPTIONS["prefix"], OPTIONS["out"])
        cls.browser = browser.Browser()

    @classmethod
    def tearDownClass(cls):
        if cls.browser:
            cls.browser.quit()
        if cls.server:
            cls.server.close()

    def open(self, page):
        self.browser.load(self.server.url + page)

    def wait_console(self, text, timeout=20):
        self.browser.wait_for("return document.getElementById('rastelle-console').textContent"
                              ".includes(arguments[0])", timeout, text, what=repr(text))

    def wait_picture(self, number, test, timeout, what):
        """Waits (bounded) until test(rgba) holds for window `number`'s canvas."""
        import time
        deadline = time.monotonic() + timeout
        while True:
            _, _, rgba = self.browser.pixels(number)
            if test(rgba):
                return rgba
            if time.monotonic() > deadline:
                self.fail("window %d never showed %s" % (number, what))
            time.sleep(0.05)

    def loudest_frequency(self):
        """Waits (bounded) for a tone in the page's audio and returns its frequency in Hz."""
        return self.browser.wait_for(
            "const a = document.documentElement.rastelleAudio;"
            "if (!a || a.context.state !== 'running') return null;"
            "const d = new Float32Array(a.analyser.frequencyBinCount);"
            "a.analyser.getFloatFrequencyData(d); let best = 0;"
            "for (let i = 1; i < d.length; ++i) if (d[i] > d[best]) best = i;"
            "return d[best] > -50 ? best * a.context.sampleRate / a.analyser.fftSize : null;",
            20, what="a tone in the page's audio")


class BrowserTest(PageTest):
    def test_grinwell_draws_its_faces_and_escape_ends_it_with_status_0(self):
        self.open("grinwell.html")
        canvas = self.browser.canvas(0)
        self.wait_picture(0, lambda p: count(p, (255, 255, 0)) > 5000 and
                          count(p, (128, 255, 128)) > 5000, 20, "yellow and green faces")
        self.browser.send_keys(canvas, browser.KEYS["Escape"])
        self.assertEqual(self.browser.exit_status(20), 0)

    def test_a_drawing_is_pixel_for_pixel_the_headless_snapshot(self):
        native = os.path.join(OPTIONS["out"], "draw_scene_native")
        snapshot = os.path.join(OPTIONS["out"], "draw_scene_native.bmp")
        library = os.path.join(OPTIONS["native"], "bgi")
        subprocess.run(["cc", "-std=c11", "-I", os.path.join(ROOT, "bgi", "include"),
                        os.path.join(HERE, "draw_scene.c"), "-L", library, "-lrastelle",
                        "-Wl,-rpath," + library, "-o", native], check=True, timeout=120)
        if os.path.exists(snapshot):
            os.remove(snapshot)
        env = dict(os.environ, RASTELLE_BACKEND="headless", RASTELLE_SNAPSHOT=snapshot,
                   RASTELLE_INPUT="wait:300 key:Escape")
        subprocess.run([native], env=env, check=True, timeout=60)
        width, height, expected = read_bmp(snapshot)

        self.open("draw_scene.html")
        canvas = self.browser.canvas(0)
        state = {}

        def same(rgba):
            got = rgb_of(rgba)
            state["diff"] = sum(1 for i in range(0, len(got), 3)
                                if got[i:i + 3] != expected[i:i + 3])
            return len(got) == len(expected) and state["diff"] == 0

        try:
            self.wait_picture(0, same, 20, "the headless snapshot")
        except AssertionError:
            self.fail("%d of %d pixels differ from the headless snapshot" %
                      (state.get("diff", -1), width * height))
        self.browser.send_keys(canvas, browser.KEYS["Escape"])
        self.assertEqual(self.browser.exit_status(20), 0)

    def test_keys_and_clicks_reach_getch_and_getmouseclick(self):
        self.open("input_echo.html")
        canvas = self.browser.canvas(0)
        self.browser.send_keys(canvas, "a")
        self.wait_console("key 97\n")
        self.browser.send_keys(canvas, browser.KEYS["Up"])
        self.wait_console("key 97\nkey 0\nkey 72\n")
        self.browser.click_at(canvas, 10, 20)
        self.wait_console("click 10 20\n")
        self.browser.click_at(canvas, 30, 40, double=True)
        self.wait_console("double 30 40\n")
        self.browser.click_at(canvas, 50, 60, button=2)
        self.wait_console("right 50 60\n")
        self.browser.wheel_at(canvas, 70, 80, -100)
        self.wait_console("wheel\n")
        self.browser.send_keys(canvas, browser.KEYS["Escape"])
        self.assertEqual(self.browser.exit_status(20), 0)

    def test_held_keys_are_seen_down_and_up(self):
        self.open("held_keys.html")
        canvas = self.browser.canvas(0)
        self.browser.click_at(canvas, 5, 5)  # the keyboard goes to the canvas
        self.browser.hold_key(browser.KEYS["Left"], 300)
        self.wait_console("left down\nleft up\n")
        self.browser.send_keys(canvas, browser.KEYS["Escape"])
        self.assertEqual(self.browser.exit_status(20), 0)

    def test_input_comes_from_the_address(self):
        # RASTELLE_BACKEND has no say: the page is the only display.
        self.open("input_echo.html?RASTELLE_BACKEND=x11&"
                  "RASTELLE_INPUT=wait:200+text:hi+click:5,6+key:Escape")
        self.assertEqual(self.browser.exit_status(20), 0)
        self.wait_console("key 27\n")
        lines = self.browser.console_text().splitlines()
        # Keys and clicks have queues of their own: the program may see the click first.
        self.assertEqual([l for l in lines if l.startswith("key")],
                         ["key 104", "key 105", "key 27"])
        self.assertIn("click 5 6", lines)

    def test_two_windows_have_their_own_key_queues_and_an_untitled_one_no_frame(self):
        self.open("two_windows.html")
        self.wait_console("ready 0 1")
        first, second = self.browser.canvas(0), self.browser.canvas(1)
        frames = self.browser.run(
            "return Array.from(document.querySelectorAll('.rastelle-frame')).map("
            "f => [f.querySelector('canvas').dataset.rastelleWindow,"
            " f.querySelector('.rastelle-caption') ? f.querySelector('.rastelle-caption')"
            ".textContent : null])")
        self.assertEqual(frames, [["0", "First"], ["1", None]])
        # The key for the second window comes first: it waits in that window's queue.
        self.browser.send_keys(second, "y")
        self.browser.send_keys(first, "x")
        self.wait_console("first x second y")
        self.assertEqual(self.browser.exit_status(20), 0)

    def test_page_flips_show_the_visual_page_only(self):
        red, green = (128, 0, 0), (0, 128, 0)
        self.open("page_flips.html")
        canvas = self.browser.canvas(0)
        self.wait_console("showing red")
        self.wait_picture(0, lambda p: count(p, red) == 120 * 90, 10, "all red")
        self.browser.send_keys(canvas, " ")
        self.wait_console("drew green")
        for _ in range(10):  # a few frames later: still the visual page
            self.assertEqual(count(self.browser.pixels(0)[2], red), 120 * 90)
        self.browser.send_keys(canvas, " ")
        self.wait_console("showing green")
        self.wait_picture(0, lambda p: count(p, green) == 120 * 90, 10, "all green")
        self.browser.send_keys(canvas, " ")
        self.assertEqual(self.browser.exit_status(20), 0)

    def test_program_output_goes_to_the_console_pane_and_the_status_is_shown(self):
        self.open("console_output.html")
        canvas = self.browser.canvas(0)
        self.wait_console("window open")
        text = self.browser.console_text()
        for line in ("from printf 42\n", "from std::cout\n", "from stderr\n"):
            self.assertIn(line, text)
        log = "\n".join(self.browser.browser_log())
        self.assertIn("from printf 42", log)
        self.browser.send_keys(canvas, "q")
        self.assertEqual(self.browser.exit_status(20), 3)
        status = self.browser.run("return document.getElementById('rastelle-status').textContent")
        self.assertIn("status 3", status)

    def test_the_menu_key_shows_the_window_menu_over_the_canvas_and_takes_its_keys(self):
        self.open("input_echo.html")
        canvas = self.browser.canvas(0)
        press = ("arguments[0].dispatchEvent(new KeyboardEvent('keydown',"
                 " {key: arguments[1], bubbles: true}))")
        self.browser.run(press, canvas, "ContextMenu")
        self.browser.wait_for("return document.querySelector('.rastelle-menu') !== null", 20,
                              what="the window menu")
        self.browser.run(press, canvas, "Escape")  # closes the menu; getch sees nothing
        self.browser.wait_for("return document.querySelector('.rastelle-menu') === null", 20,
                              what="the menu gone")
        self.browser.send_keys(canvas, "a")
        self.wait_console("key 97\n")
        self.assertNotIn("key 27", self.browser.console_text())
        self.browser.send_keys(canvas, browser.KEYS["Escape"])
        self.assertEqual(self.browser.exit_status(20), 0)

    def test_an_abort_ends_the_page_with_status_134(self):
        self.open("aborts.html")
        self.assertEqual(self.browser.exit_status(20), 134)
        self.wait_console("about to abort")
        self.assertIn("stopped", self.browser.run(
            "return document.getElementById('rastelle-status').textContent"))

    def test_the_close_button_ends_the_program_with_status_0(self):
        self.open("input_echo.html")
        self.browser.canvas(0)
        self.browser.run("document.querySelector('.rastelle-close').click()")
        self.assertEqual(self.browser.exit_status(20), 0)
        self.assertIn("status 0", self.browser.run(
            "return document.getElementById('rastelle-status').textContent"))


    def test_files_the_text_stream_and_the_end_without_a_window_work_as_on_linux(self):
        native = os.path.join(OPTIONS["out"], "files_and_text_native")
        library = os.path.join(OPTIONS["native"], "bgi")
        subprocess.run(["c++", "-std=c++20", "-I", os.path.join(ROOT, "bgi", "include"),
                        os.path.join(HERE, "files_and_text.cpp"), "-L", library, "-lrastelle",
                        "-Wl,-rpath," + library, "-o", native], check=True, timeout=120)
        env = dict(os.environ, RASTELLE_BACKEND="headless")
        linux = subprocess.run([native], env=env, cwd=OPTIONS["out"], capture_output=True,
                               text=True, timeout=60)
        self.assertEqual(linux.returncode, 0, linux.stderr)
        self.assertIn("read: ", linux.stdout)

        for page in ("files_and_text.html", "files_and_text_embedded.html"):
            with self.subTest(page=page):
                self.open(page)
                # The end without a window says why in a box of the page first, as on a
                # desktop; Return closes it.
                box = self.browser.element('dialog[data-rastelle-dialog="message"][open]')
                self.assertIn("no current window", self.browser.run(
                    "return arguments[0].textContent", box))
                self.browser.hold_key(browser.KEYS["Return"], 0)
                self.assertEqual(self.browser.exit_status(20), linux.returncode)
                self.wait_console("no current window")
                pane = self.browser.console_text().splitlines()
                # Both say the same, standard output and error each in its order.
                self.assertEqual([l for l in pane if l in linux.stdout.splitlines()],
                                 linux.stdout.splitlines())
                self.assertEqual([l for l in pane if l in linux.stderr.splitlines()],
                                 linux.stderr.splitlines())

    def test_rastelle_pc_builds_a_page_with_emcc_itself(self):
        folder = os.path.join(OPTIONS["out"], "pkg-config")
        os.makedirs(folder, exist_ok=True)
        env = dict(os.environ, PKG_CONFIG_PATH=os.path.join(OPTIONS["prefix"], "lib", "pkgconfig"))
        env.setdefault("NODE_PATH", "/usr/share/nodejs")
        flags = subprocess.run(["pkg-config", "--cflags", "--libs", "rastelle"], env=env,
                               check=True, capture_output=True, text=True).stdout.split()
        script = os.path.join(folder, "echo.js")
        subprocess.run(["emcc", "-O2", os.path.join(HERE, "input_echo.c")] + flags +
                       ["-o", script], env=env, check=True, capture_output=True, timeout=600)
        share = os.path.join(OPTIONS["prefix"], "share", "rastelle", "web")
        subprocess.run([sys.executable, os.path.join(share, "write_page.py"), script, share],
                       check=True, timeout=60)
        self.open("pkg-config/echo.html?RASTELLE_INPUT=key:Escape")
        self.assertEqual(self.browser.exit_status(30), 0)
        self.wait_console("key 27\n")

    def test_the_examples_run_unchanged_to_their_end(self):
        for source in examples():
            name = os.path.splitext(os.path.basename(source))[0]
            with self.subTest(example=name):
                query = urllib.parse.urlencode({"RASTELLE_INPUT": example_input(source)})
                self.open("example_%s.html?%s" % (name, query))
                self.assertEqual(self.browser.exit_status(30), 0)


class DesktopTest(PageTest):
    """The browser's desktop services: the window menu, dialogs, downloads, printing, message
    boxes, sound and recordings."""

    def dialog(self, kind):
        return self.browser.element('dialog[data-rastelle-dialog="%s"][open]' % kind)

    def dialog_gone(self, kind):
        self.browser.wait_for("return document.querySelector("
                              "'dialog[data-rastelle-dialog=\"' + arguments[0] + '\"]') === null",
                              20, kind, what="the %s dialog closed" % kind)

    def press(self, key):
        """A key pressed and let go where the keyboard is (a dialog's button, say)."""
        self.browser.hold_key(key, 0)

    def test_the_window_menu_opens_by_key_and_on_the_frame_and_saves_a_download(self):
        self.open("input_echo.html")
        canvas = self.browser.canvas(0)
        menu = "return document.querySelector('.rastelle-menu')"
        # Shift+F10: the menu at the drawing area's top-left; its keys never reach getch.
        self.browser.send_keys(canvas, browser.KEYS["Shift"] + "\ue03a" + browser.KEYS["Shift"])
        self.browser.wait_for(menu + " !== null", 20, what="the menu by Shift+F10")
        self.browser.send_keys(canvas, browser.KEYS["Escape"])
        self.browser.wait_for(menu + " === null", 20, what="the menu closed")
        # A right click on the title bar opens it where the pointer is, above the canvas.
        title = self.browser.element(".rastelle-title")
        self.browser.click_at(title, 40, 10, button=2)
        top = self.browser.wait_for(menu + " && " + menu[7:] + ".style.top", 20,
                                    what="the menu by a right click on the frame")
        self.assertLess(float(top.rstrip("px")), 0)
        self.browser.send_keys(canvas, browser.KEYS["Escape"])
        self.browser.wait_for(menu + " === null", 20, what="the menu closed")
        # A right click in the drawing area is the program's, and the page's menu stays shut.
        self.browser.click_at(canvas, 50, 60, button=2)
        self.wait_console("right 50 60\n")
        self.assertIsNone(self.browser.run(menu))
        self.assertTrue(self.browser.run(
            "const e = new MouseEvent('contextmenu', {bubbles: true, cancelable: true});"
            "arguments[0].dispatchEvent(e); return e.defaultPrevented;", canvas))
        # "Save image as...": the dialog's name is completed, the window offered as a download.
        self.browser.send_keys(canvas, browser.KEYS["Shift"] + "\ue03a" + browser.KEYS["Shift"])
        self.browser.wait_for(menu + " !== null", 20, what="the menu")
        self.browser.send_keys(canvas, browser.KEYS["Return"])
        name = self.browser.element('dialog[data-rastelle-dialog="save"] input')
        self.browser.send_keys(name, "menu" + browser.KEYS["Return"])
        saved = os.path.join(self.browser.downloads, "menu.BMP")
        self.assertEqual(bmp_size(self.browser.download("menu.BMP")), (200, 150))
        self.assertEqual(read_bmp(saved), (200, 150, bytes(200 * 150 * 3)))  # the black window
        self.assertNotIn("key", self.browser.console_text())
        self.browser.send_keys(canvas, browser.KEYS["Escape"])
        self.assertEqual(self.browser.exit_status(20), 0)

    def test_saving_opening_printing_message_boxes_and_sound(self):
        self.open("desktop_services.html")
        canvas = self.browser.canvas(0)
        self.wait_console("ready\n")
        with self.subTest("a file saved by name is the program's to read back"):
            self.browser.send_keys(canvas, "s")
            self.wait_console("read back C8280A 374\n")
        with self.subTest("saving with no name: the dialog, then a download of its bytes"):
            self.browser.send_keys(canvas, "d")
            name = self.browser.element('dialog[data-rastelle-dialog="save"] input')
            self.browser.send_keys(name, "pic.png" + browser.KEYS["Return"])
            self.wait_console("saved\n")
            # The window's top-left 10 x 10 pixels, all of the first bar's colour.
            self.assertEqual(png_pixels(self.browser.download("pic.png")),
                             (10, 10, bytes((200, 40, 10)) * 100))
            link = self.browser.run("return document.querySelector('#rastelle-files a').download")
            self.assertEqual(link, "pic.png")
        with self.subTest("opening with no name: the browser's file picker"):
            # The key is a user's gesture: the page opens the picker at once, which a headless
            # browser would cancel unless the driver takes it.
            self.browser.devtools("Page.setInterceptFileChooserDialog", {"enabled": True})
            self.browser.send_keys(canvas, "o")
            picker = self.browser.element('dialog[data-rastelle-dialog="open"] input[type=file]')
            self.browser.send_keys(picker, os.path.join(OPTIONS["out"], PICTURES, "stripes.bmp"))
            self.wait_console("opened FF0000\n")  # the stripes' first column, stretched
            self.browser.send_keys(canvas, "o")
            self.dialog("open")
            self.browser.run("Array.from(document.querySelectorAll("
                             "'dialog[data-rastelle-dialog=\"open\"] button'))"
                             ".find(b => b.textContent === 'Cancel').click()")
            self.wait_console("opened FF0000\nopened FF0000\n")  # cancelled: drawn as before
            # A file larger than the library reads is refused by its size, before it is read.
            big = os.path.join(OPTIONS["out"], "big.bmp")
            with open(big, "wb") as f:
                f.truncate((1 << 30) + 1)  # sparse
            try:
                self.browser.send_keys(canvas, "o")
                picker = self.browser.element(
                    'dialog[data-rastelle-dialog="open"] input[type=file]')
                self.browser.send_keys(picker, big)
                # Cancelled: drawn as before.
                self.wait_console("cannot read big.bmp: larger than 1 GiB\nopened FF0000\n")
            finally:
                os.remove(big)
        with self.subTest("printing: the print view laid out in inches"):
            self.browser.send_keys(canvas, "p")
            self.wait_console("printed\n")
            self.browser.devtools("Emulation.setEmulatedMedia", {"media": "print"})
            try:
                layout = self.browser.run(
                    "const v = document.getElementById('rastelle-print');"
                    "const t = v.querySelector('.rastelle-print-title').getBoundingClientRect();"
                    "const i = v.querySelector('canvas').getBoundingClientRect();"
                    "const o = v.getBoundingClientRect();"
                    "const shown = Array.from(document.body.children).filter("
                    " e => getComputedStyle(e).display !== 'none').map(e => e.id);"
                    "return [v.querySelector('.rastelle-print-title').textContent,"
                    " t.left - o.left, t.top - o.top, i.left - o.left, i.top - o.top,"
                    " i.width, i.height, shown];")
            finally:
                self.browser.devtools("Emulation.setEmulatedMedia", {"media": ""})
            text, title_x, title_y, x, y, width, height, shown = layout
            self.assertEqual(text, "Desk print")
            # 96 CSS pixels an inch: the title at the margins, the picture a quarter inch lower,
            # 2 inches wide with the window's proportions.
            for got, inches in ((title_x, 0.75), (title_y, 0.75), (x, 0.75), (y, 1.0),
                                (width, 2.0), (height, 1.5)):
                self.assertAlmostEqual(got, inches * 96, delta=0.5)
            self.assertEqual(shown, ["rastelle-print"])
        with self.subTest("a message box answers Return with its default button"):
            self.browser.send_keys(canvas, "m")
            self.dialog("message")
            self.press(browser.KEYS["Return"])
            self.wait_console("answer 6\n")  # IDYES
            self.browser.send_keys(canvas, "m")
            self.dialog("message")
            self.press(browser.KEYS["Escape"])  # Yes/No has no cancel: it stays
            self.dialog("message")
            self.press("n")
            self.wait_console("answer 7\n")  # IDNO
            self.browser.send_keys(canvas, "e")
            text = self.browser.run("return arguments[0].textContent", self.dialog("message"))
            self.assertIn("Something failed", text)
            self.assertIn("Error", text)
            self.press(browser.KEYS["Return"])
            self.wait_console("error box closed\n")
            self.dialog_gone("message")
        with self.subTest("sound: the tone's frequency in the page's audio"):
            self.browser.click_at(canvas, 5, 5)  # a user's click lets the page's audio start
            self.browser.send_keys(canvas, "t")
            self.wait_console("tone\n")
            peak = self.loudest_frequency()
            self.assertAlmostEqual(peak, 1000, delta=12)
        self.browser.send_keys(canvas, browser.KEYS["Escape"])
        self.assertEqual(self.browser.exit_status(20), 0)

    def test_rastelle_printer_pdf_makes_the_printed_page_as_a_pdf_download(self):
        query = urllib.parse.urlencode({"RASTELLE_PRINTER": "pdf:/tmp/page.pdf",
                                        "RASTELLE_INPUT": "wait:200 text:p wait:200 key:Escape"})
        self.open("desktop_services.html?" + query)
        self.assertEqual(self.browser.exit_status(30), 0)
        pdf = self.browser.download("page.pdf")
        self.assertTrue(pdf.startswith(b"%PDF-1.4") and pdf.rstrip().endswith(b"%%EOF"))
        self.assertIn(b"(Desk print) Tj", pdf)
        # 2 inches wide (144 points) and 1.5 high, 0.75 inch (54 points) from the paper's left.
        self.assertRegex(pdf, rb"q 144\.0000 0 0 108\.0000 54\.0000 [0-9.]+ cm /Im1 Do Q")
        self.assertIn(b"/Width 200 /Height 150", pdf)
        start = pdf.index(b"stream\n", pdf.index(b"/Subtype /Image")) + 7
        pixels = zlib.decompress(pdf[start:pdf.index(b"\nendstream", start)])
        self.assertEqual(len(pixels), 200 * 150 * 3)
        right = (75 * 200 + 150) * 3  # in the right half of the window
        self.assertEqual((pixels[:3], pixels[right:right + 3]),
                         (bytes((200, 40, 10)), bytes((10, 40, 200))))

    def test_the_record_control_records_a_window_to_a_gif(self):
        self.open("grinwell.html")
        canvas = self.browser.canvas(0)
        button = self.browser.element("#rastelle-record:enabled")
        paints = "return (document.documentElement.rastellePaints || 0)"
        start = self.browser.run(paints)
        self.browser.run("arguments[0].click()", button)
        self.browser.wait_for(paints + " > arguments[0]", 20, start + 8, what="eight frames")
        self.browser.run("arguments[0].click()", button)
        frames = gif_frames(self.browser.download("rastelle-window-0.gif"))
        self.assertGreaterEqual(frames, 5)
        self.browser.send_keys(canvas, browser.KEYS["Escape"])
        self.assertEqual(self.browser.exit_status(20), 0)

    def test_snapshot_and_recording_from_the_address_are_downloaded_at_the_end(self):
        query = urllib.parse.urlencode({"RASTELLE_SNAPSHOT": "/tmp/shot%d.png",
                                        "RASTELLE_RECORD": "/tmp/run.gif",
                                        "RASTELLE_INPUT": "wait:1500 key:Escape"})
        self.open("grinwell.html?" + query)
        self.assertEqual(self.browser.exit_status(30), 0)
        self.assertEqual(png_size(self.browser.download("shot0.png")), (640, 480))
        self.assertGreater(gif_frames(self.browser.download("run.gif")), 3)


class ScaleTest(PageTest):
    """A screen of device-pixel ratio 2."""

    @classmethod
    def setUpClass(cls):
        cls.server = browser.PageServer(OPTIONS["prefix"], OPTIONS["out"])
        cls.browser = browser.Browser(scale=2)

    def test_canvases_show_whole_device_pixel_blocks_and_clicks_map_back(self):
        # auto: 2 x 2 device pixels a page pixel; RASTELLE_SCALE=3: 3 x 3, 1.5 CSS pixels.
        for query, css_per_pixel in (("", 1.0), ("?RASTELLE_SCALE=3", 1.5)):
            with self.subTest(query=query):
                self.open("input_echo.html" + query)
                canvas = self.browser.canvas(0)
                ratio, width, rendering, left, top, css = self.browser.run(
                    "const c = arguments[0], r = c.getBoundingClientRect();"
                    "return [devicePixelRatio, c.width, getComputedStyle(c).imageRendering,"
                    " r.left, r.top, r.width];", canvas)
                self.assertEqual((ratio, width, rendering), (2, 200, "pixelated"))
                self.assertAlmostEqual(css, 200 * css_per_pixel)
                # The canvas starts on a device pixel, so each page pixel is a whole block.
                self.assertEqual((left * ratio % 1, top * ratio % 1), (0, 0))
                # A click at a CSS pixel of the viewport lands in the page pixel under it.
                x, y = int(left + 10.5 * css_per_pixel), int(top + 20.5 * css_per_pixel)
                self.browser.click_viewport(x, y)
                self.wait_console("click %d %d\n" % (int((x - left) / css_per_pixel),
                                                       int((y - top) / css_per_pixel)))
                self.browser.send_keys(canvas, browser.KEYS["Escape"])
                self.assertEqual(self.browser.exit_status(20), 0)


class SingleFileTest(PageTest):
    """Pages made with rastelle-emcc --single-file, opened from disk: no cross-origin isolation,
    no threads, nothing beside them."""

    def open_file(self, name, query=""):
        path = os.path.join(OPTIONS["out"], "single", name, name + ".html")
        self.assertEqual(os.listdir(os.path.dirname(path)), [name + ".html"])
        self.browser.load("file://" + path + query)

    def test_a_single_file_from_disk_runs_with_blocking_getch_and_delay(self):
        self.open_file("grinwell")
        canvas = self.browser.canvas(0)
        self.assertEqual(self.browser.run("return [self.crossOriginIsolated,"
                                          " typeof SharedArrayBuffer]"), [False, "undefined"])
        # delay() lets the page paint: the faces come and go at the demo's pace.
        self.wait_picture(0, lambda p: count(p, (255, 255, 0)) > 5000 and
                          count(p, (128, 255, 128)) > 5000, 20, "yellow and green faces")
        paints = "return (document.documentElement.rastellePaints || 0)"
        self.browser.wait_for(paints + " > arguments[0]", 20, self.browser.run(paints) + 5,
                              what="five more frames")
        # Any other key pauses: getch waits for the next, then Escape ends.
        self.browser.send_keys(canvas, "p")
        self.browser.send_keys(canvas, "q")
        self.browser.send_keys(canvas, browser.KEYS["Escape"])
        self.assertEqual(self.browser.exit_status(20), 0)

    def test_a_single_file_ends_with_the_program_s_status_and_writes_its_snapshot(self):
        self.open_file("ends_open", "?RASTELLE_SNAPSHOT=/tmp/end%25d.bmp")
        self.browser.send_keys(self.browser.canvas(0), "x")
        self.assertEqual(self.browser.exit_status(20), 3)
        width, height, rgb = read_bmp_bytes(self.browser.download("end0.bmp"))
        self.assertEqual((width, height), (100, 80))
        at = (20 * 100 + 20) * 3
        self.assertEqual(rgb[at:at + 3], bytes((250, 200, 0)))

    def test_a_single_file_has_the_dialogs_downloads_and_sound(self):
        self.open_file("desktop_services")
        canvas = self.browser.canvas(0)
        self.wait_console("ready\n")
        self.browser.send_keys(canvas, "s")
        self.wait_console("read back C8280A 374\n")
        self.browser.send_keys(canvas, "m")
        self.browser.element('dialog[data-rastelle-dialog="message"][open]')
        self.browser.hold_key(browser.KEYS["Return"], 0)
        self.wait_console("answer 6\n")
        # The window menu's save, run in the window's turn, with its dialog.
        self.browser.send_keys(canvas, browser.KEYS["Shift"] + "\ue03a" + browser.KEYS["Shift"])
        self.browser.wait_for("return document.querySelector('.rastelle-menu') !== null", 20,
                              what="the menu")
        self.browser.send_keys(canvas, browser.KEYS["Return"])
        name = self.browser.element('dialog[data-rastelle-dialog="save"] input')
        self.browser.send_keys(name, "menu" + browser.KEYS["Return"])
        width, height, rgb = read_bmp_bytes(self.browser.download("menu.BMP"))
        self.assertEqual((width, height, rgb[:3]), (200, 150, bytes((200, 40, 10))))
        self.browser.click_at(canvas, 5, 5)
        self.browser.send_keys(canvas, "t")
        peak = self.loudest_frequency()
        self.assertAlmostEqual(peak, 1000, delta=12)
        self.browser.send_keys(canvas, browser.KEYS["Escape"])
        self.assertEqual(self.browser.exit_status(20), 0)


class IsolationTest(PageTest):
    """A host that sends no isolation headers: the page isolates itself by a service worker."""

    @classmethod
    def setUpClass(cls):
        cls.server = browser.PageServer(OPTIONS["prefix"], OPTIONS["out"], isolated=False)
        cls.browser = browser.Browser()

    def test_a_page_on_a_plain_host_runs_after_one_reload(self):
        self.open("grinwell.html")
        canvas = self.browser.canvas(0, timeout=30)
        self.assertTrue(self.browser.run("return self.crossOriginIsolated"))
        self.browser.send_keys(canvas, browser.KEYS["Escape"])
        self.assertEqual(self.browser.exit_status(20), 0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--native", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--skip-build", action="store_true", help="use the pages built before")
    parser.add_argument("--build-only", action="store_true", help="build the pages, run nothing")
    args, rest = parser.parse_known_args()
    OPTIONS.update(prefix=os.path.abspath(args.prefix), native=os.path.abspath(args.native),
                   out=os.path.abspath(args.out))
    os.makedirs(OPTIONS["out"], exist_ok=True)
    if not args.skip_build:
        build_pages(OPTIONS["prefix"], OPTIONS["out"])
    if args.build_only:
        return 0
    program = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2)
    result = program.result
    failed = len(result.failures) + len(result.errors)
    # A class whose set-up failed counts as failed, though none of its tests ran.
    passed = max(0, result.testsRun - failed - len(result.skipped))
    print("%d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 and result.testsRun > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
