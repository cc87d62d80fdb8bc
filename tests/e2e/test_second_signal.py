"""A start that hangs: the X server takes the connection and never answers, so the program
waits inside SDL's video start for ever. The first SIGTERM or SIGINT asks for the orderly stop,
which cannot come while the start hangs; a second one ends the program at once, by the signal,
as it ends a terminal program."""

import signal
import socket
import subprocess
import threading
import unittest

from glintmere_e2e import E2ETestCase

PROGRAM = "glintmere-immediate"


class SilentXServer:
    """Listens where X clients look for display :N (Linux's abstract socket), accepts every
    connection and reads what is sent, but never answers. Display numbers far above the ones
    Xvfb picks keep it out of the way of the other tests' servers."""

    def __init__(self):
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        for number in range(5100, 5900):
            try:
                self.listener.bind(f"\0/tmp/.X11-unix/X{number}")
                break
            except OSError:
                continue
        else:
            raise RuntimeError("no free display number for the silent X server")
        self.display = f":{number}"
        self.listener.listen(8)
        self.connections = []
        self.greeted = threading.Event()
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def serve(self):
        while True:
            try:
                connection, _ = self.listener.accept()
            except OSError:
                return
            self.connections.append(connection)
            # The client's set-up request: it now waits for the reply.
            if connection.recv(12):
                self.greeted.set()

    def close(self):
        self.listener.close()
        for connection in self.connections:
            connection.close()


class SecondSignalTest(E2ETestCase):
    display = False

    def test_a_second_signal_ends_a_start_that_hangs(self):
        cases = [(signal.SIGTERM, signal.SIGTERM), (signal.SIGINT, signal.SIGINT),
                 (signal.SIGINT, signal.SIGTERM)]
        for first, second in cases:
            with self.subTest(first=first.name, second=second.name):
                server = SilentXServer()
                self.addCleanup(server.close)
                game = self.session.start(
                    PROGRAM, "-win", env={"DISPLAY": server.display, "SDL_VIDEODRIVER": "x11"})
                self.assertTrue(server.greeted.wait(timeout=60),
                                "the program never reached the X server")

                game.send_signal(first)
                # The orderly stop waits for a start that never ends.
                with self.assertRaises(subprocess.TimeoutExpired):
                    game.wait(timeout=2)

                game.send_signal(second)
                self.assertEqual(game.wait(timeout=30), -second)
                messages = self.session.log_messages()
                self.assertIn("SDL1.2Application: Handled all command line params.", messages)
                self.assertNotIn("SDL1.2Application: SDL Initialised.", messages)
                server.close()


if __name__ == "__main__":
    unittest.main()
