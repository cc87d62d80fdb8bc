"""Pickups as a player uses them: a small bot looks at the screen, steers the ship clear of
everything that moves and over to each pickup that appears, and uses the one it holds with
its keys through real key presses (Ctrl-Z; Ctrl-A then Delete; Ctrl-C then Ctrl-V). What
each use did is read back from the debug log, where the game also says where pickups appear.

The ship is still caught now and then; a click then starts a new run. Which kinds appear is
up to the game's random draws and to how long the bot survives, so the test plays until it
has used every kind or the time is up. Every pickup it collected must have worked, and it
must have collected at least one: on this machine all three usually come within two minutes,
but not always when the machine is busy (the unit tests cover each kind's keys in full)."""

import math
import os
import re
import time
import unittest

from glintmere_e2e import E2ETestCase
from pointer import Pointer
from test_game import GameSession, NEW_STATE

LIMIT = 240  # seconds
# A half-size window: llvmpipe then draws the arena at a full 60 frames per second.
WINDOW = (640, 360)
SCALE = 0.5
AREA = (1280, 720)
SAMPLE = 4  # window pixels between the samples the bot looks at
CLEAR = 200     # clearance beyond which the bot stops caring
APPEARED = re.compile(r"GamePlayState: A ([a-z-]+) pickup appeared at (\d+), (\d+)\.$")
HOLDS = re.compile(r"GamePlayState: The player holds the ([a-z-]+) pickup\.$")


def in_hud(x, y):
    """The score, and the held pickup's box and hint, drawn over the arena's top corners."""
    return (x < 260 and y < 90) or (x > 1060 and y < 190)


def things_on_screen(rows, stride, ignore):
    """Area positions of every sample that stands out from the background, except near the
    positions in ignore (pairs of a position and a radius)."""
    samples = []
    for y in range(0, WINDOW[1], SAMPLE):
        base = y * stride
        for x in range(0, WINDOW[0], SAMPLE):
            i = base + 4 * x
            samples.append((x, y, rows[i], rows[i + 1], rows[i + 2]))
    # The background fills most of the screen: its colour is the median of each channel.
    middle = len(samples) // 2
    background = [sorted(sample[k] for sample in samples)[middle] for k in (2, 3, 4)]
    found = []
    for x, y, b, g, r in samples:
        # Faint things are harmless: debris fading out, enemies still fading in. White ones
        # are bullets, mostly the ship's own flying off.
        if max(abs(b - background[0]), abs(g - background[1]), abs(r - background[2])) <= 40:
            continue
        if min(b, g, r) > 200:
            continue
        ax, ay = x / SCALE, y / SCALE
        if in_hud(ax, ay):
            continue
        if any(math.hypot(ax - px, ay - py) < radius for (px, py), radius in ignore):
            continue
        found.append((ax, ay))
    return found


def clearance(point, things):
    return min((math.hypot(point[0] - x, point[1] - y) for x, y in things), default=1000)


def safest_move(ship, things, goal=None):
    """Where to send the ship next: a point that it reaches along a path clear of everything
    it sees, as clear as possible, and the nearer the goal the better."""
    # Neighbouring samples of one object add nothing: keep one per 16-unit cell.
    things = list({(int(x) // 16 * 16 + 8, int(y) // 16 * 16 + 8) for x, y in things})
    best, best_score = ship, -math.inf
    for radius in (0, 60, 120, 200, 300, 420):
        for k in range(24 if radius else 1):
            angle = 2 * math.pi * k / 24
            point = (min(max(ship[0] + radius * math.cos(angle), 48), AREA[0] - 48),
                     min(max(ship[1] + radius * math.sin(angle), 48), AREA[1] - 48))
            if in_hud(*point):
                continue  # it hides what comes near
            path = [(ship[0] + (point[0] - ship[0]) * f, ship[1] + (point[1] - ship[1]) * f)
                    for f in (0.35, 0.7, 1.0)]
            score = min(min(clearance(p, things) for p in path), CLEAR) - 0.05 * radius
            if goal:
                score -= 0.25 * math.dist(point, goal)
            # A ship against a wall has half the ways out.
            wall = min(point[0], point[1], AREA[0] - point[0], AREA[1] - point[1])
            score -= 0.5 * max(0, 160 - wall)
            if score > best_score:
                best, best_score = point, score
    return best


class CutShort(Exception):
    """The ship was caught, or took another pickup, before the keys could do their work."""


class Player:
    """Steers the ship and uses pickups, reading the log as it goes."""

    def __init__(self, test, game):
        self.test = test
        self.game = game
        self.session = game.session
        self.pointer = Pointer(self.session.display.name)
        test.addCleanup(self.pointer.close)
        self.read = 0
        self.pickups = []
        self.new_run()
        self.runs = 0
        self.used = {}
        self.held = None
        self.cut_short = []
        self.using = False
        self.runs_at_use = 0

    def new_run(self):
        # A run starts with the ship and the pointer in the middle, holding nothing: a pickup
        # taken just before the ship was caught went with that run.
        self.ship = [AREA[0] / 2, AREA[1] / 2]
        self.target = list(self.ship)
        self.last = time.time()
        self.pickups = []
        self.held = None

    def new_messages(self):
        messages = self.session.log_messages()
        fresh, self.read = messages[self.read:], len(messages)
        return fresh

    def steer(self, seconds):
        """Keeps the ship clear of trouble for a while, heading for the oldest pickup."""
        until = time.time() + seconds
        while time.time() < until:
            now = time.time()
            # The ship closes a tenth of its distance to the pointer every frame.
            follow = 1 - 0.9 ** (60 * (now - self.last))
            self.ship = [s + (t - s) * follow for s, t in zip(self.ship, self.target)]
            self.last = now
            # While a pickup is being used, taking another would replace it.
            goal = self.pickups[0] if self.pickups and not self.using else None
            rows, stride = self.pointer.grab(*WINDOW)
            things = things_on_screen(rows, stride, [(self.ship, 48)] +
                                      [(p, 40) for p in self.pickups])
            self.target = safest_move(self.ship, things, goal)
            self.pointer.move(self.target[0] * SCALE, self.target[1] * SCALE)
            time.sleep(0.005)

    def wait_for(self, pattern, seconds=3):
        """The first new log line matching pattern, steering meanwhile; None if it never came."""
        deadline = time.time() + seconds
        while time.time() < deadline:
            for message in self.new_messages():
                self.note(message)
                match = re.match(pattern, message)
                if match:
                    return match
            self.steer(0.05)
        return None

    def note(self, message):
        """Keeps track of runs and pickups from a log line."""
        if message == NEW_STATE + "GamePlayState":
            self.runs += 1
            self.new_run()
        appeared = APPEARED.match(message)
        if appeared:
            self.pickups.append((int(appeared.group(2)), int(appeared.group(3))))
        held = HOLDS.match(message)
        if held:
            # The ship took the pickup nearest to it.
            if self.pickups:
                self.pickups.remove(min(self.pickups, key=lambda p: math.dist(p, self.ship)))
            self.held = held.group(1)

    def key(self, name):
        # Through XTest, as a keyboard types, to the window under the pointer: keys sent to
        # the window directly carry a Ctrl that the server never saw pressed, which SDL can
        # drop when it checks the keyboard's real state.
        self.session.xdotool("key", name)

    def expect(self, pattern, failure):
        """The log line the last key press should have made. Keys do nothing once the ship is
        caught (a click then starts a new run), and they work on the newer pickup once the
        ship has flown over another: either cuts the use short."""
        match = self.wait_for(pattern)
        if match:
            return match
        self.pointer.click()
        # The run may have ended, and a click already started the next, before the log said
        # the pickup was taken: count runs from the moment the bot began using it.
        self.wait_for(re.escape(NEW_STATE + "GamePlayState") + "$", 2)
        if self.runs > self.runs_at_use:
            raise CutShort()
        if self.held:
            raise CutShort()
        self.test.fail(failure + "; the log ends:\n" + "\n".join(self.session.log_messages()[-12:]))

    def use(self, kind):
        t = self.test
        keep = os.environ.get("GLINTMERE_SCREENSHOT_DIR")
        if keep:
            os.makedirs(keep, exist_ok=True)
            self.session.screenshot(os.path.join(keep, f"holding-{kind}.png"))
        if kind == "undo":
            # Ctrl with Shift is another key press altogether.
            self.key("ctrl+shift+z")
            t.assertIsNone(self.wait_for(r"GamePlayState: Ctrl-Z", 0.5))
            self.key("ctrl+z")
            match = self.expect(r"GamePlayState: Ctrl-Z brought back (\d+) enemies and "
                                r"(\d+) mines\.$", "Ctrl-Z did not undo")
            # The starting formation, less whatever would land near the ship.
            t.assertLessEqual(int(match.group(1)), 16)
            t.assertLessEqual(int(match.group(2)), 8)
            return match.groups()
        if kind == "select-all":
            self.key("Delete")
            t.assertIsNone(self.wait_for(r"GamePlayState: Delete removed", 0.5),
                           "Delete before Ctrl-A removed something")
            self.key("ctrl+a")
            selected = self.expect(r"GamePlayState: Ctrl-A selected (\d+) enemies and "
                                   r"(\d+) mines\.$", "Ctrl-A selected nothing")
            self.key("Delete")
            removed = self.expect(r"GamePlayState: Delete removed (\d+) enemies and "
                                  r"(\d+) mines\.$", "Delete after Ctrl-A removed nothing")
            # Bullets may have taken some selected ones meanwhile; nothing unselected goes.
            for before, after in zip(selected.groups(), removed.groups()):
                t.assertLessEqual(int(after), int(before))
            t.assertGreater(int(selected.group(1)) + int(selected.group(2)), 0)
            return selected.groups() + removed.groups()
        # The clipboard: copy the bullets in flight, then paste the same number.
        self.key("ctrl+c")
        copied = self.expect(r"GamePlayState: Ctrl-C copied (\d+) bullets\.$",
                             "Ctrl-C copied nothing")
        t.assertGreater(int(copied.group(1)), 0, "no bullets in flight to copy")
        self.key("ctrl+v")
        pasted = self.expect(r"GamePlayState: Ctrl-V pasted (\d+) bullets\.$",
                             "Ctrl-V pasted nothing")
        t.assertEqual(pasted.group(1), copied.group(1))
        return copied.groups()

    def play(self):
        deadline = time.time() + LIMIT
        while time.time() < deadline and len(self.used) < 3:
            for message in self.new_messages():
                self.note(message)
            if self.held:
                kind, self.held = self.held, None
                self.using = True
                self.runs_at_use = self.runs
                try:
                    self.used[kind] = self.use(kind)
                except CutShort:
                    self.cut_short.append(kind)
                finally:
                    self.using = False
                continue
            self.steer(0.3)
            # A click does nothing while the ship lives, and starts a new run once it is caught.
            self.pointer.click()


class PickupTest(E2ETestCase):
    screen = WINDOW  # the window fills the screen from (0, 0), where the bot looks

    def test_pickups_are_collected_and_used_with_their_keys(self):
        game = GameSession(self, self.session, "glintmere", "5150", WINDOW)
        game.wait_for_states(["TitleScreen"])
        game.click_until(["TitleScreen", "GamePlayState"])
        player = Player(self, game)
        player.play()
        summary = (f"used {player.used} in {player.runs} runs within {LIMIT} s; "
                   f"cut short: {player.cut_short}")
        print(summary)
        self.assertTrue(player.used, summary)
        game.key("Escape")
        runs = game.states().count("GamePlayState")
        game.wait_for_states(["TitleScreen"] + ["GamePlayState"] * runs + ["TitleScreen"])
        game.key("Escape")
        self.assertEqual(game.process.wait(timeout=30), 0)


if __name__ == "__main__":
    unittest.main()
