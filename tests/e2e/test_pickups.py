"""Pickups as a player uses them: the ship is steered to each pickup that appears, and the
one it holds is used with its keys through real key presses (Ctrl-Z; Ctrl-A then Delete;
Ctrl-C then Ctrl-V). What each use did is read back from the debug log.

The pointer circles in small, quick turns: the ship then fires all around itself (it fires
where it heads), which keeps it alive long enough for pickups to appear. The ship is still
caught now and then; a click then starts a new run. Which kinds appear is up to the game's
random draws, so the test plays until it has used every kind, within a time limit."""

import math
import re
import time
import unittest

from glintmere_e2e import E2ETestCase
from pointer import Pointer
from test_game import GameSession, NEW_STATE

LIMIT = 150
TURN = 0.75    # seconds per turn of the pointer around the ship
RADIUS = 28    # of that turn
SPEED = 480    # pixels per second towards a pickup
APPEARED = re.compile(r"GamePlayState: A ([a-z-]+) pickup appeared at (\d+), (\d+)\.$")
HOLDS = re.compile(r"GamePlayState: The player holds the ([a-z-]+) pickup\.$")


class Player:
    """Steers the ship and uses pickups, reading the log as it goes."""

    def __init__(self, test, game):
        self.test = test
        self.game = game
        self.session = game.session
        self.pointer = Pointer(self.session.display.name)
        test.addCleanup(self.pointer.close)
        self.read = 0
        self.centre = [640.0, 360.0]
        self.pickups = []
        self.runs = 0
        self.used = {}
        self.held = None

    def new_messages(self):
        messages = self.session.log_messages()
        fresh, self.read = messages[self.read:], len(messages)
        return fresh

    def steer(self, seconds):
        """Circles the ship for a while, drifting towards the oldest pickup on the field."""
        until = time.time() + seconds
        last = time.time()
        while time.time() < until:
            now = time.time()
            if self.pickups:
                dx = self.pickups[0][0] - self.centre[0]
                dy = self.pickups[0][1] - self.centre[1]
                length = math.hypot(dx, dy)
                step = min(length, SPEED * (now - last))
                if length > 0:
                    self.centre[0] += dx / length * step
                    self.centre[1] += dy / length * step
            last = now
            angle = 2 * math.pi * (now % TURN) / TURN
            self.pointer.move(self.centre[0] + RADIUS * math.sin(angle),
                              self.centre[1] - RADIUS * math.cos(angle))
            time.sleep(0.015)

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
            self.centre = [640.0, 360.0]
            self.pickups = []
        appeared = APPEARED.match(message)
        if appeared:
            self.pickups.append((int(appeared.group(2)), int(appeared.group(3))))
        held = HOLDS.match(message)
        if held:
            # The ship took the pickup it was steered to.
            if self.pickups:
                self.pickups.pop(0)
            self.held = held.group(1)

    def key(self, name):
        self.game.key(name)

    def use(self, kind):
        t = self.test
        if kind == "undo":
            # Ctrl with Shift is another key press altogether.
            self.key("ctrl+shift+z")
            t.assertIsNone(self.wait_for(r"GamePlayState: Ctrl-Z", 0.5))
            self.key("ctrl+z")
            match = self.wait_for(r"GamePlayState: Ctrl-Z brought back (\d+) enemies and "
                                  r"(\d+) mines\.$")
            t.assertIsNotNone(match, "Ctrl-Z did not undo")
            # The starting formation, less whatever would land near the ship.
            t.assertLessEqual(int(match.group(1)), 16)
            t.assertLessEqual(int(match.group(2)), 8)
            return match.groups()
        if kind == "select-all":
            self.key("Delete")
            t.assertIsNone(self.wait_for(r"GamePlayState: Delete removed", 0.5),
                           "Delete before Ctrl-A removed something")
            self.key("ctrl+a")
            selected = self.wait_for(r"GamePlayState: Ctrl-A selected (\d+) enemies and "
                                     r"(\d+) mines\.$")
            t.assertIsNotNone(selected, "Ctrl-A selected nothing")
            self.key("Delete")
            removed = self.wait_for(r"GamePlayState: Delete removed (\d+) enemies and "
                                    r"(\d+) mines\.$")
            t.assertIsNotNone(removed, "Delete after Ctrl-A removed nothing")
            # Bullets may have taken some selected ones meanwhile; nothing unselected goes.
            for before, after in zip(selected.groups(), removed.groups()):
                t.assertLessEqual(int(after), int(before))
            t.assertGreater(int(selected.group(1)) + int(selected.group(2)), 0)
            return selected.groups() + removed.groups()
        # The clipboard: copy the bullets in flight, then paste the same number.
        self.steer(0.3)
        self.key("ctrl+c")
        copied = self.wait_for(r"GamePlayState: Ctrl-C copied (\d+) bullets\.$")
        t.assertIsNotNone(copied, "Ctrl-C copied nothing")
        t.assertGreater(int(copied.group(1)), 0, "no bullets in flight to copy")
        self.key("ctrl+v")
        pasted = self.wait_for(r"GamePlayState: Ctrl-V pasted (\d+) bullets\.$")
        t.assertIsNotNone(pasted, "Ctrl-V pasted nothing")
        t.assertEqual(pasted.group(1), copied.group(1))
        return copied.groups()

    def play(self):
        deadline = time.time() + LIMIT
        while time.time() < deadline and len(self.used) < 3:
            for message in self.new_messages():
                self.note(message)
            if self.held:
                kind, self.held = self.held, None
                self.used[kind] = self.use(kind)
                continue
            self.steer(0.3)
            # A click does nothing while the ship lives, and starts a new run once it is caught.
            self.pointer.click()


class PickupTest(E2ETestCase):
    def test_each_kind_of_pickup_is_used_with_its_keys(self):
        game = GameSession(self, self.session, "glintmere", "5150")
        game.wait_for_states(["TitleScreen"])
        game.click_until(["TitleScreen", "GamePlayState"])
        player = Player(self, game)
        player.play()
        self.assertEqual(sorted(player.used), ["clipboard", "select-all", "undo"],
                         f"used {player.used} in {player.runs} runs within {LIMIT} s")
        game.key("Escape")
        runs = game.states().count("GamePlayState")
        game.wait_for_states(["TitleScreen"] + ["GamePlayState"] * runs + ["TitleScreen"])
        game.key("Escape")
        self.assertEqual(game.process.wait(timeout=30), 0)


if __name__ == "__main__":
    unittest.main()
