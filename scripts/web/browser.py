"""Drives headless Chromium through chromedriver's W3C HTTP interface, for the browser tests and
benchmarks: a local server for a folder of pages (bin/rastelle-serve's, with the isolation
headers), a fresh browser profile, and the few steps the tests need — load a page, wait for a
condition, press keys, click at canvas coordinates, read a canvas's pixels and the console pane.
Only Python's standard library; every step is bounded in time.
"""
import base64
import importlib.machinery
import importlib.util
import json
import os
import shutil
import socket
import subprocess
import tempfile
import threading
import time
import urllib.error
import urllib.request

CHROMIUM = os.environ.get("RASTELLE_CHROMIUM", "/usr/bin/chromium")
CHROMEDRIVER = os.environ.get("RASTELLE_CHROMEDRIVER", "/usr/bin/chromedriver")
STEP_TIMEOUT = 60  # seconds for any one request to the driver
# W3C key codes of the keys the tests press.
KEYS = {
    "Escape": "\ue00c", "Return": "\ue007", "Tab": "\ue004", "BackSpace": "\ue003",
    "Up": "\ue013", "Down": "\ue015", "Left": "\ue012", "Right": "\ue014", "Home": "\ue011",
    "End": "\ue010", "Prior": "\ue00e", "Next": "\ue00f", "Insert": "\ue016", "Delete": "\ue017",
    "F1": "\ue031", "Shift": "\ue008", "Control": "\ue009", "Alt": "\ue00a",
}
ELEMENT = "element-6066-11e4-a52e-4f735466cecf"


class BrowserError(Exception):
    pass


def _load_serve_module(prefix):
    path = os.path.join(prefix, "bin", "rastelle-serve")
    loader = importlib.machinery.SourceFileLoader("rastelle_serve", path)
    spec = importlib.util.spec_from_loader("rastelle_serve", loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


def _free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class PageServer:
    """Serves `folder` on 127.0.0.1 with the isolation headers (unless `isolated` is False)."""

    def __init__(self, prefix, folder, isolated=True):
        serve = _load_serve_module(prefix)
        if not isolated:
            serve.ISOLATION_HEADERS.clear()
        self.server = serve.make_server(folder, 0, quiet=True)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()
        self.url = "http://127.0.0.1:%d/" % self.server.server_address[1]

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def _check_localhost():
    """chromedriver reaches the browser it starts at "localhost": without that name (a bare root
    with no /etc/hosts) it fails with "unable to connect to renderer", which says nothing of why."""
    try:
        socket.getaddrinfo("localhost", None)
    except OSError:
        raise BrowserError("this machine does not resolve \"localhost\", through which chromedriver"
                           " talks to the browser: add \"127.0.0.1 localhost\" to /etc/hosts")


class Browser:
    """One headless Chromium under chromedriver, with a fresh profile; files the pages download
    land in `downloads`. `scale` sets the device-pixel ratio of its screen."""

    def __init__(self, scale=None):
        _check_localhost()
        self.profile = tempfile.mkdtemp(prefix="rastelle-chromium-")
        self.downloads = os.path.join(self.profile, "downloads")
        os.makedirs(self.downloads)
        port = _free_port()
        self.base = "http://127.0.0.1:%d" % port
        self.log = open(os.path.join(self.profile, "chromedriver.log"), "wb")
        self.driver = subprocess.Popen([CHROMEDRIVER, "--port=%d" % port],
                                       stdout=self.log, stderr=subprocess.STDOUT)
        self.session = None
        try:
            self._wait_ready()
            args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                    "--disable-background-networking", "--disable-component-update",
                    "--disable-sync", "--user-data-dir=" + os.path.join(self.profile, "user"),
                    "--window-size=1400,1100"]
            if scale is not None:
                args.append("--force-device-scale-factor=%g" % scale)
            if os.geteuid() == 0:
                args.append("--no-sandbox")
            prefs = {"download.default_directory": self.downloads,
                     "download.prompt_for_download": False,
                     "profile.default_content_setting_values.automatic_downloads": 1}
            answer = self._request("POST", "/session", {"capabilities": {"alwaysMatch": {
                "browserName": "chrome", "goog:chromeOptions": {"binary": CHROMIUM, "args": args, "prefs": prefs},
                "goog:loggingPrefs": {"browser": "ALL"},
                "timeouts": {"script": 30000, "pageLoad": 30000}}}})
            self.session = answer["sessionId"]
        except BaseException:
            self.quit()
            raise

    def _wait_ready(self, timeout=30):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.driver.poll() is not None:
                raise BrowserError("chromedriver ended at start")
            try:
                if self._request("GET", "/status", timeout=2).get("ready"):
                    return
            except (OSError, BrowserError):
                pass
            time.sleep(0.1)
        raise BrowserError("chromedriver is not ready after %d s" % timeout)

    def _request(self, method, path, body=None, timeout=STEP_TIMEOUT):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=timeout) as response:
                answer = json.loads(response.read() or b"{}")
        except urllib.error.HTTPError as error:
            try:
                value = json.loads(error.read() or b"{}").get("value") or {}
            except ValueError:
                value = {}
            raise BrowserError("%s %s: %s" % (method, path, value.get("message", error)))
        return answer.get("value")

    def _session(self, method, path, body=None, timeout=STEP_TIMEOUT):
        return self._request(method, "/session/%s%s" % (self.session, path), body, timeout)

    def quit(self):
        try:
            if self.session is not None:
                self._request("DELETE", "/session/" + self.session, timeout=15)
        except (OSError, BrowserError):
            pass
        self.session = None
        if self.driver.poll() is None:
            self.driver.terminate()
            try:
                self.driver.wait(10)
            except subprocess.TimeoutExpired:
                self.driver.kill()
                self.driver.wait()
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    # The steps the tests take.
    def load(self, url):
        self._session("POST", "/url", {"url": url})

    def run(self, script, *args):
        """Runs JavaScript in the page and returns its value."""
        return self._session("POST", "/execute/sync", {"script": script, "args": list(args)})

    def wait_for(self, script, timeout, *args, what=None):
        """Waits until `script` returns a true value; returns it. BrowserError on time-out."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.run(script, *args)
            if value:
                return value
            if time.monotonic() > deadline:
                raise BrowserError("timed out after %g s waiting for %s" %
                                   (timeout, what or script))
            time.sleep(0.05)

    def exit_status(self, timeout):
        value = self.wait_for("return document.documentElement.dataset.rastelleExit || null",
                              timeout, what="the program's end")
        return int(value)

    def canvas(self, number, timeout=20):
        """The element of window `number`'s canvas, once it is in the page."""
        selector = 'canvas[data-rastelle-window="%d"]' % number
        self.wait_for("return document.querySelector(arguments[0]) !== null", timeout, selector,
                      what="window %d's canvas" % number)
        return self._session("POST", "/element", {"using": "css selector", "value": selector})

    def send_keys(self, element, text):
        """Types into the element (focusing it): characters, and KEYS values for other keys."""
        self._session("POST", "/element/%s/value" % element[ELEMENT], {"text": text})

    def element(self, selector, timeout=20):
        """The element that the CSS selector finds, once it is in the page."""
        self.wait_for("return document.querySelector(arguments[0]) !== null", timeout, selector,
                      what=selector)
        return self._session("POST", "/element", {"using": "css selector", "value": selector})

    def download(self, name, timeout=20):
        """The bytes of the file the page downloaded under `name`, once complete."""
        path = os.path.join(self.downloads, name)
        deadline = time.monotonic() + timeout
        while not os.path.exists(path):
            if time.monotonic() > deadline:
                raise BrowserError("no download %s after %d s (there are %s)" %
                                   (name, timeout, sorted(os.listdir(self.downloads))))
            time.sleep(0.05)
        with open(path, "rb") as f:
            return f.read()

    def devtools(self, command, params):
        """Runs a DevTools protocol command (Emulation.setEmulatedMedia, ...)."""
        return self._session("POST", "/goog/cdp/execute", {"cmd": command, "params": params})

    def click_at(self, element, x, y, button=0, double=False):
        """Presses and releases a mouse button at CSS pixel (x, y) of an element (a canvas shown
        at scale 1: its pixel)."""
        box = self.run("const r = arguments[0].getBoundingClientRect();"
                       "return [r.left, r.top];", element)
        self.click_viewport(int(round(box[0])) + x, int(round(box[1])) + y, button, double)

    def click_viewport(self, px, py, button=0, double=False):
        """Presses and releases a mouse button at CSS pixel (px, py) of the page's viewport."""
        steps = [{"type": "pointerMove", "duration": 0, "x": px, "y": py, "origin": "viewport"}]
        for _ in range(2 if double else 1):
            steps += [{"type": "pointerDown", "button": button},
                      {"type": "pointerUp", "button": button}]
        self._session("POST", "/actions", {"actions": [
            {"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
             "actions": steps}]})
        self._session("DELETE", "/actions")

    def hold_key(self, key, milliseconds):
        """Holds a key down for that long, then lets it go (to the element with the focus)."""
        self._session("POST", "/actions", {"actions": [
            {"type": "key", "id": "keyboard", "actions": [
                {"type": "keyDown", "value": key}, {"type": "pause", "duration": milliseconds},
                {"type": "keyUp", "value": key}]}]})
        self._session("DELETE", "/actions")

    def wheel_at(self, element, x, y, delta_y):
        """Turns the wheel over pixel (x, y) of a canvas: delta_y pixels, negative away from the
        user."""
        box = self.run("const r = arguments[0].getBoundingClientRect();"
                       "return [r.left, r.top];", element)
        px, py = int(round(box[0])) + x, int(round(box[1])) + y
        self._session("POST", "/actions", {"actions": [
            {"type": "wheel", "id": "wheel", "actions": [
                {"type": "scroll", "x": px, "y": py, "deltaX": 0, "deltaY": delta_y,
                 "origin": "viewport", "duration": 0}]}]})

    def pixels(self, number):
        """Window `number`'s canvas as (width, height, RGBA bytes)."""
        answer = self.run(
            "const c = document.querySelector('canvas[data-rastelle-window=\"' + arguments[0] +"
            " '\"]'); if (!c) return null;"
            "const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;"
            "let s = ''; for (let i = 0; i < d.length; i += 8192)"
            " s += String.fromCharCode.apply(null, d.subarray(i, i + 8192));"
            "return [c.width, c.height, btoa(s)];", number)
        if answer is None:
            raise BrowserError("no canvas for window %d" % number)
        return answer[0], answer[1], base64.b64decode(answer[2])

    def screenshot(self, path):
        """Writes a PNG picture of the browser's window to `path`."""
        with open(path, "wb") as f:
            f.write(base64.b64decode(self._session("GET", "/screenshot")))

    def browser_log(self):
        """The browser console's messages since the last call (errors of the page included)."""
        entries = self._session("POST", "/se/log", {"type": "browser"}) or []
        return [entry.get("message", "") for entry in entries]

    def console_text(self):
        return self.run("const e = document.getElementById('rastelle-console');"
                        "return e ? e.textContent : '';")
