"""A whole game from the keyboard, with both programs: Space starts a run from the title, a
bot that watches the screen steers the ship with the cursor keys alone (real key presses
through XTest, the pointer never moves) and keeps it alive, Space does nothing while the ship
lives and restarts once it is caught, Escape returns to the title."""

import math
import re
import time
import unittest

from glintmere_e2e import E2ETestCase, Session
from keyboard import Keyboard
from pointer import Pointer
from test_game import GameSession
from test_pickups import AREA, SCALE, WINDOW, safest_move, things_on_screen

SEED = "5150"
# The game is hard and the bot no great player (the mouse bot's runs last about 6 s on
# average), so a few seconds in one of several runs is asked for, not a long run.
SURVIVE = 4  # seconds a run must last while steered only by keys
ATTEMPTS = 6  # runs the bot may need on a busy machine
# Keys on the title and after game over (the "Action" bindings) must act at once.
# The ship at full speed: a tenth of a 64-unit lead per frame, at the 45 or so frames a second
# a busy machine manages (the ship is looked for well around where this puts it).
SPEED = 6.4 * 45
# Samples of the ship alone (four triangles in a 64-unit box, one sample per 8 units).
SHIP_SAMPLES = 40
STARTED = re.compile(r"SDL1_2Application: New state created: GamePlayState$")


class KeySteerer:
    """Finds the ship on screen near where it was and holds the cursor keys that take it to
    the safest point in reach."""

    def __init__(self, session):
        self.eyes = Pointer(session.display.name)
        self.keys = Keyboard(session.display.name)
        self.ship = (AREA[0] / 2, AREA[1] / 2)
        self.visited = [self.ship]

    def locate(self, seen, predicted):
        """Where the ship is: the centre of what is drawn close to where the keys should have
        taken it. A banner announcing an edit covers the middle now and then; while it is
        over the ship, the prediction stands."""
        near = [p for p in seen if math.dist(p, predicted) < 56]
        if 0 < len(near) <= SHIP_SAMPLES:
            self.ship = (sum(x for x, _ in near) / len(near), sum(y for _, y in near) / len(near))
        else:
            self.ship = predicted

    def steer(self, seconds):
        until = time.time() + seconds
        last = time.time()
        direction = (0.0, 0.0)
        while time.time() < until:
            now = time.time()
            step = min(SPEED * (now - last), 60)
            last = now
            predicted = (min(max(self.ship[0] + direction[0] * step, 0), AREA[0]),
                         min(max(self.ship[1] + direction[1] * step, 0), AREA[1]))
            seen = things_on_screen(*self.eyes.grab(*WINDOW), [])
            self.locate(seen, predicted)
            things = [p for p in seen if math.dist(p, self.ship) >= 40]
            goal = safest_move(self.ship, things)
            dx, dy = goal[0] - self.ship[0], goal[1] - self.ship[1]
            keys = {"Right": dx > 24, "Left": dx < -24, "Down": dy > 24, "Up": dy < -24}
            self.keys.hold(keys)
            x = (1 if keys["Right"] else 0) - (1 if keys["Left"] else 0)
            y = (1 if keys["Down"] else 0) - (1 if keys["Up"] else 0)
            length = math.hypot(x, y) or 1
            direction = (x / length, y / length)
            self.visited.append(self.ship)
            time.sleep(0.01)
        self.keys.hold({})

    def close(self):
        self.keys.close()
        self.eyes.close()

    def spread(self):
        """How far apart the places the ship was seen lie."""
        xs = [x for x, _ in self.visited]
        ys = [y for _, y in self.visited]
        return max(max(xs) - min(xs), max(ys) - min(ys))


class KeyboardPlayTest(E2ETestCase):
    screen = WINDOW  # the window fills the screen from (0, 0), where the bot looks

    def runs(self):
        return len([m for m in self.session.log_messages() if STARTED.match(m)])

    def wait_for_runs(self, count, timeout=5):
        deadline = time.time() + timeout
        while time.time() < deadline and self.runs() < count:
            time.sleep(0.05)
        return self.runs()

    def play_with(self, program):
        game = GameSession(self, self.session, program, SEED, WINDOW)
        game.wait_for_states(["TitleScreen"])
        steerer = KeySteerer(self.session)
        try:
            self.play(game, steerer)
        finally:
            steerer.close()

    def play(self, game, steerer):
        # The title has faded in by now; Space starts a run as a click does.
        time.sleep(1)
        steerer.keys.tap("space")
        self.assertEqual(self.wait_for_runs(1), 1, "Space did not start a run")

        survived = False
        for attempt in range(ATTEMPTS):
            time.sleep(0.3)
            steerer.ship = (AREA[0] / 2, AREA[1] / 2)
            steerer.visited = [steerer.ship]
            steerer.steer(SURVIVE)
            runs = self.runs()
            # Space does nothing while the ship lives; once it is caught it starts a new run.
            steerer.keys.tap("space")
            if self.wait_for_runs(runs + 1, timeout=1.5) == runs:
                survived = True
                break
        self.assertTrue(survived, f"no run lasted {SURVIVE} s in {ATTEMPTS} attempts")
        # Left alone the ship stays in the middle; the bot steers it a fair way.
        self.assertGreater(steerer.spread(), 80, "the keys did not move the ship")

        # Left alone, the ship is caught soon; z then restarts as Space does.
        runs = self.runs()
        deadline = time.time() + 40
        while time.time() < deadline and self.runs() == runs:
            steerer.keys.tap("z")
            time.sleep(0.5)
        self.assertGreater(self.runs(), runs, "z never restarted a caught run")

        game.key("Escape")
        game.wait_for_states(["TitleScreen"] + ["GamePlayState"] * self.runs() + ["TitleScreen"])
        game.key("Escape")
        self.assertEqual(game.process.wait(timeout=30), 0)

    def test_a_game_from_the_keyboard_with_each_program(self):
        for program in ("glintmere", "glintmere-immediate"):
            with self.subTest(program=program):
                self.session.close()
                self.session = Session(width=WINDOW[0], height=WINDOW[1])
                self.addCleanup(self.session.close)
                self.play_with(program)


if __name__ == "__main__":
    unittest.main()
