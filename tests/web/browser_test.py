#!/usr/bin/env python3
"""Plays the browser build in headless Chromium, as a player on a phone would.

    browser_test.py WEB_DIR [--shots DIR]

Serves WEB_DIR (index.html, hayfield.js/.wasm/.data) on 127.0.0.1 and drives Chromium over its
debugging pipe with nothing but the standard library: the page must start without console
errors, a touch on level 1's mower must clear the board (read from the game's trace, which the
page exposes) and load level 2, the stored level must survive a reload of the page, and the
canvas must show the board. Prints one line per check and "N passed, N failed" at the end.
"""
import argparse
import functools
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

VIEW_W, VIEW_H = 540, 960


class Browser:
    """Chromium with --remote-debugging-pipe: JSON messages ended by NUL on fds 3 (in) and 4 (out)."""

    def __init__(self, user_dir):
        exe = os.environ.get("CHROMIUM") or shutil.which("chromium") or shutil.which("chromium-browser")
        if not exe:
            raise RuntimeError("no chromium on PATH (set CHROMIUM)")
        to_chrome_r, self._to_chrome = os.pipe()
        self._from_chrome, from_chrome_w = os.pipe()
        args = [exe, "--headless=new", "--remote-debugging-pipe", "--user-data-dir=" + user_dir,
                "--no-first-run", "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--disable-quic", "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
                "--autoplay-policy=no-user-gesture-required", f"--window-size={VIEW_W},{VIEW_H}", "about:blank"]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # Chromium refuses to start as root without it

        def wire():
            os.dup2(to_chrome_r, 3)
            os.dup2(from_chrome_w, 4)

        self._proc = subprocess.Popen(args, pass_fds=(3, 4), preexec_fn=wire,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_chrome_r)
        os.close(from_chrome_w)
        self._buf = b""
        self._next = 0
        self.events = []
        self.session = None

    def close(self):
        try:
            self.call("Browser.close", session=False)
        except Exception:
            pass
        try:
            self._proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self._proc.kill()

    def _read(self):
        while b"\0" not in self._buf:
            chunk = os.read(self._from_chrome, 1 << 16)
            if not chunk:
                raise RuntimeError("chromium closed its debugging pipe")
            self._buf += chunk
        msg, self._buf = self._buf.split(b"\0", 1)
        return json.loads(msg)

    def call(self, method, params=None, session=True):
        self._next += 1
        msg = {"id": self._next, "method": method, "params": params or {}}
        if session and self.session:
            msg["sessionId"] = self.session
        os.write(self._to_chrome, json.dumps(msg).encode() + b"\0")
        while True:
            m = self._read()
            if m.get("id") == self._next:
                if "error" in m:
                    raise RuntimeError(f"{method}: {m['error']}")
                return m.get("result", {})
            self.events.append(m)

    def attach_page(self):
        targets = self.call("Target.getTargets", session=False)["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.session = self.call("Target.attachToTarget", {"targetId": page["targetId"], "flatten": True},
                                 session=False)["sessionId"]
        self.call("Page.enable")
        self.call("Runtime.enable")
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": VIEW_W, "height": VIEW_H, "deviceScaleFactor": 1, "mobile": True})
        self.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def eval(self, expr):
        r = self.call("Runtime.evaluate", {"expression": expr, "returnByValue": True})
        if "exceptionDetails" in r:
            raise RuntimeError(f"{expr}: {r['exceptionDetails'].get('text')}")
        return r["result"].get("value")

    def console_errors(self):
        out = []
        for e in self.events:
            m, p = e.get("method"), e.get("params", {})
            if m == "Runtime.exceptionThrown":
                out.append(p["exceptionDetails"].get("text", "exception"))
            elif m == "Runtime.consoleAPICalled" and p.get("type") == "error":
                out.append(" ".join(str(a.get("value", a.get("description", ""))) for a in p.get("args", [])))
        return out

    def touch(self, x, y):
        pt = [{"x": x, "y": y, "id": 1}]
        self.call("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": pt})
        time.sleep(0.1)
        self.call("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})


def trace(browser):
    text = browser.eval("typeof hayfieldTrace === 'function' ? hayfieldTrace() : ''") or ""
    return [json.loads(line) for line in text.splitlines() if line.strip()]


def wait_for(browser, pred, seconds):
    end = time.time() + seconds
    while time.time() < end:
        events = trace(browser)
        if pred(events):
            return events
        time.sleep(0.25)
    return None


def levels_built(events):
    return [e.get("file", "") for e in events if e.get("event") == "LevelBuilt"]


# Share of the canvas's pixels that are grass-green and how many distinct colours it shows: a
# board on screen is mostly green with many shades; a blank or failed canvas is one colour.
CANVAS_STATS = """(() => {
  const src = document.getElementById('canvas');
  const c = document.createElement('canvas'); c.width = 135; c.height = 240;
  const g = c.getContext('2d'); g.drawImage(src, 0, 0, c.width, c.height);
  const d = g.getImageData(0, 0, c.width, c.height).data;
  let green = 0; const colours = new Set();
  for (let i = 0; i < d.length; i += 4) {
    const r = d[i], gg = d[i + 1], b = d[i + 2];
    if (gg > r + 20 && gg > b + 20) green++;
    colours.add((r >> 3) << 10 | (gg >> 3) << 5 | (b >> 3));
  }
  return {green: green / (d.length / 4), colours: colours.size, width: src.width, height: src.height};
})()"""


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("web_dir")
    ap.add_argument("--shots", help="folder for the screenshots taken on the way")
    opts = ap.parse_args()

    class Quiet(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

    handler = functools.partial(Quiet, directory=opts.web_dir)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{server.server_address[1]}/index.html?trace=1"

    results = []

    def check(name, ok, detail=""):
        results.append(ok)
        print(f"{'ok  ' if ok else 'FAIL'} {name}{': ' + detail if detail else ''}", flush=True)

    def shot(browser, name):
        if not opts.shots:
            return
        import base64
        os.makedirs(opts.shots, exist_ok=True)
        data = browser.call("Page.captureScreenshot", {"format": "png"})["data"]
        with open(os.path.join(opts.shots, name), "wb") as f:
            f.write(base64.b64decode(data))

    user_dir = tempfile.mkdtemp(prefix="hf-chromium-")
    browser = Browser(user_dir)
    try:
        browser.attach_page()
        browser.call("Page.navigate", {"url": url})
        started = wait_for(browser, lambda ev: levels_built(ev), 60)
        check("the page starts and builds a board", bool(started), levels_built(started or [])[:1] and levels_built(started)[0])
        if not started:
            return 1
        first = levels_built(started)[0]
        # A player waits for the board camera to settle, then puts a finger on the mower.
        where, last = None, None
        for _ in range(40):
            time.sleep(0.25)
            p = browser.eval("typeof hayfieldMoverOnPage === 'function' ? hayfieldMoverOnPage('A') : null")
            if p and last and abs(p["x"] - last["x"]) < 0.5 and abs(p["y"] - last["y"]) < 0.5:
                where = p
                break
            last = p
        check("the page says where the mower is", bool(where), where and f"({where['x']:.0f}, {where['y']:.0f})")
        if not where:
            return 1
        stats = browser.eval(CANVAS_STATS)
        check("the canvas shows a board", stats["green"] > 0.3 and stats["colours"] > 200,
              f"{stats['green']:.0%} green, {stats['colours']} colours, {stats['width']}x{stats['height']}")
        shot(browser, "web-level1.png")

        before = len(trace(browser))
        browser.touch(where["x"], where["y"])
        moved = wait_for(browser, lambda ev: any(e.get("event") == "OnMove" for e in ev), 10)
        check("a touch on the mower drives it", bool(moved))
        sounds = [e.get("clip", e.get("name", "?")) for e in (moved or [])[before:] if e.get("event") == "audio.play"]
        unreadable = [e.get("message", "") for e in trace(browser)
                      if e.get("event") == "Log" and "audio clip" in e.get("message", "")]
        check("sounds play after the first touch", bool(sounds) and not unreadable,
              f"{len(sounds)} started" + (f"; {unreadable[0]}" if unreadable else ""))
        time.sleep(0.6)
        shot(browser, "web-mown.png")
        cleared = wait_for(browser, lambda ev: any(e.get("event") == "OnClearMessage" for e in ev)
                           and len(levels_built(ev)) >= 2, 30)
        built = levels_built(cleared or trace(browser))
        check("the board clears and the next one loads", bool(cleared), " -> ".join(b.split("/")[-1] for b in built))
        time.sleep(1.5)
        shot(browser, "web-level2.png")
        stored = browser.eval("JSON.stringify(Object.fromEntries(Object.keys(localStorage)"
                              ".filter(k => k.startsWith('hayfield/')).map(k => [k, localStorage.getItem(k)])))")
        next_board = built[1] if len(built) > 1 else None

        browser.events.clear()
        browser.call("Page.reload")
        again = wait_for(browser, lambda ev: levels_built(ev), 60)
        after = levels_built(again or [])
        check("the stored level survives a reload", bool(again) and after[0] == next_board and after[0] != first,
              f"after the reload: {after[:1]}, stored: {stored}")
        errors = browser.console_errors()
        check("no console errors", not errors, "; ".join(errors[:3]))
    finally:
        browser.close()
        server.shutdown()
        shutil.rmtree(user_dir, ignore_errors=True)
    passed = sum(results)
    print(f"{passed} passed, {len(results) - passed} failed")
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
