#!/usr/bin/env python3
"""The game's own start: from launching `hayfield` to its first finished frame, in a fresh data
folder each run (so no program binaries are cached), with the driver's shader cache off, empty or
warm. The game reports the frame as the `FirstFrame` trace event; its "clock" is the steady clock,
the same as time.monotonic() here.

  bench/game-start.py [--build build] [--runs 5] [--window] [--two-cores] [-- extra hayfield flags]

--window runs it in a window on an Xvfb server of its own (display :97); --two-cores puts the
renderer on two threads pinned to two cores (LP_NUM_THREADS=2 taskset -c 0,1)."""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import tempfile
import time


def first_frame(cmd, env, trace):
    t0 = time.monotonic()
    subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    with open(trace) as f:
        for line in f:
            ev = json.loads(line)
            if ev.get("event") == "FirstFrame":
                return (ev["clock"] - t0) * 1e3, ev["ms"]
    return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--window", action="store_true")
    ap.add_argument("--two-cores", action="store_true")
    ap.add_argument("extra", nargs="*")
    a = ap.parse_args()
    exe = os.path.abspath(os.path.join(a.build, "bin", "hayfield"))
    xvfb = None
    if a.window:
        # One X server for every run, so its own start is not counted.
        os.environ["DISPLAY"] = ":97"
        xvfb = subprocess.Popen(["Xvfb", ":97", "-screen", "0", "1080x1920x24"], stderr=subprocess.DEVNULL)
        time.sleep(1.0)
    for cache in ("off", "empty", "warm"):
        launch, engine = [], []
        warm_dir = tempfile.mkdtemp(prefix="hf-mesa-warm-")
        for run in range(a.runs + (1 if cache == "warm" else 0)):
            work = tempfile.mkdtemp(prefix="hf-start-")
            env = dict(os.environ)
            if cache == "off":
                env["MESA_SHADER_CACHE_DISABLE"] = "true"
            else:
                env.pop("MESA_SHADER_CACHE_DISABLE", None)
                env["MESA_SHADER_CACHE_DIR"] = warm_dir if cache == "warm" else os.path.join(work, "mesa")
            trace = os.path.join(work, "trace.jsonl")
            cmd = [exe, "--frames", "2", "--data-dir", os.path.join(work, "data"), "--trace", trace] + a.extra
            if not a.window:
                # Headless renders only for a picture; taken after the timed frame.
                cmd[1:1] = ["--headless", "--screenshot", os.path.join(work, "shot.png"), "--screenshot-frame", "2"]
            if a.two_cores:
                env["LP_NUM_THREADS"] = "2"
                cmd = ["taskset", "-c", "0,1"] + cmd
            r = first_frame(cmd, env, trace)
            shutil.rmtree(work, ignore_errors=True)
            if r is None:
                print(f"{cache}: no FirstFrame event (did the game start?)")
                break
            if cache == "warm" and run == 0:
                continue  # the run that fills the driver's cache
            launch.append(r[0])
            engine.append(r[1])
        shutil.rmtree(warm_dir, ignore_errors=True)
        if launch:
            print(f"driver cache {cache:5}: launch to first frame {statistics.median(launch):6.0f} ms "
                  f"(engine loaded to first frame {statistics.median(engine):6.0f} ms), median of {len(launch)}")
    if xvfb:
        xvfb.terminate()


if __name__ == "__main__":
    main()
