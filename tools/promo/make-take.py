#!/usr/bin/env python3
"""Writes assets/Data/Promo/PromoTake.json: a pointer recording (docs/recordings.md) of a play of
the Promo scene's board, which the scene plays in a headless render given no input script:

    hayfield --headless --scene Promo --size 1080x1920 --frames 600 --video promo.mp4

The back mover bumps into the middle one first, then the others drive out one by one and the back
one follows. Tap points are where the crash camera shows the movers at 1080x1920; once a drive has
zoomed the camera in (to 20 degrees) the later taps are placed in the zoomed view."""
import json, math, os

W, H, FPS = 1080, 1920, 60
ZOOM = math.tan(math.radians(44 / 2)) / math.tan(math.radians(20 / 2))

def zoomed(p):
    return (W / 2 + (p[0] - W / 2) * ZOOM, H / 2 + (p[1] - H / 2) * ZOOM)

A, B, C, D = (473, 1128), (608, 1095), (749, 1059), (490, 913)
# (time of the press, screen point); each press is held for 0.12 s.
taps = [(1.0, D), (2.0, A), (4.6, zoomed(B)), (6.9, zoomed(C)), (9.0, zoomed(D))]
rest, hold, glide = (540, 760), 0.12, 0.5

def pointer(t):
    prev_t, prev_p = 0.0, rest
    for at, p in taps:
        start = at - glide
        if t < start:
            return prev_p
        if t < at:
            k = (t - start) / glide
            k = k * k * (3 - 2 * k)  # ease in and out, as a hand moves
            return (prev_p[0] + (p[0] - prev_p[0]) * k, prev_p[1] + (p[1] - prev_p[1]) * k)
        prev_t, prev_p = at, p
    return prev_p

clicks, moves = [], []
for f in range(int(10.5 * FPS)):
    t = round(f / FPS, 6)
    x, y = pointer(t)
    down = any(at <= t < at + hold for at, _ in taps)
    clicks.append({"Time": t, "IsLeftDown": down})
    moves.append({"Time": t, "Viewport": {"x": round(x / W, 5), "y": round(y / H, 5)},
                  "FixedPosition": {"x": round((x - W / 2) / H + 0.5, 5), "y": round(y / H, 5)}})

out = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "Data", "Promo", "PromoTake.json")
os.makedirs(os.path.dirname(out), exist_ok=True)
with open(out, "w") as fh:
    json.dump({"ClickRecords": clicks, "MoveRecords": moves}, fh, separators=(",", ":"))
    fh.write("\n")
