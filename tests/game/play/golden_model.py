#!/usr/bin/env python3
"""An independent model of play's random draws, written from the rules of the
generator, the spawners, the emitters, the score labels, the new game and the
menu lights (not from the C++ code). It prints the expected values that
golden_test.cpp holds; run it again after a rule changes and compare:

    python3 tests/game/play/golden_model.py
"""
import math
import struct

M = 0xFFFFFFFF


def f32(x):
    """Rounds a double to the nearest single-precision value."""
    return struct.unpack('<f', struct.pack('<f', x))[0]


class Gen:
    """xorshift with a carried subtraction step; five 32-bit words."""

    def __init__(self, x, y, z, w, t):
        self.x, self.y, self.z, self.w, self.t = x, y, z, w, t

    def next(self):
        self.t = (self.t - (((self.x << 11) & M) ^ self.x)) & M
        self.x, self.y, self.z = self.y, self.z, self.w
        self.w = ((self.w >> 19) ^ self.w ^ ((self.t >> 8) ^ self.t)) & M
        return self.w

    def int(self, a, b):
        span = (b - a) & M
        if span == 0:
            return 0
        v = (self.next() % span + a) & M
        return v - (1 << 32) if v & 0x80000000 else v

    def float(self, a, b):
        a, b = f32(a), f32(b)
        span = b - a
        return f32(self.next() * span * (1.0 / 4294967296.0) + a)


KNOWN = (123456789, 362436069, 521288629, 88675123, 5783321)


def fl(v):
    s = '%.9g' % v
    if 'e' not in s and '.' not in s:
        s += '.0'
    return s + 'f'


def trig():
    pi = f32(3.1415927)
    cos, sin = [], []
    for d in range(360):
        r = f32(d * pi / 180.0)
        cos.append(f32(math.cos(r)))
        sin.append(f32(math.sin(r)))
    return cos, sin


# --- moving targets: easy bounds -------------------------------------------
EASY = {  # kind: (speedMin, speedMax, minFrames, maxFrames)
    'ufo': (1.7, 2.8, 80, 140), 'balloon': (-1.5, -1.1, 90, 120),
    'duck': (-1.4, -0.7, 110, 160), 'rabbit': (1.4, 2.8, 110, 160),
    'tumbleweed': (1.3, 2.3, 90, 110), 'bat': (0, 0, 100, 130)}
NORMAL = {
    'ufo': (3.2, 3.7, 80, 120), 'balloon': (-2.1, -1.7, 90, 120),
    'duck': (-1.8, -1.15, 90, 120), 'rabbit': (1.6, 3.2, 120, 160),
    'tumbleweed': (1.9, 2.7, 80, 110), 'bat': (0, 0, 100, 130)}
DEPTH_SPEED = [(0.002, 0.01), (0.003, 0.016), (0.004, 0.022)]


def spawn(g, kind, table, difficulty):
    smin, smax, fmin, fmax = table[kind]
    t = {'kind': kind, 'countdown': g.int(fmin, fmax)}
    if kind == 'ufo':
        t['x'] = -130.0
        t['y'] = f32(72 + g.float(-30, 0))
        t['vx'] = g.float(smin, smax)
        t['vy'] = 0.0
        t['bob'] = g.float(0.051, 0.1)
        t['angle'] = -5.0
        t['spin'] = 0.0
        t['spinAccel'] = g.float(0.02, 0.09)
        if g.int(0, 100) < 50:
            t['spinAccel'] = -t['spinAccel']
    elif kind == 'balloon':
        t['x'] = g.float(0, 280)
        t['y'] = 305.0
        t['vx'] = 0.0
        t['vy'] = g.float(smin, smax)
        t['variant'] = g.int(0, 3)
    elif kind == 'duck':
        t['x'] = 325.0
        t['y'] = float(319 + g.int(0, 10))
        t['vx'] = g.float(smin, smax)
        t['vy'] = 0.0
        t['variant'] = g.int(0, 2)
    elif kind == 'rabbit':
        t['x'] = 325.0
        t['y'] = float(215 + g.int(0, 15))
        t['vx'] = -g.float(smin, smax)
        t['vy'] = 0.0
        t['pauseFrames'] = g.int(10, 40)
        t['hopPhase'] = 0.0
        t['hopSpeed'] = f32(-g.float(1.1, 1.5) * t['vx'])
        t['hopHeight'] = g.float(10, 30)
    elif kind == 'tumbleweed':
        t['x'] = 325.0
        t['y'] = float(356 + g.int(-5, 15))
        t['vx'] = -g.float(smin, smax)
        t['vy'] = 0.0
        t['angle'] = g.float(0, 360)
        t['spin'] = g.float(1, 3)
    elif kind == 'bat':
        t['x'] = g.float(-200, 200)
        t['y'] = float(132 + g.int(-5, 15))
        t['vx'] = 0.0
        t['vy'] = -g.float(0.2, 0.4)
        t['depth'] = f32(0.1)
        t['depthSpeed'] = g.float(*DEPTH_SPEED[difficulty])
        t['orbitAngle'] = g.float(0, 360)
        if g.int(0, 100) < 50:
            t['orbitAngle'] = -t['orbitAngle']
        t['orbitSpeed'] = g.float(-3, 3)
        t['orbitRadius'] = g.float(5, 40)
        t['wingCountdown'] = g.int(5, 10)
    return t


KIND_NAMES = {'ufo': 'Ufo', 'balloon': 'Balloon', 'duck': 'Duck', 'rabbit': 'Rabbit',
              'tumbleweed': 'Tumbleweed', 'bat': 'Bat'}
# The fields a spawner sets, in the order of the C++ SpawnedTarget record.
FIELDS = ['x', 'y', 'vx', 'vy', 'bob', 'angle', 'spin', 'spinAccel', 'variant',
          'pauseFrames', 'hopSpeed', 'hopHeight', 'depthSpeed', 'orbitAngle',
          'orbitSpeed', 'orbitRadius', 'wingCountdown']


def target_row(t):
    vals = []
    for f in FIELDS:
        v = t.get(f)
        if v is None:
            vals.append('kAny')
        elif f in ('variant', 'pauseFrames', 'wingCountdown'):
            vals.append('%d.0f' % v)
        else:
            vals.append(fl(v))
    return '{TargetKind::%s, %d, {%s}}' % (KIND_NAMES[t['kind']], t['countdown'], ', '.join(vals))


def targets():
    g = Gen(*KNOWN)
    print('// target spawns (easy bounds, difficulty 0)')
    for kind in ['ufo', 'balloon', 'duck', 'rabbit', 'tumbleweed', 'bat']:
        print(target_row(spawn(g, kind, EASY, 0)) + ',')
    print('// W after: %du' % g.w)


# --- falling items ------------------------------------------------------------
def items():
    g = Gen(*KNOWN)
    now = 5000
    print('// item spawns, g_now = %d' % now)
    rows = []
    for kind in ['LetterE', 'LetterX', 'LetterT', 'LetterR', 'LetterA']:
        rows.append((kind, float(g.int(40, 280)), g.float(1.5, 2.4), g.float(0, 360), g.float(-2, 2)))
    rows.append(('DoubleScore', float(g.int(40, 280)), g.float(1.5, 2), g.float(0, 360), g.float(-2, 2)))
    for kind, lo, hi in [('QuadScore', 1.5, 2), ('AmmoBox', 1.5, 2), ('MachineGun', 2, 3.5)]:
        rows.append((kind, g.float(40, 280), g.float(lo, hi), g.float(0, 360), g.float(-2, 2)))
    rows.append(('Targeting', g.float(40, 280), g.float(1.7, 2.3), 0.0, 0.0))
    targeting = now + 900
    rows.append(('Bomb', g.float(40, 280), g.float(1.9, 2.6), 0.0, 0.0))
    bomb = now + g.int(6, 10) * 1000
    rows.append(('ExtraTime', g.float(40, 280), g.float(1.9, 2.6), 0.0, 0.0))
    extra = now + g.int(6, 10) * 1000
    for kind, x, vy, angle, spin in rows:
        print('{TargetKind::%s, %s, %s, %s, %s},' % (kind, fl(x), fl(vy), fl(angle), fl(spin)))
    print('// targeting %d, bomb %d, extra time %d, W after: %du' % (targeting, bomb, extra, g.w))


# --- particles ------------------------------------------------------------------
RECIPES = {  # emitter: [(sprite, sizeMin, sizeMax, sizeFactor, r, g, b, lifeMin, lifeMax, lifeFactor, flash)]
    'emitUfoHit': [(4, 0.8, 1.2, 1.055, 1, 0, 1, 3, 4, 0.85, 1), (0, 0.9, 1.2, 1.08, 1, 0.5, 0, 5, 6, 0.88, 1)],
    'emitBalloonHit1': [(6, 0.6, 0.9, 1.09, 0, 3, 0, 10, 12, 0.7, 0)],
    'emitDuckHit': [(2, 1.1, 1.3, 1.07, 3, 1, 0, 10, 12, 0.8, 0), (6, 1.1, 1.3, 1.07, 3, 0, 0, 10, 12, 0.8, 0)],
    'emitBatHit': [(7, 1.1, 1.3, 1.12, 3, 0, 0, 10, 12, 0.73, 0), (2, 2.1, 2.3, 0.97, 3, 3, 0, 10, 12, 0.8, 0)],
    'emitRabbitHit': [(6, 1.1, 1.3, 1.12, 3, 1, 0, 10, 12, 0.7, 0), (0, 2.1, 2.3, 0.97, 0, 3, 3, 10, 12, 0.8, 0)],
    'emitTumbleweedHit': [(6, 1.1, 1.3, 1.12, 3, 3, 0.5, 10, 12, 0.6, 0), (6, 2.4, 2.9, 0.94, 3, 3, 3, 10, 12, 0.8, 0)],
    'emitBombBlast': [(4, 1.1, 1.3, 1.12, 3, 3, 0.5, 10, 12, 0.8, 0), (0, 2.8, 3.5, 0.94, 3, 3, 3, 10, 14, 0.79, 0)],
    'emitAmmoPickup': [(3, 1.1, 1.3, 1.12, 0, 1, 1, 10, 12, 0.71, 0), (0, 1.9, 2.6, 0.97, 3, 0, 0, 10, 12, 0.8, 0)],
    'emitItemPickup': [(6, 1.1, 1.3, 1.12, 3, 0, 0, 10, 12, 0.65, 0)],
    'emitLetterPickupR': [(6, 1.1, 1.3, 1.12, 0, 3, 3, 10, 12, 0.65, 0)],
}
EMIT_ORDER = ['emitUfoHit', 'emitBalloonHit1', 'emitDuckHit', 'emitBatHit', 'emitRabbitHit',
              'emitTumbleweedHit', 'emitBombBlast', 'emitAmmoPickup', 'emitItemPickup',
              'emitLetterPickupR']


def particles():
    g = Gen(*KNOWN)
    cos, sin = trig()
    print('// particles: two sparks, then one call of each emitter')
    for _ in range(2):
        d = g.int(0, 360)
        speed = g.float(3, 15)
        vx, vy = f32(cos[d] * speed), f32(sin[d] * speed)
        size = g.float(0.7, 1.1)
        green = g.float(0, 1)
        sprite = g.int(0, 4)
        life = g.float(3, 4)
        print('{%d, %s, %s, %s, 0.975f, 1.0f, %s, 0.0f, %s, 0.94f, 1.0f},' % (
            sprite, fl(vx), fl(vy), fl(size), fl(green), fl(life)))
    for name in EMIT_ORDER:
        for (sprite, smin, smax, sf, r, gr, b, lmin, lmax, lf, flash) in RECIPES[name]:
            size = g.float(smin, smax)
            life = g.float(lmin, lmax)
            print('{%d, 0.0f, 0.0f, %s, %s, %s, %s, %s, %s, %s, %s}, // %s' % (
                sprite, fl(size), fl(sf), fl(r), fl(gr), fl(b), fl(life), fl(lf), fl(flash), name))
    print('// W after: %du' % g.w)


# --- score labels ------------------------------------------------------------------
OFFSETS = {250: 20, 777: 61, 888: 73, 5000: 48, 12001: 88}


def popups():
    g = Gen(*KNOWN)
    print('// labels: (x, y, value) -> x, y, vx, vy, angle, fade')
    for (x, y, value) in [(100, 200, 250), (160, 240, 888), (50, 60, 777), (200, 300, 5000),
                          (150, 250, 12001)]:
        vy = g.float(-0.7, -0.3)
        px = f32(x - OFFSETS[value])
        py = float(y)
        if value <= 2000:
            vx = g.float(-0.5, 0.5)
            angle = 0.0 if value in (777, 888) else f32(-vx * 30)
            fade = 10.0 if value in (777, 888) else 3.0
        else:
            vx, angle = 0.0, 0.0
            py = float(y - 15)
            fade = 10.0 if value in (10000, 12001, 24000) else 8.0
        print('{%s, %s, %d, %s, %s, %s, %s, %s, %s},' % (
            fl(x), fl(y), value, fl(px), fl(py), fl(vx), fl(vy), fl(angle), fl(fade)))
    print('// W after: %du' % g.w)


# --- new game ---------------------------------------------------------------------------
SHOWN = [(False, True, True), (True, False, True), (True, True, False), (True, True, True),
         (False, False, False)]


def new_game():
    g = Gen(*KNOWN)
    now = 10000
    choice = g.int(0, 5)
    ufo, balloon, duck = SHOWN[choice]
    extra = now + g.int(4, 8) * 1000
    bomb = now + g.int(4, 8) * 1000
    print('// newGame(1) at g_now %d: choice %d (ufo %s balloon %s duck %s), extra %d, bomb %d' % (
        now, choice, ufo, balloon, duck, extra, bomb))
    for kind in ['ufo' if ufo else 'bat', 'balloon' if balloon else 'rabbit',
                 'duck' if duck else 'tumbleweed']:
        print(target_row(spawn(g, kind, NORMAL, 1)) + ',')
    print('// W after: %du' % g.w)


# --- menu lights -------------------------------------------------------------------------
def menu_lights():
    g = Gen(*KNOWN)
    print('// menu lights, red blink, bright, sound on; pattern timer at 0')
    lights = []
    for i in range(62):
        v = g.float(0, 0.4)
        a = f32(f32(0.9) + g.float(0, 0.1))
        zoom = g.float(0.5, 1)
        angle = g.float(0, 360)
        lights.append((i, v, a, zoom, angle))
    for (i, v, a, zoom, angle) in [lights[0], lights[1], lights[61]]:
        print('{%d, %s, %s, %s, %s},' % (i, fl(v), fl(a), fl(zoom), fl(angle)))
    freq = g.int(25000, 29000)
    volume = g.int(10, 50)
    effect = g.int(0, 8)
    period = g.int(10, 40)
    speed = g.float(0.2, 0.7)
    print('// buzz %d Hz volume %d; next pattern %d, blink period %d, chase speed %s; W after: %du' % (
        freq, volume, effect, period, fl(speed), g.w))


if __name__ == '__main__':
    targets()
    items()
    particles()
    popups()
    new_game()
    menu_lights()
