"""Which drawer each program creates, seen in the log, and that the window shows a drawn
frame with it: glintmere draws with shaders where OpenGL 2.0 is there (with whichever
frame-buffer entry points the driver has) and falls back to the older fixed-function drawer on
an OpenGL 1.5 machine; glintmere-immediate always uses the full fixed-function drawer."""

import os
import subprocess
import unittest

from glintmere_e2e import E2ETestCase

FALLBACK = "GLESDrawer not supported. Falling back to GLImmediateDrawer"

# Lines only the drawer of each kind writes at start-up.
# What every start says it ran on.
DRIVER_LINES = ["SDL1.2Application: SDL video driver: x11."]
SHADER_LINES = DRIVER_LINES + [
                "GLESDrawer: Window dimensions: 1280x720", "GLESDrawer: OpenGL ",
                "GLESDrawer: Loading default shader.",
                "GLESDrawer: Default shader loaded.", "GLESDrawer: fillRect() VAO initialised.",
                "GLESDrawer: drawSubImage()/drawTiledImage() VAO initialised.",
                "GLESDrawer: Connected line VAO initialised.", "GLESDrawer: Frame buffer initialised."]
FULL_IMMEDIATE_LINES = DRIVER_LINES + ["GLImmediateDrawer: Window dimensions: 1280x720",
                        "GLImmediateDrawer: OpenGL ",
                        "GLImmediateDrawer: Drawing area dimensions: 1280x720",
                        "GLImmediateDrawer: GLEW initalised. Using version: ",
                        "GLImmediateDrawer: GL_MAX_TEXTURE_SIZE = ",
                        "GLImmediateDrawer: Frame buffer initialised."]
REDUCED_IMMEDIATE_LINES = ["Using GLEW version: ", "GL_MAX_TEXTURE_SIZE = ", "GL_TEXTURE_WIDTH = "]

CASES = [
    # program, extra environment, lines expected, line prefixes that must not appear
    ("glintmere", {},
     SHADER_LINES + ["GLESDrawer: Frame buffer through OpenGL 3.0 / ARB_framebuffer_object."],
     [FALLBACK, "GLImmediateDrawer", "Using GLEW version: "]),
    # An OpenGL 2.1 driver with only the EXT frame-buffer entry points: llvmpipe still offers
    # vertex array objects, so the shader drawer is chosen and must not call the core ones.
    ("glintmere", {"MESA_GL_VERSION_OVERRIDE": "2.1",
                   "MESA_EXTENSION_OVERRIDE": "-GL_ARB_framebuffer_object"},
     SHADER_LINES + ["GLESDrawer: canSupport(FrameBuffer): 1",
                     "GLESDrawer: Frame buffer through EXT_framebuffer_object."],
     [FALLBACK, "GLImmediateDrawer", "GLESDrawer: Could not create frame buffer."]),
    # Without the EXT set too, llvmpipe also stops listing vertex array objects (and many
    # others), so the program falls back, and no frame buffer can be made at all.
    ("glintmere", {"MESA_GL_VERSION_OVERRIDE": "2.1",
                   "MESA_EXTENSION_OVERRIDE": "-GL_ARB_framebuffer_object -GL_EXT_framebuffer_object"},
     [FALLBACK] + REDUCED_IMMEDIATE_LINES + ["GLImmediateDrawer: Could not create frame buffer."],
     ["GLESDrawer: Loading default shader.", "GLImmediateDrawer: Window dimensions"]),
    ("glintmere", {"MESA_GL_VERSION_OVERRIDE": "1.5", "MESA_GLSL_VERSION_OVERRIDE": "110"},
     [FALLBACK] + REDUCED_IMMEDIATE_LINES,
     ["GLESDrawer: Loading default shader.", "GLImmediateDrawer: Window dimensions",
      "GLImmediateDrawer: GLEW initalised", "GLImmediateDrawer: Frame buffer initialised."]),
    ("glintmere-immediate", {}, [FALLBACK] + FULL_IMMEDIATE_LINES,
     ["GLESDrawer:", "Using GLEW version: "]),
    # The immediate-only program asks nothing of the machine: an old OpenGL changes nothing.
    ("glintmere-immediate", {"MESA_GL_VERSION_OVERRIDE": "1.5"}, [FALLBACK] + FULL_IMMEDIATE_LINES,
     ["GLESDrawer:", "Using GLEW version: "]),
]


def lit_share(path):
    """Share of the picture's pixels that are not black."""
    out = subprocess.run(["/usr/bin/convert", path, "-colorspace", "gray", "-threshold", "1%",
                          "-format", "%[fx:mean]", "info:"],
                         capture_output=True, text=True, check=True, timeout=60).stdout
    return float(out)


class DrawerChoiceTest(E2ETestCase):
    def test_each_program_uses_its_drawer_and_draws(self):
        shots = os.environ.get("GLINTMERE_SCREENSHOT_DIR")
        for number, (program, env, expected, absent) in enumerate(CASES):
            with self.subTest(program=program, env=env):
                self.session.clear_logs()
                process = self.session.start(program, "-win", "-w", "1280", "-h", "720", env=env)
                window = self.session.wait_for_window()
                self.session.wait_for_log("SDL1_2Application: New state created: TitleScreen")
                # A few frames of the title screen, then the window as a player sees it.
                self.session.xdotool("sleep", "0.5")
                shot = self.session.screenshot(os.path.join(self.session.root, f"shot{number}.png"))
                if shots:
                    os.makedirs(shots, exist_ok=True)
                    os.replace(shot, os.path.join(shots, f"{program}-{number}.png"))
                    shot = os.path.join(shots, f"{program}-{number}.png")
                self.session.close_window(window)
                self.assertEqual(process.wait(timeout=30), 0)

                messages = self.session.log_messages()
                for line in expected:
                    self.assertTrue(any(m.startswith(line) for m in messages),
                                    f"{line!r} missing:\n" + "\n".join(messages))
                for prefix in absent:
                    self.assertFalse(any(m.startswith(prefix) for m in messages),
                                     f"{prefix!r} unexpected:\n" + "\n".join(messages))
                self.assertLess(messages.index(FALLBACK) if FALLBACK in messages else -1,
                                messages.index("SDL1.2Application: Drawer initialised."))
                self.assertGreater(lit_share(shot), 0.9, f"{program} showed a black window")


if __name__ == "__main__":
    unittest.main()
