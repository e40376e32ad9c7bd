#!/usr/bin/env python3
"""Looks at and plays the game window through real X input (ImageMagick's
import for captures, xdotool for the mouse).

Usage: play_window.py WINDOW COMMAND [ARGS]
The pointer commands act on what the game has seen, not on time: every
pointer move waits for a frame that draws the sight where the pointer went,
and after every press or release the sight steps aside and back until two
frames show it (the second was drawn after the game had read the button),
so the pointer leaves a place only once the game knows the button is up.
Each prints 1, or 0 when the game showed nothing of it within 30 s.
  point X Y     the pointer to window point (X, Y)
  press X Y     the pointer to (X, Y), then the button down there
  release X Y   the button up, the pointer at (X, Y)
  tap X Y       press and release at (X, Y)
  settle X Y    two frames drawn from now on, the pointer left at (X, Y)
  sight-in PNG X Y  1 when the screenshot file shows the sight at (X, Y)
  shoot N       fires N shots: at a target (found by the red bullseye painted
                on each, with the game held from the look to the press) when
                one shows within a moment, else at an empty spot of the
                field; prints the shots fired and how many were aimed at a
                target
  drain N       fires up to N shots until the game-over banner shows: at a
                target when one shows, as shoot does, else at the bottom
                bar, where no target ever is; prints the shots fired and 1
                when the banner shows
  is SCREEN     prints 1 while SCREEN shows, else 0; SCREEN is one of
                logo (the window no longer dark: a mean brightness
                of at least 5 %), menu (its buttons in place), difficulty, field (the play
                field's wooden strips: get-ready, play, game over), gameover
                (its banner), play (the field with the bottom bar's menu
                button, which the get-ready banner's screen lacks), paused
                (the pause picture),
                statistics, name, options, help (a page before the
                credits), credits, halloffame
  prizes FILE   checks the prizes page against a prize file (60 bytes, or
                missing): owned prizes in colour, the others dark, the
                introduction only while nothing is owned; prints one line per
                finding and "bad" on a mismatch
  switches      prints the options screen's sound, music and effects switches
                as three digits, 1 for a lit switch and 0 for a faded one
  hof [PNG]     reads the hall of fame from the window (or from a screenshot
                file): prints "none" when it does not show, else
                "STATE VIEW NAMES WIDTH SECOND LIST": STATE rows, message or
                waiting; VIEW local or online; NAMES ten digits, 1 where the
                row in view shows a name; WIDTH the span in pixels of the text
                at the message line, SECOND 1 when a second line shows below,
                LIST the list named at full light (0 EASY to 3 TIMETRIAL, -1)
WINDOW may be "-" for the commands that read a file.
"""
import contextlib
import math
import os
import signal
import subprocess
import sys
import time

# The three rows of the field, below the awning's red stripes.
BANDS = [(60, 172), (182, 302), (312, 432)]
STEP = 2  # pixels between samples
GAP = 8  # samples this close belong to one marking
PARK = (316, 470)  # the pointer rests on the bottom bar between shots
DRAIN = (300, 455)  # a shot that hits nothing: the bottom bar, off its button
SPARE = (160, 120)  # a shot with no target in sight


def capture(window, seconds=30):
    """The window's picture, or None when the X server gives none within
    the time (no look may hold the run, nor a held game, for ever)."""
    try:
        data = subprocess.run(["import", "-window", window, "-depth", "8", "ppm:-"],
                              capture_output=True, timeout=seconds).stdout
    except subprocess.TimeoutExpired:
        return None
    return parse_ppm(data)


def parse_ppm(data):
    # Header: "P6", width, height, maxval, each ended by one whitespace byte.
    fields, pos = [], 0
    while len(fields) < 4 and pos < len(data):
        while pos < len(data) and data[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while end < len(data) and not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end + 1
    if len(fields) < 4 or fields[0] != b"P6":
        return None
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos:]
    if len(pixels) < width * height * 3:
        return None
    return width, height, pixels


def is_red(px, i):
    # The bullseye red is about (232, 52, 60); the desert rocks are browner.
    return px[i] > 200 and px[i + 1] < 80 and px[i + 2] < 100


def markings(shot):
    """Centres of the red markings, per band: a list of (x, y)."""
    width, _, px = shot
    found = []
    for top, bottom in BANDS:
        points = []
        for y in range(top, bottom, STEP):
            row = y * width * 3
            for x in range(2, width - 2, STEP):
                if is_red(px, row + x * 3):
                    points.append((x, y))
        clusters = []
        for p in points:
            for c in clusters:
                if abs(c[-1][0] - p[0]) <= GAP * 3 and abs(c[-1][1] - p[1]) <= GAP * 3:
                    c.append(p)
                    break
            else:
                clusters.append([p])
        for c in clusters:
            if len(c) >= 3:
                found.append((sum(p[0] for p in c) / len(c), sum(p[1] for p in c) / len(c)))
    return found


def xdo(*args):
    """An xdotool command; one that the X server leaves unanswered for 30 s
    is given up, as a look is."""
    try:
        subprocess.run(["xdotool"] + list(args), capture_output=True, timeout=30)
    except subprocess.TimeoutExpired:
        pass


# The sight: two red rings around the pointer, of these radii (a pair of
# radii each, to allow for rounding), over whatever lies below.
SIGHT_RINGS = ((6.5, 7.0), (13.0, 13.5))
SIGHT_RAYS = 32
NUDGE = 6  # pixels the pointer steps aside to show a new frame
SEEN_TIMEOUT = 30.0  # a download holds the window up to 10 s


def red(r, g, b):
    return r > 150 and g < 90 and b < 90


def sight_at(shot, x, y):
    """Whether the sight is drawn centred on window point (x, y): both its
    rings red along most rays that stay in the window."""
    width, height, _ = shot
    cx, cy = x - 0.5, y - 0.5
    for radii in SIGHT_RINGS:
        seen = rays = 0
        for a in range(SIGHT_RAYS):
            t = a * 2 * math.pi / SIGHT_RAYS
            points = [(int(round(cx + r * math.cos(t))), int(round(cy + r * math.sin(t))))
                      for r in radii]
            if any(not (0 <= px < width and 0 <= py < height) for px, py in points):
                continue
            rays += 1
            seen += any(red(*pixel(shot, px, py)) for px, py in points)
        if rays < SIGHT_RAYS // 4 or seen < 0.75 * rays:
            return False
    return True


# Called with every capture that the pointer commands take, when set: a
# passing picture (the game-over banner) is seen however long they wait.
watch = None


def show_pointer(window, x, y):
    """The pointer to (x, y); True once a frame draws the sight there."""
    xdo("mousemove", "--window", window, str(x), str(y))
    deadline = time.time() + SEEN_TIMEOUT
    while time.time() < deadline:
        shot = capture(window)
        if shot and watch:
            watch(shot)
        if shot and sight_at(shot, x, y):
            return True
        time.sleep(0.01)
    return False


def frames_after(window, x, y):
    """Two frames drawn from now on: the sight stepped aside is seen, then
    back at (x, y). The game may read the pointer fresher than the button,
    but the second frame came after it read every button change made
    before the first step."""
    side = x + NUDGE if x + NUDGE < 316 else x - NUDGE
    return show_pointer(window, side, y) and show_pointer(window, x, y)


def press(window, x, y):
    if not show_pointer(window, x, y):
        return False
    xdo("mousedown", "1")
    return frames_after(window, x, y)


def release(window, x, y):
    xdo("mouseup", "1")
    return frames_after(window, x, y)


def game_process():
    """The process id of the game that runs in this Wine prefix (WINEPREFIX),
    or None: Wine shows the program's Windows path as its first argument."""
    mark = b"WINEPREFIX=" + os.environ.get("WINEPREFIX", "").encode()
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/cmdline", "rb") as f:
                if not f.read().split(b"\0")[0].lower().endswith(b"quellwick.exe"):
                    continue
            with open(f"/proc/{name}/environ", "rb") as f:
                if mark in f.read().split(b"\0"):
                    return int(name)
        except OSError:
            continue
    return None


@contextlib.contextmanager
def held(pid):
    """The game stopped while the block runs: the window shows its last
    frame, and what the block does with the pointer and the button the game
    finds when it goes on. A look, a move and a press take longer than a
    frame on a busy machine, where a moving target would have gone on
    meanwhile; held, it is where the look saw it, give or take the frame or
    two that the game draws before it reads the button."""
    if pid:
        os.kill(pid, signal.SIGSTOP)
    try:
        yield
    finally:
        if pid:
            os.kill(pid, signal.SIGCONT)


def target_in(shot):
    """The bullseye to shoot at in a capture, or None: of those in the
    field, the one nearest its middle, the last to leave."""
    found = [p for p in markings(shot) if 6 < p[0] < 314] if shot else []
    return min(found, key=lambda p: abs(p[0] - 160), default=None)


def fire_at_target(window, game):
    """A shot at a bullseye the window shows, with the game held from the
    look to the press; False, with nothing fired, when none shows."""
    with held(game):
        target = target_in(capture(window, 10))
        if target:
            x, y = (int(round(c)) for c in target)
            xdo("mousemove", "--window", window, str(x), str(y), "mousedown", "1")
    if not target:
        return False
    frames_after(window, x, y)
    release(window, x, y)
    show_pointer(window, *PARK)
    return True


def fire(window, x, y):
    """A shot at (x, y): the pointer goes there and the button down at once,
    and the pointer leaves only once the game has seen the button down and
    up there."""
    xdo("mousemove", "--window", window, str(x), str(y), "mousedown", "1")
    frames_after(window, x, y)
    release(window, x, y)
    show_pointer(window, *PARK)


def shoot(window, shots):
    """Fires the shots, each at a target when one shows within a moment,
    else at an empty spot of the field; prints the shots and those aimed."""
    game = game_process()
    if not game:
        print("the game's process was not found: aiming at a running game", file=sys.stderr)
    aimed = 0
    # The sight, red too, is no target: it waits off the field.
    show_pointer(window, *PARK)
    for _ in range(shots):
        deadline = time.time() + 1.5
        while True:
            if fire_at_target(window, game):
                aimed += 1
                break
            if time.time() > deadline:
                fire(window, *SPARE)
                break
            time.sleep(0.05)
    print(shots, aimed)


def drain(window, most):
    """Shots until the game-over banner shows, at most that many: at a
    target when one shows (a target left alone costs points when it
    leaves, and a busy machine draws many frames while the shots are
    made), else at the bottom bar; prints the shots and 1 when the banner
    showed. The banner
    shows for some 160 frames, which on a busy machine can pass while a shot
    waits to be seen: every capture taken meanwhile is looked at too, and
    no shot follows once neither the field nor its bar shows (the
    statistics take a press)."""
    global watch
    over = False

    def look_for_banner(shot):
        nonlocal over
        over = over or game_over(shot)

    watch = look_for_banner
    game = game_process()
    fired = 0
    while True:
        shot = capture(window)
        if shot:
            look_for_banner(shot)
        if over or fired >= most or not (shot and field_or_bar(shot)):
            break
        if not fire_at_target(window, game):
            press(window, *DRAIN)
            release(window, *DRAIN)
        fired += 1
    watch = None
    print(fired, 1 if over else 0)


def field_or_bar(shot):
    """The play field or its bottom bar's menu button, of which a falling
    item may hide one but hardly both: the play and game-over screens."""
    return plank_count(shot) >= 3 or count_in(shot, (135, 185, 452, 476), orange) > 40


def plank_count(shot):
    """Samples of the wooden strip below the field's top row."""
    width, _, px = shot
    plank = 0
    for x in (5, 100, 200, 300):
        i = (181 * width + x) * 3
        r, g, b = px[i], px[i + 1], px[i + 2]
        plank += 120 < r < 190 and 70 < g < 130 and 25 < b < 80
    return plank


def field_visible(window):
    shot = capture(window)
    return bool(shot) and plank_count(shot) >= 3


def pixel(shot, x, y):
    width, _, px = shot
    i = (y * width + x) * 3
    return px[i], px[i + 1], px[i + 2]


def logo_shown(window):
    shot = capture(window)
    return bool(shot) and sum(shot[2]) >= 0.05 * 255 * len(shot[2])


def menu_shown(window):
    shot = capture(window)
    if not shot:
        return False
    # The normal-game and help buttons are blue where the logo is dark.
    return all(pixel(shot, x, y)[2] > 140 and pixel(shot, x, y)[0] < 100
               for x, y in ((100, 195), (130, 450)))


def play_shown(window):
    """The play field with the orange menu button on its bottom bar."""
    shot = capture(window)
    return bool(shot) and plank_count(shot) >= 3 and \
        count_in(shot, (135, 185, 452, 476), orange) > 40


def white(r, g, b):
    return min(r, g, b) > 200


def paused(shot):
    """The pause picture: the dark panel over the whole window (no field
    strip, nothing white on the lower half) with "PAUSED" in white across
    its middle."""
    return plank_count(shot) == 0 and count_in(shot, (100, 220, 185, 212), white) > 30 and \
        count_in(shot, (0, 320, 260, 480), white) == 0


def paused_shown(window):
    shot = capture(window)
    return bool(shot) and paused(shot)


def game_over_shown(window):
    shot = capture(window)
    return bool(shot) and game_over(shot)


def game_over(shot):
    """The game-over banner's gold letters across the middle row."""
    gold = 0
    for y in range(224, 254, 2):
        for x in range(60, 260, 2):
            r, g, b = pixel(shot, x, y)
            gold += r > 200 and 120 < g < 220 and b < 110
    return gold > 60


# Prize pictures by counter index: cell size, drawn top-left and zoom (the
# zoom is about the cell's centre).
TILES = {
    3: (89, 92, 16, 57, 0.9), 9: (84, 89, 18, 153, 0.9), 8: (94, 86, 220, 153, 0.92),
    14: (94, 104, 113, 180, 1.0), 11: (57, 163, 28, 312, 0.9), 12: (54, 54, 27, 257, 1.0),
    13: (54, 54, 239, 257, 1.0), 10: (137, 83, 90, 360, 0.73), 2: (88, 92, 219, 57, 0.9),
    1: (89, 102, 116, 69, 0.9), 0: (62, 133, 229, 341, 0.9), 4: (53, 100, 91, 277, 0.5),
    5: (53, 100, 121, 277, 0.5), 6: (53, 100, 151, 277, 0.5), 7: (53, 100, 181, 277, 0.5),
}


def colourful(shot, tile, text_shown):
    """Share of lit pixels in the middle of a drawn picture. Owned prizes are
    drawn in full light, the others as dark shapes. Some prizes are black and
    white (the cow), so brightness alone tells them apart; only while the
    white introduction text lies over the tiles must a pixel also be strongly
    coloured to count."""
    w, h, x, y, zoom = tile
    cx, cy = x + w / 2, y + h / 2
    hw, hh = w * zoom * 0.3, h * zoom * 0.3
    total = lit = 0
    for py in range(int(cy - hh), int(cy + hh)):
        for px_ in range(int(cx - hw), int(cx + hw)):
            r, g, b = pixel(shot, px_, py)
            total += 1
            bright = max(r, g, b) > 150
            lit += bright and (not text_shown or max(r, g, b) - min(r, g, b) > 60)
    return lit / max(total, 1)


def check_prizes(window, path):
    counts = [0] * 15
    try:
        with open(path, "rb") as f:
            data = f.read()
        if len(data) == 60:
            counts = [int.from_bytes(data[i * 4:i * 4 + 4], "little", signed=True) for i in range(15)]
    except OSError:
        pass
    shot = capture(window)
    bad = False
    text_shown = not any(c >= 1 for c in counts)
    for index, tile in sorted(TILES.items()):
        share = colourful(shot, tile, text_shown)
        owned = counts[index] >= 1
        ok = share > 0.2 if owned else share < 0.05
        bad |= not ok
        print(("ok" if ok else "bad"), "prize", index, "owned" if owned else "not owned",
              "colour share %.2f" % share)
    # The introduction's first line, white text at y 150.
    white = sum(1 for x in range(40, 280) for y in range(146, 158)
                if min(pixel(shot, x, y)) > 200)
    intro_expected = not any(c >= 1 for c in counts)
    ok = (white > 40) == intro_expected
    bad |= not ok
    print(("ok" if ok else "bad"), "introduction", "shown" if white > 40 else "hidden",
          "(%d white pixels)" % white)
    if bad:
        print("bad")


def load_png(path):
    data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], capture_output=True).stdout
    return parse_ppm(data)


def lit(shot, x0, x1, y0, y1):
    """White text pixels in a box."""
    return sum(1 for y in range(y0, y1) for x in range(x0, x1) if min(pixel(shot, x, y)) > 200)


def count(shot, box, test):
    x0, x1, y0, y1 = box
    return sum(1 for y in range(y0, y1, 2) for x in range(x0, x1, 2) if test(*pixel(shot, x, y)))


def hall_of_fame(shot):
    # The green Submit and the orange menu button on the bottom bar; the
    # rows' numbers right-aligned at x 28, one every 27 pixels from y 147.
    green = count(shot, (25, 95, 445, 468), lambda r, g, b: g > r + 40 and g > b + 40)
    orange = count(shot, (135, 185, 445, 468), lambda r, g, b: r > 180 and 90 < g < 180 and b < 100)
    if orange < 40:
        return "none"
    heading = lit(shot, 60, 260, 64, 80)
    lines = lit(shot, 20, 300, 84, 110)
    band = [x for x in range(0, 320) for y in range(235, 249) if min(pixel(shot, x, y)) > 200]
    width = max(band) - min(band) + 1 if band else 0
    second = int(lit(shot, 20, 300, 254, 266) > 40)
    ranks = lit(shot, 8, 29, 147, 400)
    names = "".join("1" if lit(shot, 35, 200, 147 + 27 * k, 162 + 27 * k) > 30 else "0"
                    for k in range(10))
    if lines < 40 and ranks == 0:
        state = "waiting"
    elif ranks < 40:
        state = "message"
    else:
        state = "rows"
    view = "online" if heading > 150 else "local"
    if state == "waiting":
        view = "-"  # the waiting picture has no heading to tell the view by
    # The list in view is named at full light, the others dimmed.
    y = 88 if view == "online" else 95
    named = [lit(shot, x0, x1, y, y + 14) for x0, x1 in ((24, 72), (77, 152), (160, 208), (220, 300))]
    shown = max(range(4), key=lambda i: named[i]) if max(named) > 30 else -1
    return "%s %s %s %d %d %d" % (state, view, names, width, second, shown)


def hall_of_fame_shown(window):
    shot = capture(window)
    return bool(shot) and hall_of_fame(shot) != "none"


def colour_at(window, points, test):
    shot = capture(window)
    return bool(shot) and all(test(*pixel(shot, x, y)) for x, y in points)


def blue(r, g, b):
    return b > 150 and r < 90 and g < 100


def orange(r, g, b):
    return r > 180 and 90 < g < 180 and b < 100


def count_in(shot, box, test):
    x0, x1, y0, y1 = box
    return sum(1 for y in range(y0, y1, 2) for x in range(x0, x1, 2) if test(*pixel(shot, x, y)))


# The options screen's three switches: the green lamp at each pill's left
# end shows only while the switch is on (a faded switch's lamp is grey).
SWITCH_LAMPS = [(86, 130, 135, 179), (131, 160, 205, 245), (74, 120, 275, 318)]


def switches(shot):
    return "".join("1" if count_in(shot, box, lambda r, g, b: g > 150 and r < 120 and b < 120) > 10
                   else "0" for box in SWITCH_LAMPS)


def titled(window, wide):
    """The blue title pill at the top: OPTIONS reaches further left than
    HELP."""
    shot = capture(window)
    if not shot:
        return None
    centre = count_in(shot, (130, 190, 28, 60), blue)
    left = count_in(shot, (104, 116, 35, 55), blue)
    return shot if centre > 30 and (left > 15) == wide else None


def help_shown(window, credits):
    """A help page: the narrow title; the credits end with the orange menu
    button, the other pages with the white MORE..."""
    shot = titled(window, False)
    if not shot:
        return False
    button = count_in(shot, (135, 185, 445, 468), orange) > 40
    more = count_in(shot, (250, 310, 456, 470), lambda r, g, b: min(r, g, b) > 180) > 20
    return (button and not more) if credits else (more and not button)


SCREENS = {
    "options": lambda w: titled(w, True) is not None,
    "help": lambda w: help_shown(w, False),
    "credits": lambda w: help_shown(w, True),
    "logo": logo_shown,
    "menu": menu_shown,
    "field": field_visible,
    "gameover": game_over_shown,
    "paused": paused_shown,
    "play": play_shown,
    # The green EASY button.
    "difficulty": lambda w: colour_at(w, [(140, 140)], lambda r, g, b: g > 150 and r < 130),
    # The red STATISTICS title.
    "statistics": lambda w: colour_at(w, [(100, 80)], lambda r, g, b: r > 170 and g < 80),
    # The green DONE key.
    "name": lambda w: colour_at(w, [(250, 432), (268, 460)], lambda r, g, b: g > 110 and r < 90),
    "halloffame": lambda w: hall_of_fame_shown(w),
}


POINTER = {
    "point": show_pointer,
    "press": press,
    "release": release,
    "tap": lambda w, x, y: press(w, x, y) and release(w, x, y),
    "settle": frames_after,
}


def main():
    window = sys.argv[1]
    if sys.argv[2] in POINTER:
        print(1 if POINTER[sys.argv[2]](window, int(sys.argv[3]), int(sys.argv[4])) else 0)
        return
    if sys.argv[2] == "is":
        print(1 if SCREENS[sys.argv[3]](window) else 0)
        return
    if sys.argv[2] == "sight-in":
        shot = load_png(sys.argv[3])
        print(1 if shot and sight_at(shot, int(sys.argv[4]), int(sys.argv[5])) else 0)
        return
    if sys.argv[2] == "switches":
        shot = capture(window)
        print(switches(shot) if shot else "none")
        return
    if sys.argv[2] == "prizes":
        check_prizes(window, sys.argv[3])
        return
    if sys.argv[2] == "hof":
        shot = load_png(sys.argv[3]) if len(sys.argv) > 3 else capture(window)
        print(hall_of_fame(shot) if shot else "none")
        return
    if sys.argv[2] == "drain":
        drain(window, int(sys.argv[3]))
        return
    shoot(window, int(sys.argv[3]))

if __name__ == "__main__":
    main()
