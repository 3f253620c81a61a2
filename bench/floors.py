"""The programs the start-up benchmarks launch: the portal and the floor of its stack, the floor
two ways.

"floor" is bench/floor_window as GTK and WebKit set themselves up by default: GDK probes OpenGL
when it opens the display and WebKit checks whether it could composite on the GPU. The portal
skips both probes (src/ui/gtk/widgets/gl_probing.cpp), so "lean floor" is the same window with
the same two variables set, the leanest floor of the stack. Each program is (command, variables
to set, variables to remove)."""
import os

PORT = 8173
GL_PROBING_VARIABLES = {"GDK_GL": "disable", "WEBKIT_DISABLE_COMPOSITING_MODE": "1"}
NAMES = ("portal", "floor", "lean floor")


def programs(build, origin=f"http://127.0.0.1:{PORT}"):
    floor = [os.path.join(build, "bench", "floor_window"), f"{origin}/directory.htm"]
    return {"portal": ([os.path.join(build, "tvportal")], {}, ()),
            "floor": (floor, {}, tuple(GL_PROBING_VARIABLES)),
            "lean floor": (floor, dict(GL_PROBING_VARIABLES), ())}


def environment(base, program):
    """`base` with a program's variables set and removed."""
    _, add, remove = program
    env = {key: value for key, value in base.items() if key not in remove}
    env.update(add)
    return env
