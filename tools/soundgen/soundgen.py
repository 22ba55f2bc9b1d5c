#!/usr/bin/env python3
"""Synthesises every sound of the game into WAV files (22.05 kHz, mono; 16-bit, the long music
loops as IMA ADPCM, 4 bits a sample, a quarter of the size).

Nothing is recorded or copied: each clip is built here from oscillators, noise, envelopes and
filters, with a fixed random seed per clip, so running the tool again writes the same files.

    python3 tools/soundgen/soundgen.py            # writes data/sounds/*.wav
    python3 tools/soundgen/soundgen.py --out DIR  # somewhere else
    python3 tools/soundgen/soundgen.py --only pop --only gong
    python3 tools/soundgen/soundgen.py --list

Standard library only.
"""

import argparse
import array
import math
import os
import struct
import sys
import wave

RATE = 22050
TAU = 2.0 * math.pi


# ---- building blocks ------------------------------------------------------------------------------

class Noise:
    """A small xorshift generator: the same seed gives the same numbers everywhere."""

    def __init__(self, seed):
        self.state = (seed * 2654435761 + 1) & 0xFFFFFFFF or 1

    def next_u32(self):
        x = self.state
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.state = x
        return x

    def uniform(self, lo=0.0, hi=1.0):
        return lo + (hi - lo) * (self.next_u32() / 4294967296.0)

    def white(self):
        return self.uniform(-1.0, 1.0)


def samples(seconds):
    return int(round(seconds * RATE))


def silence(seconds):
    return [0.0] * samples(seconds)


def mix_into(buffer, sound, at_seconds=0.0, gain=1.0, wrap=False):
    """Adds `sound` into `buffer` starting at a time; with wrap, what runs past the end comes round."""
    start = samples(at_seconds)
    n = len(buffer)
    for i, v in enumerate(sound):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        buffer[j] += v * gain


def envelope(n, attack, decay_rate=None, release=None, hold=None):
    """Per-sample gain: a linear attack, then an exponential decay (per second) or a hold and release."""
    out = [0.0] * n
    a = max(1, samples(attack))
    r = samples(release) if release else 0
    h = samples(hold) if hold is not None else n - a - r
    for i in range(n):
        if i < a:
            g = i / a
        elif decay_rate is not None:
            g = math.exp(-decay_rate * (i - a) / RATE)
        elif i < a + h:
            g = 1.0
        else:
            g = max(0.0, 1.0 - (i - a - h) / max(1, r))
        out[i] = g
    # A short fade at the very end so no clip stops with a click.
    tail = min(n, samples(0.004))
    for k in range(tail):
        out[n - 1 - k] *= k / tail
    return out


def tone(freq, seconds, harmonics=((1, 1.0),), glide_to=None, vibrato=(0.0, 0.0), phase=0.0):
    """Additive tone; the pitch may glide exponentially to another frequency and wobble (rate, depth)."""
    n = samples(seconds)
    out = [0.0] * n
    ph = phase
    vib_rate, vib_depth = vibrato
    for i in range(n):
        t = i / RATE
        f = freq if glide_to is None else freq * (glide_to / freq) ** (i / max(1, n - 1))
        if vib_depth:
            f *= 1.0 + vib_depth * math.sin(TAU * vib_rate * t)
        ph += TAU * f / RATE
        v = 0.0
        for k, amp in harmonics:
            v += amp * math.sin(ph * k)
        out[i] = v
    return out


def fm_bell(freq, seconds, ratio=1.4, index=3.0, decay=3.0, index_decay=4.0):
    """Two-operator FM: a carrier modulated by an inharmonic partner gives bells, chimes and gongs."""
    n = samples(seconds)
    out = [0.0] * n
    for i in range(n):
        t = i / RATE
        mod_index = index * math.exp(-index_decay * t)
        mod = math.sin(TAU * freq * ratio * t)
        out[i] = math.sin(TAU * freq * t + mod_index * mod) * math.exp(-decay * t)
    attack = samples(0.003)
    for i in range(min(attack, n)):
        out[i] *= i / attack
    return out


def low_pass(signal, cutoff):
    """One-pole low pass; cutoff may be a number or a function of the sample index."""
    out = [0.0] * len(signal)
    y = 0.0
    fixed = not callable(cutoff)
    a = 1.0 - math.exp(-TAU * cutoff / RATE) if fixed else 0.0
    for i, x in enumerate(signal):
        if not fixed:
            a = 1.0 - math.exp(-TAU * cutoff(i) / RATE)
        y += a * (x - y)
        out[i] = y
    return out


def high_pass(signal, cutoff):
    lows = low_pass(signal, cutoff)
    return [x - l for x, l in zip(signal, lows)]


def band_pass(signal, centre, q=2.0):
    """Resonant band pass (a state-variable filter); centre may be a function of the sample index."""
    out = [0.0] * len(signal)
    low = band = 0.0
    damp = 1.0 / q
    fixed = not callable(centre)
    f = 2.0 * math.sin(math.pi * min(centre, RATE / 6) / RATE) if fixed else 0.0
    for i, x in enumerate(signal):
        if not fixed:
            f = 2.0 * math.sin(math.pi * min(centre(i), RATE / 6) / RATE)
        low += f * band
        high = x - low - damp * band
        band += f * high
        out[i] = band
    return out


def multiply(signal, gains):
    return [s * g for s, g in zip(signal, gains)]


def white_noise(seconds, seed):
    rng = Noise(seed)
    return [rng.white() for _ in range(samples(seconds))]


def normalise(signal, peak):
    top = max((abs(v) for v in signal), default=0.0)
    if top <= 0.0:
        return signal
    g = peak / top
    return [v * g for v in signal]


def loop_seamlessly(signal, loop_seconds):
    """Folds everything after the loop length back onto its start, so the clip repeats without a seam."""
    n = samples(loop_seconds)
    out = signal[:n] + [0.0] * max(0, n - len(signal))
    for i in range(n, len(signal)):
        out[i % n] += signal[i]
    return out


def crossfade_loop(signal, loop_seconds, fade_seconds):
    """For sounds that never rest (wind, sea): the tail past the loop length fades into the start."""
    n = samples(loop_seconds)
    f = samples(fade_seconds)
    out = signal[:n]
    for i in range(f):
        w = i / f
        out[i] = out[i] * w + signal[n + i] * (1.0 - w)
    return out


def midi(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


# ---- effects --------------------------------------------------------------------------------------

def click():
    n = samples(0.035)
    body = tone(2800.0, 0.035, harmonics=((1, 1.0), (2.1, 0.3)))
    env = envelope(n, 0.0005, decay_rate=140.0)
    grit = high_pass(white_noise(0.035, 11), 3000.0)
    grit_env = envelope(n, 0.0002, decay_rate=400.0)
    return normalise([b * e + 0.4 * g * ge for b, e, g, ge in zip(body, env, grit, grit_env)], 0.8)


def click_soft():
    n = samples(0.05)
    body = tone(1400.0, 0.05, harmonics=((1, 1.0), (2, 0.15)))
    return normalise(multiply(body, envelope(n, 0.001, decay_rate=90.0)), 0.6)


def pop():
    n = samples(0.12)
    body = tone(720.0, 0.12, glide_to=190.0, harmonics=((1, 1.0), (2, 0.2)))
    env = envelope(n, 0.002, decay_rate=30.0)
    return normalise(multiply(body, env), 0.85)


def pop_small():
    n = samples(0.08)
    body = tone(1100.0, 0.08, glide_to=420.0)
    return normalise(multiply(body, envelope(n, 0.001, decay_rate=45.0)), 0.7)


def pick_up():
    # Two quick rising notes, like lifting something light.
    out = silence(0.22)
    for at, f0, f1 in ((0.0, 520.0, 600.0), (0.07, 700.0, 880.0)):
        n = samples(0.14)
        note = tone(f0, 0.14, glide_to=f1, harmonics=((1, 1.0), (3, 0.12), (5, 0.04)))
        mix_into(out, multiply(note, envelope(n, 0.004, decay_rate=22.0)), at)
    return normalise(out, 0.8)


def put_down():
    n = samples(0.22)
    thud = tone(150.0, 0.22, glide_to=65.0, harmonics=((1, 1.0), (2, 0.25)))
    knock = low_pass(white_noise(0.22, 23), 900.0)
    env = envelope(n, 0.001, decay_rate=18.0)
    knock_env = envelope(n, 0.0005, decay_rate=90.0)
    return normalise([t * e + 2.5 * k * ke for t, e, k, ke in zip(thud, env, knock, knock_env)], 0.9)


def golf_knock():
    # A hard little ball meeting wood: a bright click over a short hollow tock.
    n = samples(0.1)
    tock = tone(1250.0, 0.1, glide_to=900.0, harmonics=((1, 1.0), (2.7, 0.35)))
    click_noise = high_pass(white_noise(0.1, 57), 2500.0)
    env = envelope(n, 0.0005, decay_rate=55.0)
    click_env = envelope(n, 0.0002, decay_rate=260.0)
    return normalise([t * e + 1.6 * c * ce for t, e, c, ce in zip(tock, env, click_noise, click_env)], 0.75)


def sweep(f0, f1, seconds, seed):
    n = samples(seconds)
    body = tone(f0, seconds, glide_to=f1, harmonics=((1, 1.0), (2, 0.3), (3, 0.1)), vibrato=(14.0, 0.025))
    env = envelope(n, 0.03, hold=seconds * 0.55, release=seconds * 0.4)
    shimmer = band_pass(white_noise(seconds, seed), lambda i: f0 * 4 * (f1 / f0) ** (i / n), q=6.0)
    return [b * e + 0.6 * s * e for b, e, s in zip(body, env, shimmer)]


def grow():
    return normalise(sweep(220.0, 880.0, 0.45, 31), 0.8)


def shrink():
    return normalise(sweep(880.0, 220.0, 0.45, 37), 0.8)


def error():
    # Two short low buzzes: "that did not work".
    out = silence(0.36)
    for at in (0.0, 0.17):
        n = samples(0.14)
        buzz = tone(155.0, 0.14, harmonics=((1, 1.0), (3, 0.45), (5, 0.25), (7, 0.12)))
        detuned = tone(158.0, 0.14, harmonics=((1, 1.0), (3, 0.45), (5, 0.25)))
        env = envelope(n, 0.005, hold=0.1, release=0.03)
        mix_into(out, [(a + b) * e for a, b, e in zip(buzz, detuned, env)], at)
    return normalise(low_pass(out, 2500.0), 0.75)


def max_size():
    # A muted falling pair: the object will not grow any further.
    out = silence(0.4)
    for at, note in ((0.0, 67), (0.12, 62)):
        n = samples(0.26)
        body = tone(midi(note), 0.26, harmonics=((1, 1.0), (2, 0.5), (3, 0.2)))
        mix_into(out, multiply(body, envelope(n, 0.003, decay_rate=16.0)), at)
    return normalise(low_pass(out, 1800.0), 0.75)


def chime_level_complete():
    # A rising major arpeggio of bells that rings out.
    out = silence(3.2)
    for k, note in enumerate((72, 76, 79, 84)):
        bell = fm_bell(midi(note), 2.4, ratio=3.5, index=1.6, decay=1.7, index_decay=3.0)
        mix_into(out, bell, 0.14 * k, gain=0.9 if k < 3 else 1.1)
    sparkle = fm_bell(midi(96), 1.2, ratio=2.0, index=0.8, decay=3.5)
    mix_into(out, sparkle, 0.56, gain=0.25)
    return normalise(out, 0.85)


def chime_unlock():
    out = silence(2.0)
    mix_into(out, fm_bell(midi(79), 1.8, ratio=3.5, index=1.4, decay=2.2), 0.0)
    mix_into(out, fm_bell(midi(86), 1.8, ratio=3.5, index=1.4, decay=2.2), 0.11)
    return normalise(out, 0.85)


def tortoise_found():
    # A bright little run up of three bells and a sparkle: a tortoise collected.
    out = silence(1.4)
    for k, note in enumerate((84, 88, 91)):
        mix_into(out, fm_bell(midi(note), 1.0, ratio=2.0, index=1.0, decay=4.0, index_decay=5.0), 0.07 * k)
    mix_into(out, fm_bell(midi(103), 0.8, ratio=3.0, index=0.6, decay=5.0), 0.24, gain=0.3)
    return normalise(out, 0.85)


def stone_rumble():
    # Stone grinding against stone as a hidden thing rises out of the ground.
    seconds = 1.6
    n = samples(seconds)
    grind = low_pass(white_noise(seconds, 53), lambda i: 260.0 + 140.0 * math.sin(TAU * 7.0 * i / RATE) ** 2)
    hum = tone(55.0, seconds, glide_to=70.0, harmonics=((1, 1.0), (2, 0.4), (3, 0.15)))
    env = envelope(n, 0.15, hold=seconds * 0.6, release=seconds * 0.3)
    return normalise([(2.2 * g + 0.5 * h) * e for g, h, e in zip(grind, hum, env)], 0.8)


def party_horn():
    # A paper party horn: a buzzy reed that unrolls upward, wobbles, and squeaks off.
    seconds = 0.9
    n = samples(seconds)
    reed = tone(midi(62), seconds, harmonics=((1, 1.0), (2, 0.6), (3, 0.45), (4, 0.3), (5, 0.2), (6, 0.12)),
                glide_to=midi(69), vibrato=(9.0, 0.025))
    body = band_pass(reed, 1400.0, q=1.2)
    buzz = multiply(band_pass(white_noise(seconds, 77), 2200.0, q=3.0), [0.15] * n)
    out = [a + b for a, b in zip(body, buzz)]
    out = multiply(out, envelope(n, 0.03, release=0.18, hold=seconds - 0.25))
    return normalise(out, 0.8)


def gong():
    out = silence(5.0)
    mix_into(out, fm_bell(98.0, 5.0, ratio=1.41, index=4.0, decay=0.8, index_decay=0.9))
    mix_into(out, fm_bell(196.0 * 1.13, 4.0, ratio=1.73, index=2.0, decay=1.2, index_decay=1.5), gain=0.35)
    hit = low_pass(white_noise(0.06, 41), 1200.0)
    mix_into(out, multiply(hit, envelope(len(hit), 0.001, decay_rate=60.0)), gain=0.8)
    return normalise(out, 0.9)


def splash():
    seconds = 1.1
    n = samples(seconds)
    wash = band_pass(white_noise(seconds, 53), lambda i: 2400.0 * math.exp(-2.0 * i / n) + 300.0, q=0.9)
    out = multiply(wash, envelope(n, 0.008, decay_rate=4.5))
    rng = Noise(59)
    for _ in range(14):
        at = rng.uniform(0.05, 0.8)
        f = rng.uniform(900.0, 2200.0)
        d = rng.uniform(0.03, 0.07)
        drop = tone(f, d, glide_to=f * 1.8)
        mix_into(out, multiply(drop, envelope(len(drop), 0.002, decay_rate=70.0)), at, gain=rng.uniform(0.1, 0.3))
    return normalise(out, 0.85)


def whoosh():
    seconds = 0.65
    n = samples(seconds)
    centre = lambda i: 300.0 + 1700.0 * math.sin(math.pi * i / n) ** 2
    air = band_pass(white_noise(seconds, 61), centre, q=1.8)
    env = [math.sin(math.pi * i / n) ** 2 for i in range(n)]
    return normalise(multiply(air, env), 0.8)


# ---- the north pole ------------------------------------------------------------------------------

def snow_thud():
    # A snowball landing on another: a soft low thump and a short crunch of packed snow.
    seconds = 0.35
    n = samples(seconds)
    thump = multiply(tone(110.0, seconds, glide_to=70.0), envelope(n, 0.004, decay_rate=22.0))
    crunch = multiply(band_pass(white_noise(seconds, 211), 1800.0, q=1.1), envelope(n, 0.002, decay_rate=30.0))
    return normalise([a + 0.7 * b for a, b in zip(thump, crunch)], 0.8)


def ice_crack():
    # Ice giving way: a sharp snap, then a few splinters ringing off.
    seconds = 0.9
    n = samples(seconds)
    snap = multiply(high_pass(white_noise(seconds, 223), 2500.0), envelope(n, 0.001, decay_rate=18.0))
    out = list(snap)
    rng = Noise(227)
    for _ in range(8):
        at = rng.uniform(0.02, 0.5)
        ring = fm_bell(rng.uniform(1800.0, 3600.0), 0.25, ratio=2.7, index=1.5, decay=14.0, index_decay=10.0)
        mix_into(out, ring, at, gain=rng.uniform(0.15, 0.35))
    return normalise(out, 0.85)


def metal_cling():
    # Steel on steel: a bright, short bell.
    return normalise(fm_bell(1320.0, 0.8, ratio=2.41, index=2.5, decay=6.0, index_decay=8.0), 0.8)


def ship_horn():
    # A deep two-tone horn that swells and fades.
    seconds = 1.8
    n = samples(seconds)
    partials = ((1, 1.0), (2, 0.55), (3, 0.35), (4, 0.2), (5, 0.1))
    low = tone(98.0, seconds, harmonics=partials, vibrato=(4.5, 0.004))
    fifth = tone(146.8, seconds, harmonics=partials, vibrato=(4.0, 0.004))
    out = low_pass([a + 0.6 * b for a, b in zip(low, fifth)], 1400.0)
    return normalise(multiply(out, envelope(n, 0.15, release=0.5, hold=seconds - 0.7)), 0.85)


def magnet_hum():
    # The magnet's steady electric hum, a seamless loop.
    seconds = 2.0
    n = samples(seconds)
    hum = tone(100.0, seconds, harmonics=((1, 1.0), (2, 0.5), (3, 0.3), (5, 0.12)))
    buzz = multiply(band_pass(white_noise(seconds, 229), 600.0, q=4.0), [0.08] * n)
    return normalise(loop_seamlessly([a + b for a, b in zip(hum, buzz)], seconds), 0.5)


# ---- the sea world ----------------------------------------------------------------------------------

def creak(seed, f0, f1, seconds):
    """Wood under strain: a rough, slowly bending tone made of many tiny stick-slip clicks."""
    n = samples(seconds)
    rng = Noise(seed)
    out = [0.0] * n
    t = 0.0
    while t < seconds:
        k = t / seconds
        f = f0 * (f1 / f0) ** k
        click_at = samples(t)
        if click_at < n:
            out[click_at] += rng.uniform(0.5, 1.0) * math.sin(math.pi * k) ** 0.5
        t += (1.0 / f) * rng.uniform(0.85, 1.15)
    body = band_pass(out, lambda i: 700.0 + 500.0 * i / n, q=3.0)
    body = low_pass(body, 2200.0)
    return normalise(multiply(body, envelope(n, 0.05, release=0.15, hold=seconds - 0.25)), 0.8)


def creak1():
    return creak(83, 38.0, 24.0, 0.9)


def creak2():
    return creak(89, 30.0, 44.0, 0.75)


def bubbles():
    """A burst of bubbles: short rising blips, many at first, then a few stragglers."""
    seconds = 1.2
    out = silence(seconds)
    rng = Noise(97)
    for i in range(26):
        at = (rng.uniform(0.0, 1.0) ** 2) * 0.9
        f = rng.uniform(500.0, 1400.0)
        d = rng.uniform(0.025, 0.06)
        blip = tone(f, d, glide_to=f * rng.uniform(1.6, 2.4))
        mix_into(out, multiply(blip, envelope(len(blip), 0.003, decay_rate=55.0)), at, gain=rng.uniform(0.25, 0.6))
    wash = low_pass(white_noise(seconds, 101), 600.0)
    mix_into(out, multiply(wash, envelope(len(wash), 0.01, decay_rate=5.0)), gain=0.2)
    return normalise(out, 0.8)


# ---- ambiences (seamless loops) ---------------------------------------------------------------------

AMBIENCE_SECONDS = 12.0


def slow_wobble(i, rate, phase=0.0):
    return 0.5 + 0.5 * math.sin(TAU * rate * i / RATE + phase)


def ambience_wind():
    seconds = AMBIENCE_SECONDS + 2.0
    # Rates that fit a whole number of times into the loop keep the gusts continuous across it.
    r1, r2 = 2.0 / AMBIENCE_SECONDS, 5.0 / AMBIENCE_SECONDS
    cutoff = lambda i: 250.0 + 650.0 * slow_wobble(i, r1) * (0.6 + 0.4 * slow_wobble(i, r2, 1.3))
    air = low_pass(low_pass(white_noise(seconds, 71), cutoff), 1400.0)
    gain = [0.35 + 0.65 * slow_wobble(i, r1, -0.4) for i in range(len(air))]
    return normalise(crossfade_loop(multiply(air, gain), AMBIENCE_SECONDS, 2.0), 0.5)


def ambience_sea():
    seconds = AMBIENCE_SECONDS + 2.0
    wave_rate = 2.0 / AMBIENCE_SECONDS  # a wave every six seconds
    surf = low_pass(white_noise(seconds, 73), lambda i: 300.0 + 900.0 * slow_wobble(i, wave_rate, -1.2) ** 3)
    swell = [0.15 + 0.85 * slow_wobble(i, wave_rate, -1.57) ** 2 for i in range(len(surf))]
    rumble = low_pass(white_noise(seconds, 79), 120.0)
    out = [s * g + 1.5 * r for s, g, r in zip(surf, swell, rumble)]
    return normalise(crossfade_loop(out, AMBIENCE_SECONDS, 2.0), 0.5)


def chirp(rng, base):
    # One bird call: a few quick upward or downward slides.
    out = []
    for _ in range(int(rng.uniform(2, 5))):
        d = rng.uniform(0.04, 0.09)
        f0 = base * rng.uniform(0.9, 1.1)
        f1 = f0 * rng.uniform(1.25, 1.6) if rng.uniform() < 0.6 else f0 * rng.uniform(0.65, 0.8)
        note = tone(f0, d, glide_to=f1, harmonics=((1, 1.0), (2, 0.08)))
        out += multiply(note, envelope(len(note), 0.006, hold=d * 0.5, release=d * 0.4))
        out += silence(rng.uniform(0.02, 0.06))
    return out


def ambience_birds():
    air = low_pass(high_pass(white_noise(AMBIENCE_SECONDS + 1.0, 83), 800.0), 3000.0)
    out = [0.12 * v for v in crossfade_loop(air, AMBIENCE_SECONDS, 1.0)]
    rng = Noise(89)
    t = 0.3
    while t < AMBIENCE_SECONDS:
        call = chirp(rng, rng.uniform(2200.0, 4200.0))
        mix_into(out, call, t, gain=rng.uniform(0.25, 0.6), wrap=True)
        t += rng.uniform(0.6, 2.2)
    return normalise(out, 0.5)


def ambience_night():
    hum = low_pass(white_noise(AMBIENCE_SECONDS + 1.0, 97), 180.0)
    out = [0.5 * v for v in crossfade_loop(hum, AMBIENCE_SECONDS, 1.0)]
    rng = Noise(101)
    for voice in range(3):
        freq = 4300.0 + 350.0 * voice
        t = rng.uniform(0.0, 1.0)
        while t < AMBIENCE_SECONDS:
            # A cricket's trill: a train of short pulses, then a pause.
            for _ in range(int(rng.uniform(3, 7))):
                pulse = tone(freq, 0.018)
                mix_into(out, multiply(pulse, envelope(len(pulse), 0.003, hold=0.008, release=0.006)), t,
                         gain=0.18 - 0.04 * voice, wrap=True)
                t += 0.045
            t += rng.uniform(0.35, 1.1)
    return normalise(out, 0.45)


# ---- music (seamless loops) -------------------------------------------------------------------------

def pad_chord(notes, seconds):
    n = samples(seconds)
    out = [0.0] * n
    for k, note in enumerate(notes):
        for detune in (0.997, 1.003):
            voice = tone(midi(note) * detune, seconds, harmonics=((1, 1.0), (2, 0.25), (3, 0.08)),
                         phase=0.7 * k + detune)
            for i in range(n):
                out[i] += voice[i]
    env = envelope(n, seconds * 0.3, hold=seconds * 0.4, release=seconds * 0.3)
    return low_pass(multiply(out, env), 1600.0)


def pluck(note, seconds, brightness=0.35):
    n = samples(seconds)
    f = midi(note)
    body = tone(f, seconds, harmonics=((1, 1.0), (2, brightness), (3, brightness * 0.4), (4, brightness * 0.15)))
    return multiply(body, envelope(n, 0.004, decay_rate=3.2))


def kick():
    n = samples(0.3)
    body = tone(110.0, 0.3, glide_to=42.0)
    return multiply(body, envelope(n, 0.002, decay_rate=14.0))


def hat(seed):
    noise = high_pass(white_noise(0.06, seed), 6000.0)
    return multiply(noise, envelope(len(noise), 0.001, decay_rate=70.0))


def shaker(seed):
    noise = band_pass(white_noise(0.09, seed), 5000.0, q=1.2)
    return multiply(noise, envelope(len(noise), 0.02, decay_rate=40.0))


def echo(signal, delay_seconds, feedback, loop_length):
    """A soft feedback echo that wraps around the loop, so the loop point hears the end's echoes."""
    d = samples(delay_seconds)
    out = list(signal)
    n = loop_length
    y = 0.0
    # Two rounds fill the echo of the end into the start.
    for _ in range(2):
        for i in range(n):
            y += 0.35 * (out[(i - d) % n] - y)  # darker with every repeat
            out[i] = signal[i] + feedback * y
    return out


def song(key, bpm, bars, progression, melody, drums, seed, pad_gain=0.22, pluck_gain=0.5, drum_bars=None):
    """progression: a chord (list of notes) per bar; melody: (beat, note, beats) from the loop start;
    drums: a pattern of eight eighth notes per bar ("k" kick, "h" hat, "s" shaker, "." rest), played in
    the bars of `drum_bars` (a range; default every bar)."""
    beat = 60.0 / bpm
    bar = 4 * beat
    length = bars * bar
    out = [0.0] * (samples(length) + samples(4.0))
    for b in range(bars):
        chord = [key + n for n in progression[b % len(progression)]]
        mix_into(out, pad_chord(chord, bar * 1.15), b * bar, gain=pad_gain)
        bass = key - 24 + progression[b % len(progression)][0]
        mix_into(out, pluck(bass, bar * 0.9, brightness=0.15), b * bar, gain=0.45)
        mix_into(out, pluck(bass + 7, beat * 1.5, brightness=0.1), b * bar + 2.5 * beat, gain=0.25)
    for start, note, beats in melody:
        mix_into(out, pluck(key + note, max(0.6, beats * beat * 1.6)), start * beat, gain=pluck_gain)
    rng = Noise(seed)
    for b in drum_bars if drum_bars is not None else range(bars):
        for step, hit in enumerate(drums):
            at = b * bar + step * beat / 2
            if hit == "k":
                mix_into(out, kick(), at, gain=0.55)
            elif hit == "h":
                mix_into(out, hat(int(rng.uniform(1, 1e6))), at, gain=0.12)
            elif hit == "s":
                mix_into(out, shaker(int(rng.uniform(1, 1e6))), at, gain=0.1)
    looped = loop_seamlessly(out, length)
    return normalise(echo(looped, beat * 0.75, 0.28, len(looped)), 0.7)


def phrase(pattern, bars_offset=0, beats_per_bar=4, transpose=0):
    """Melody notes given as (bar, beat in bar, note, length in beats)."""
    return [((bars_offset + bar) * beats_per_bar + b, note + transpose, length) for bar, b, note, length in pattern]


def music_meadow():
    # C major, bright and easy: I vi IV V at 96 beats a minute, 32 bars (80 s): the pads alone, the
    # tune and its answer, a quiet middle, the tune an octave lower, the answer again, the pads.
    prog = [[0, 4, 7], [-3, 0, 4], [-7, -3, 0], [-5, -1, 2]]
    motif = [(0, 0, 12, 1), (0, 1, 16, 1), (0, 2, 19, 1.5), (0, 3.5, 17, 0.5),
             (1, 0, 16, 2), (1, 2, 12, 2),
             (2, 0, 9, 1), (2, 1, 12, 1), (2, 2, 17, 2),
             (3, 0, 14, 1.5), (3, 1.5, 16, 0.5), (3, 2, 19, 2)]
    answer = [(0, 0, 19, 1), (0, 1, 21, 1), (0, 2, 19, 1), (0, 3, 16, 1),
              (1, 0, 12, 2), (1, 2, 16, 2),
              (2, 0, 17, 1), (2, 1, 16, 1), (2, 2, 14, 2),
              (3, 0, 11, 2), (3, 2, 12, 2)]
    melody = (phrase(motif, 4) + phrase(answer, 8) + phrase(motif, 12) +
              phrase(motif, 20, transpose=-12) + phrase(answer, 24))
    return song(60, 96, 32, prog, melody, "k.h.kshs", 201, drum_bars=range(4, 28))


def music_harbour():
    # G major with a lilt, slower: I iii vi IV I V at 84 beats a minute, 30 bars (86 s).
    prog = [[0, 4, 7], [4, 7, 11], [-3, 0, 4], [-7, -3, 0], [0, 4, 7], [-5, -1, 2]]
    line = [(0, 0, 7, 1.5), (0, 1.5, 9, 0.5), (0, 2, 11, 2),
            (1, 0, 11, 1), (1, 1, 14, 1), (1, 2, 12, 2),
            (2, 0, 9, 1.5), (2, 1.5, 7, 0.5), (2, 2, 4, 2),
            (3, 0, 5, 1), (3, 1, 7, 1), (3, 2, 9, 2),
            (4, 0, 11, 1.5), (4, 1.5, 9, 0.5), (4, 2, 7, 2),
            (5, 0, 2, 2), (5, 2, 6, 2)]
    melody = phrase(line, 0) + phrase(line, 6) + phrase(line, 18, transpose=12) + phrase(line, 24)
    return song(55, 84, 30, prog, melody, "k..hk.sh", 307, pad_gain=0.25, drum_bars=range(0, 24))


def music_night():
    # A minor, slow and soft: i VI III VII at 72 beats a minute, 24 bars (80 s), a sparse melody
    # that rests for the middle eight bars.
    prog = [[0, 3, 7], [-4, 0, 3], [3, 7, 10], [-2, 2, 5]]
    line = [(0, 0, 12, 3), (1, 0, 15, 1), (1, 1, 14, 1), (1, 2, 12, 2),
            (2, 0, 10, 3), (3, 0, 7, 2), (3, 2, 10, 2),
            (4, 0, 12, 3), (5, 0, 15, 1), (5, 1, 17, 1), (5, 2, 19, 2),
            (6, 0, 17, 2), (6, 2, 15, 2), (7, 0, 14, 4)]
    melody = phrase(line, 0) + phrase(line, 16, transpose=-12)
    return song(57, 72, 24, prog, melody, "k...s...", 409, pad_gain=0.3, pluck_gain=0.4)


# ---- the time machine's world ----------------------------------------------------------------------

def portal_open():
    # The portal opening on an era: a shimmering rise into a soft bell.
    seconds = 1.2
    n = samples(seconds)
    rise = tone(220.0, seconds, glide_to=880.0, harmonics=((1, 1.0), (2, 0.3), (3, 0.12)), vibrato=(11.0, 0.02))
    out = multiply(rise, envelope(n, 0.05, hold=0.5, release=0.6)) + silence(0.6)
    mix_into(out, fm_bell(midi(88), 1.3, ratio=2.0, index=1.2, decay=5.0), 0.45, gain=0.5)
    return normalise(out, 0.8)


def portal_close():
    # The portal closing back: a falling swirl that ends in a low thump.
    seconds = 1.0
    n = samples(seconds)
    fall = tone(700.0, seconds, glide_to=110.0, harmonics=((1, 1.0), (2, 0.4)), vibrato=(14.0, 0.03))
    air = band_pass(white_noise(seconds, 131), lambda i: 2400.0 - 2000.0 * i / n, q=1.5)
    out = [0.7 * f + 0.5 * a for f, a in zip(fall, air)]
    out = multiply(out, envelope(n, 0.01, hold=0.5, release=0.45))
    mix_into(out, multiply(tone(70.0, 0.3, glide_to=45.0), envelope(samples(0.3), 0.002, decay_rate=12.0)), 0.6)
    return normalise(out, 0.8)


def ambience_portal():
    # The open portal: a low hum that breathes, with a glassy shimmer above it.
    n = samples(AMBIENCE_SECONDS + 1.0)
    hum = tone(55.0, AMBIENCE_SECONDS + 1.0, harmonics=((1, 1.0), (2, 0.5), (3, 0.2)))
    shimmer = band_pass(white_noise(AMBIENCE_SECONDS + 1.0, 137), 3200.0, q=6.0)
    r = 3.0 / AMBIENCE_SECONDS
    out = [0.35 * h * (0.6 + 0.4 * slow_wobble(i, r)) + 0.5 * s * slow_wobble(i, 2 * r, 1.0)
           for i, (h, s) in enumerate(zip(hum, shimmer))]
    out = crossfade_loop(out[:n], AMBIENCE_SECONDS, 1.0)
    rng = Noise(139)
    t = 0.5
    while t < AMBIENCE_SECONDS:
        mix_into(out, fm_bell(midi(rng.uniform(84, 96)), 1.5, ratio=2.7, index=0.7, decay=3.0), t,
                 gain=rng.uniform(0.05, 0.12), wrap=True)
        t += rng.uniform(1.5, 3.0)
    return normalise(out, 0.45)


def ambience_primeval():
    # The primeval forest: warm damp air, buzzing insects and now and then a deep call far off.
    air = low_pass(white_noise(AMBIENCE_SECONDS + 1.0, 149), 500.0)
    out = [0.6 * v for v in crossfade_loop(air, AMBIENCE_SECONDS, 1.0)]
    rng = Noise(151)
    t = 0.2
    while t < AMBIENCE_SECONDS:
        d = rng.uniform(0.4, 1.2)
        buzz = tone(rng.uniform(180.0, 260.0), d, harmonics=((1, 1.0), (2, 0.7), (3, 0.5), (4, 0.3)),
                    vibrato=(rng.uniform(20.0, 40.0), 0.04))
        mix_into(out, multiply(buzz, envelope(len(buzz), d * 0.3, hold=d * 0.2, release=d * 0.5)), t,
                 gain=rng.uniform(0.04, 0.09), wrap=True)
        t += rng.uniform(0.5, 1.5)
    for at in (2.5, 8.0):
        f = rng.uniform(80.0, 110.0)
        call = tone(f, 1.6, glide_to=f * 0.7, harmonics=((1, 1.0), (2, 0.6), (3, 0.3)), vibrato=(5.0, 0.02))
        mix_into(out, multiply(low_pass(call, 600.0), envelope(len(call), 0.3, hold=0.6, release=0.7)), at,
                 gain=0.35, wrap=True)
    return normalise(out, 0.5)


def ambience_antiquity():
    # The age of temples: a dry breeze, cicadas and a far bell from a hill.
    air = low_pass(low_pass(white_noise(AMBIENCE_SECONDS + 1.0, 157), 900.0), 1200.0)
    r = 2.0 / AMBIENCE_SECONDS
    out = [0.8 * v * (0.4 + 0.6 * slow_wobble(i, r)) for i, v in enumerate(crossfade_loop(air, AMBIENCE_SECONDS, 1.0))]
    rng = Noise(163)
    t = 0.4
    while t < AMBIENCE_SECONDS:
        d = rng.uniform(0.8, 1.8)
        cicada = multiply(band_pass(white_noise(d, int(rng.uniform(1, 1e6))), 6500.0, q=4.0),
                          [0.5 + 0.5 * math.sin(TAU * 60.0 * i / RATE) for i in range(samples(d))])
        mix_into(out, multiply(cicada, envelope(len(cicada), 0.2, hold=d * 0.5, release=d * 0.3)), t,
                 gain=0.25, wrap=True)
        t += rng.uniform(1.5, 3.0)
    for at in (1.0, 7.0):
        mix_into(out, fm_bell(midi(67), 3.5, ratio=1.41, index=2.0, decay=1.2), at, gain=0.25, wrap=True)
    return normalise(out, 0.45)


def ambience_future():
    # The future: the hum of machines, a soft sweep of air and small beeps of devices at work.
    n = samples(AMBIENCE_SECONDS)
    hum = tone(120.0, AMBIENCE_SECONDS, harmonics=((1, 1.0), (2, 0.45), (3, 0.3), (5, 0.12)))
    r = 1.0 / AMBIENCE_SECONDS
    air = crossfade_loop(band_pass(white_noise(AMBIENCE_SECONDS + 1.0, 167), 900.0, q=0.8), AMBIENCE_SECONDS, 1.0)
    out = [0.18 * h + 0.5 * a * (0.5 + 0.5 * slow_wobble(i, 2 * r)) for i, (h, a) in enumerate(zip(hum, air[:n]))]
    rng = Noise(173)
    t = 0.3
    while t < AMBIENCE_SECONDS:
        f = rng.uniform(1200.0, 2400.0)
        for k in range(int(rng.uniform(1, 4))):
            beep = tone(f * (1.0 + 0.25 * k), 0.07)
            mix_into(out, multiply(beep, envelope(len(beep), 0.004, hold=0.04, release=0.02)), t + 0.1 * k,
                     gain=0.08, wrap=True)
        t += rng.uniform(0.8, 2.0)
    return normalise(out, 0.45)


def music_clockwork():
    # D dorian, light and curious, at 100 beats a minute with a ticking clock: i IV i VII, 32 bars
    # (77 s); the tune, its answer an octave up, a middle of pads and ticks, the tune again.
    prog = [[0, 3, 7], [5, 9, 12], [0, 3, 7], [-2, 2, 5]]
    tune = [(0, 0, 12, 1), (0, 1, 14, 0.5), (0, 1.5, 15, 0.5), (0, 2, 17, 2),
            (1, 0, 21, 1), (1, 1, 19, 1), (1, 2, 17, 2),
            (2, 0, 15, 1), (2, 1, 14, 1), (2, 2, 12, 1), (2, 3, 10, 1),
            (3, 0, 14, 2), (3, 2, 9, 2)]
    melody = phrase(tune, 4) + phrase(tune, 8, transpose=12) + phrase(tune, 20) + phrase(tune, 24, transpose=12)
    return song(50, 100, 32, prog, melody, "khhhshhh", 181, pad_gain=0.2, pluck_gain=0.45, drum_bars=range(2, 30))


# ---- the volcano island -----------------------------------------------------------------------------

def volcano_rumble():
    # The eruption: a deep roar that swells and dies away, with the crackle of flying lava in it.
    seconds = 3.2
    n = samples(seconds)
    roar = low_pass(low_pass(white_noise(seconds, 131), lambda i: 90.0 + 160.0 * math.exp(-1.5 * i / RATE)), 400.0)
    hum = tone(41.0, seconds, glide_to=33.0, harmonics=((1, 1.0), (2, 0.5), (3, 0.2)), vibrato=(5.0, 0.04))
    body = [3.0 * r + 0.45 * h for r, h in zip(roar, hum)]
    out = multiply(body, envelope(n, 0.08, decay_rate=1.1))
    rng = Noise(137)
    for _ in range(40):
        at = rng.uniform(0.05, 2.4)
        crack = band_pass(white_noise(0.03, int(rng.uniform(1, 1e6))), rng.uniform(1500.0, 4000.0), q=2.0)
        mix_into(out, multiply(crack, envelope(len(crack), 0.001, decay_rate=120.0)), at,
                 gain=rng.uniform(0.1, 0.35) * math.exp(-0.8 * at))
    return normalise(out, 0.9)


def cork_stop():
    # A big cork jammed into stone: a woody thunk and a short squeak.
    seconds = 0.5
    n = samples(seconds)
    thunk = multiply(tone(150.0, seconds, glide_to=70.0, harmonics=((1, 1.0), (2, 0.3))), envelope(n, 0.002, decay_rate=14.0))
    knock = multiply(low_pass(white_noise(seconds, 139), 900.0), envelope(n, 0.001, decay_rate=40.0))
    squeak = tone(900.0, 0.12, glide_to=1300.0, harmonics=((1, 1.0), (2, 0.3)), vibrato=(40.0, 0.03))
    out = [a + 1.5 * b for a, b in zip(thunk, knock)]
    mix_into(out, multiply(squeak, envelope(len(squeak), 0.01, hold=0.06, release=0.05)), 0.05, gain=0.15)
    return normalise(out, 0.85)


def cork_launch():
    # The cork blown out: a loud pop and the rush of air after it.
    seconds = 0.9
    n = samples(seconds)
    pop_ = multiply(tone(420.0, seconds, glide_to=120.0, harmonics=((1, 1.0), (2, 0.5), (3, 0.2))),
                    envelope(n, 0.001, decay_rate=22.0))
    burst = multiply(band_pass(white_noise(seconds, 149), lambda i: 3000.0 * math.exp(-4.0 * i / n) + 400.0, q=0.8),
                     envelope(n, 0.004, decay_rate=5.0))
    return normalise([1.2 * a + b for a, b in zip(pop_, burst)], 0.9)


def stone_voice(note):
    # The stone head's song: a breathy hum through an "oo" mouth, one voice at three pitches.
    seconds = 1.6
    n = samples(seconds)
    f = midi(note)
    reed = tone(f, seconds, harmonics=tuple((k, 1.0 / k) for k in range(1, 9)), vibrato=(5.0, 0.012))
    mouth = [a + b for a, b in zip(band_pass(reed, 320.0, q=3.0), band_pass(reed, 800.0, q=4.0))]
    breath = band_pass(white_noise(seconds, 151 + note), 600.0, q=1.5)
    out = [m + 0.25 * b for m, b in zip(mouth, breath)]
    return normalise(multiply(out, envelope(n, 0.25, hold=0.8, release=0.55)), 0.8)


def head_high():
    return stone_voice(67)


def head_mid():
    return stone_voice(60)


def head_low():
    return stone_voice(53)


def dino_munch():
    # A long neck chewing a mouthful of leaves: rustling crunches in a slow rhythm.
    seconds = 2.8
    out = silence(seconds)
    rng = Noise(157)
    t = 0.05
    while t < seconds - 0.3:
        bite = band_pass(white_noise(0.16, int(rng.uniform(1, 1e6))), rng.uniform(900.0, 1800.0), q=1.0)
        mix_into(out, multiply(bite, envelope(len(bite), 0.01, decay_rate=22.0)), t, gain=rng.uniform(0.6, 1.0))
        rustle = high_pass(white_noise(0.25, int(rng.uniform(1, 1e6))), 2500.0)
        mix_into(out, multiply(rustle, envelope(len(rustle), 0.05, release=0.15, hold=0.05)), t + 0.05, gain=0.2)
        t += rng.uniform(0.32, 0.45)
    return normalise(out, 0.8)


def anvil_clang():
    # Hammer on anvil: a bright metal ring over a hard hit.
    out = silence(1.6)
    mix_into(out, fm_bell(midi(81), 1.6, ratio=2.76, index=3.0, decay=3.2, index_decay=6.0))
    mix_into(out, fm_bell(midi(88) * 1.02, 1.0, ratio=3.9, index=1.5, decay=5.0), gain=0.4)
    hit = high_pass(white_noise(0.03, 163), 1500.0)
    mix_into(out, multiply(hit, envelope(len(hit), 0.0005, decay_rate=150.0)), gain=0.8)
    return normalise(out, 0.85)


def amber_crack():
    # Amber splitting: a sharp crack, then splinters tinkling down.
    out = silence(1.4)
    crack = band_pass(white_noise(0.12, 167), lambda i: 2500.0 - 8000.0 * i / RATE, q=1.2)
    mix_into(out, multiply(crack, envelope(len(crack), 0.0008, decay_rate=35.0)), gain=1.2)
    rng = Noise(173)
    for _ in range(12):
        at = rng.uniform(0.08, 0.9)
        bit = fm_bell(rng.uniform(2500.0, 4800.0), 0.3, ratio=1.7, index=0.8, decay=18.0)
        mix_into(out, bit, at, gain=rng.uniform(0.1, 0.3))
    return normalise(out, 0.85)


def ambience_island():
    # Surf on a warm shore, and now and then the volcano grumbling far off.
    seconds = AMBIENCE_SECONDS + 2.0
    wave_rate = 3.0 / AMBIENCE_SECONDS
    surf = low_pass(white_noise(seconds, 179), lambda i: 350.0 + 1100.0 * slow_wobble(i, wave_rate, -1.0) ** 3)
    swell = [0.2 + 0.8 * slow_wobble(i, wave_rate, -1.4) ** 2 for i in range(len(surf))]
    grumble_rate = 1.0 / AMBIENCE_SECONDS
    grumble = low_pass(low_pass(white_noise(seconds, 181), 70.0), 90.0)
    out = [s_ * g + 4.0 * r * slow_wobble(i, grumble_rate, 2.0) ** 4
           for i, (s_, g, r) in enumerate(zip(surf, swell, grumble))]
    return normalise(crossfade_loop(out, AMBIENCE_SECONDS, 2.0), 0.5)


def music_island():
    # E dorian, warm and bouncy: i IV i VII at 108 beats a minute, 24 bars (53 s), a tune that
    # answers itself and comes back an octave up.
    prog = [[0, 3, 7], [5, 9, 12], [0, 3, 7], [-2, 2, 5]]
    line = [(0, 0, 12, 1), (0, 1, 14, 0.5), (0, 1.5, 15, 1.5), (0, 3, 14, 1),
            (1, 0, 17, 1.5), (1, 1.5, 14, 0.5), (1, 2, 12, 2),
            (2, 0, 10, 1), (2, 1, 12, 1), (2, 2, 15, 1), (2, 3, 14, 1),
            (3, 0, 12, 2), (3, 2, 10, 1), (3, 3, 9, 1)]
    melody = phrase(line, 4) + phrase(line, 8, transpose=2) + phrase(line, 16, transpose=12)
    return song(52, 108, 24, prog, melody, "k.shk.hs", 503, pad_gain=0.2, drum_bars=range(4, 22))
# ---- the mine ------------------------------------------------------------------------------------

def explosion():
    # The charge going off: a sharp crack, a deep boom that rolls on, and grit falling after it.
    seconds = 2.4
    n = samples(seconds)
    crack = multiply(high_pass(white_noise(0.08, 191), 900.0), envelope(samples(0.08), 0.001, decay_rate=45.0))
    boom = low_pass(white_noise(seconds, 193), lambda i: 90.0 + 600.0 * math.exp(-6.0 * i / RATE))
    thump = tone(58.0, seconds, glide_to=34.0, harmonics=((1, 1.0), (2, 0.3)))
    body = [(2.4 * b + 0.6 * t) for b, t in zip(boom, thump)]
    out = multiply(body, envelope(n, 0.004, decay_rate=2.2))
    mix_into(out, crack, 0.0, gain=0.9)
    rng = Noise(197)
    for _ in range(30):
        at = rng.uniform(0.4, 2.0)
        grit = band_pass(white_noise(0.05, int(rng.uniform(1, 1e6))), rng.uniform(1500.0, 4000.0), q=3.0)
        mix_into(out, multiply(grit, envelope(len(grit), 0.002, decay_rate=60.0)), at, gain=rng.uniform(0.05, 0.15))
    return normalise(out, 0.9)


def cart_roll():
    # A mine cart rolling down the rails: iron wheels rumbling, clacking over the rail joints.
    seconds = 3.5
    n = samples(seconds)
    rumble = low_pass(white_noise(seconds, 199), 180.0)
    hum = tone(92.0, seconds, harmonics=((1, 1.0), (2, 0.5), (3, 0.25)), vibrato=(6.0, 0.03))
    out = [(2.0 * r + 0.25 * h) for r, h in zip(rumble, hum)]
    t = 0.12
    while t < seconds - 0.1:
        for k in (0.0, 0.07):
            clack = multiply(band_pass(white_noise(0.03, int(t * 1000 + k * 100)), 1800.0, q=2.0),
                             envelope(samples(0.03), 0.001, decay_rate=90.0))
            mix_into(out, clack, t + k, gain=0.5)
        t += 0.42
    return normalise(multiply(out, envelope(n, 0.15, hold=seconds - 0.8, release=0.65)), 0.7)


def sand_pour():
    # Sand pouring out of a tipped cart: a soft hiss that swells and thins out.
    seconds = 1.4
    n = samples(seconds)
    hiss = band_pass(white_noise(seconds, 211), lambda i: 2500.0 - 1500.0 * i / n, q=0.8)
    return normalise(multiply(hiss, envelope(n, 0.12, hold=0.6, release=0.68)), 0.7)


def ambience_mine():
    # Inside the mine: a low draught through the galleries, water dripping, far knocks and creaks.
    air = low_pass(low_pass(white_noise(AMBIENCE_SECONDS + 2.0, 223), 220.0), 300.0)
    r = 2.0 / AMBIENCE_SECONDS
    out = [1.6 * v * (0.55 + 0.45 * slow_wobble(i, r)) for i, v in enumerate(crossfade_loop(air, AMBIENCE_SECONDS, 2.0))]
    rng = Noise(227)
    t = 0.3
    while t < AMBIENCE_SECONDS:
        f = rng.uniform(900.0, 1600.0)
        drop = tone(f, 0.12, glide_to=f * 1.9)
        mix_into(out, multiply(drop, envelope(len(drop), 0.001, decay_rate=35.0)), t, gain=rng.uniform(0.08, 0.18),
                 wrap=True)
        t += rng.uniform(0.6, 1.8)
    for at in (3.0, 9.5):
        knock = low_pass(white_noise(0.1, int(at * 10)), 400.0)
        mix_into(out, multiply(knock, envelope(len(knock), 0.002, decay_rate=25.0)), at, gain=0.35, wrap=True)
        mix_into(out, multiply(knock, envelope(len(knock), 0.002, decay_rate=25.0)), at + 0.3, gain=0.2, wrap=True)
    return normalise(out, 0.45)


def music_mine():
    # A minor, a steady walking tune at 92 beats a minute: i VI III VII, 32 bars (83 s); the tune
    # low, its answer higher, a middle of pads over the pick's knock, the tune again.
    prog = [[0, 3, 7], [-4, 0, 3], [3, 7, 10], [-2, 2, 5]]
    tune = [(0, 0, 12, 1), (0, 1, 15, 1), (0, 2, 19, 1.5), (0, 3.5, 17, 0.5),
            (1, 0, 15, 1), (1, 1, 12, 1), (1, 2, 8, 2),
            (2, 0, 10, 1), (2, 1, 15, 1), (2, 2, 19, 1), (2, 3, 22, 1),
            (3, 0, 17, 2), (3, 2, 14, 2)]
    melody = phrase(tune, 4) + phrase(tune, 8, transpose=12) + phrase(tune, 20) + phrase(tune, 24, transpose=12)
    return song(45, 92, 32, prog, melody, "k.h.kshh", 229, pad_gain=0.2, pluck_gain=0.45, drum_bars=range(2, 30))


# ---- the clip set ---------------------------------------------------------------------------------

CLIPS = {
    "snow_thud": snow_thud,
    "ice_crack": ice_crack,
    "metal_cling": metal_cling,
    "ship_horn": ship_horn,
    "magnet_hum": magnet_hum,
    "click": click,
    "click_soft": click_soft,
    "pop": pop,
    "pop_small": pop_small,
    "pick_up": pick_up,
    "put_down": put_down,
    "golf_knock": golf_knock,
    "grow": grow,
    "shrink": shrink,
    "error": error,
    "max_size": max_size,
    "chime_level_complete": chime_level_complete,
    "chime_unlock": chime_unlock,
    "gong": gong,
    "tortoise_found": tortoise_found,
    "stone_rumble": stone_rumble,
    "party_horn": party_horn,
    "splash": splash,
    "whoosh": whoosh,
    "creak1": creak1,
    "creak2": creak2,
    "bubbles": bubbles,
    "ambience_wind": ambience_wind,
    "ambience_birds": ambience_birds,
    "ambience_sea": ambience_sea,
    "ambience_night": ambience_night,
    "music_meadow": music_meadow,
    "music_harbour": music_harbour,
    "music_night": music_night,
    "portal_open": portal_open,
    "portal_close": portal_close,
    "ambience_portal": ambience_portal,
    "ambience_primeval": ambience_primeval,
    "ambience_antiquity": ambience_antiquity,
    "ambience_future": ambience_future,
    "music_clockwork": music_clockwork,
    "volcano_rumble": volcano_rumble,
    "cork_stop": cork_stop,
    "cork_launch": cork_launch,
    "head_high": head_high,
    "head_mid": head_mid,
    "head_low": head_low,
    "dino_munch": dino_munch,
    "anvil_clang": anvil_clang,
    "amber_crack": amber_crack,
    "ambience_island": ambience_island,
    "music_island": music_island,
    "explosion": explosion,
    "cart_roll": cart_roll,
    "sand_pour": sand_pour,
    "ambience_mine": ambience_mine,
    "music_mine": music_mine,
}


def write_wav(path, signal):
    pcm = array.array("h", (max(-32767, min(32767, int(round(v * 32767.0)))) for v in signal))
    if sys.byteorder != "little":
        pcm.byteswap()
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


ADPCM_STEPS = [
    7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55, 60, 66, 73, 80, 88, 97,
    107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408, 449, 494, 544, 598, 658, 724, 796,
    876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066, 2272, 2499, 2749, 3024, 3327, 3660, 4026, 4428, 4871,
    5358, 5894, 6484, 7132, 7845, 8630, 9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623,
    27086, 29794, 32767]
ADPCM_INDEX_SHIFT = [-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8]
ADPCM_BLOCK = 1024  # bytes a block: a 4-byte header, then two samples a byte


def adpcm_blocks(pcm):
    """IMA ADPCM of 16-bit samples, block by block; the encoder tracks the decoder exactly."""
    per_block = (ADPCM_BLOCK - 4) * 2 + 1
    out = bytearray()
    index = 0
    for start in range(0, len(pcm), per_block):
        block = pcm[start:start + per_block]
        predictor = block[0]
        out += int(predictor).to_bytes(2, "little", signed=True) + bytes([index, 0])
        nibbles = []
        for sample in block[1:]:
            step = ADPCM_STEPS[index]
            diff = sample - predictor
            nibble = 8 if diff < 0 else 0
            diff = abs(diff)
            delta = step >> 3
            if diff >= step:
                nibble |= 4
                diff -= step
                delta += step
            if diff >= step >> 1:
                nibble |= 2
                diff -= step >> 1
                delta += step >> 1
            if diff >= step >> 2:
                nibble |= 1
                delta += step >> 2
            predictor = max(-32768, min(32767, predictor - delta if nibble & 8 else predictor + delta))
            index = max(0, min(88, index + ADPCM_INDEX_SHIFT[nibble]))
            nibbles.append(nibble)
        nibbles += [0] * (2 * (ADPCM_BLOCK - 4) - len(nibbles))  # the last block is padded
        out += bytes(nibbles[i] | (nibbles[i + 1] << 4) for i in range(0, len(nibbles), 2))
    return bytes(out), per_block


def write_adpcm_wav(path, signal):
    pcm = [max(-32767, min(32767, int(round(v * 32767.0)))) for v in signal]
    data, per_block = adpcm_blocks(pcm)
    fmt = (struct.pack("<HHIIHH", 0x11, 1, RATE, RATE * ADPCM_BLOCK // per_block, ADPCM_BLOCK, 4) +
           struct.pack("<HH", 2, per_block))
    body = (b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt +
            b"fact" + struct.pack("<II", 4, len(pcm)) + b"data" + struct.pack("<I", len(data)) + data)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.normpath(os.path.join(here, "..", "..", "data", "sounds"))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=default_out, help="folder for the WAV files (default: data/sounds)")
    parser.add_argument("--only", action="append", choices=sorted(CLIPS), help="make only this clip")
    parser.add_argument("--list", action="store_true", help="list the clips and stop")
    args = parser.parse_args()
    if args.list:
        print("\n".join(CLIPS))
        return 0
    os.makedirs(args.out, exist_ok=True)
    for name in args.only or CLIPS:
        signal = CLIPS[name]()
        path = os.path.join(args.out, name + ".wav")
        if name.startswith("music_"):
            write_adpcm_wav(path, signal)
        else:
            write_wav(path, signal)
        print(f"{path}: {len(signal) / RATE:.2f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
