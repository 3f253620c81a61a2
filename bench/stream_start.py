#!/usr/bin/env python3
"""Start time of a bare stream: from the click on a channel to the stream's first frame on screen,
the portal's built-in player against an ordinary player page with hls.js on the same stream.

A loopback HLS stream (solid green picture, a tone; H.264 and AAC made with ffmpeg) is served by
scripts/serve-demo together with a plain hls.js player page (the same hls.js build the portal
ships, from <build>/player). Channel CCTV-1 is the stream's bare address (the built-in player),
CCTV-2 the hls.js page, CCTV-3 a white page that resets the browser area between runs. Each run
clicks a channel and watches a patch of the browser area (GDK reads the root window every 10 ms)
until most of it is green: that moment minus the click is the start time. Runs alternate between
the two; prints the medians and the ratio built-in / page. It runs the real portal in the test
sandbox (tests/support/sandbox.py: private network, own Xvfb).

    bench/stream_start.py [--build build] [--runs 7]
"""
import argparse
import shutil
import statistics
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
import sandboxed_run  # noqa: E402 (bench/: the run inside the test sandbox)

CCTV1 = (552, 59)
CCTV2 = (552, 83)
CCTV3 = (552, 107)
PATCH = (200, 150, 80, 60)  # window-relative, inside the browser area, clear of the title badge
GREEN = (0, 255, 0)

PAGE = """<!DOCTYPE html><html><head><meta charset="utf-8"><title>hls.js page</title>
<style>html,body{margin:0;height:100%;background:#000;overflow:hidden}
video{width:100%;height:100%;object-fit:contain}</style>
<script src="/media/hls.min.js"></script></head><body><video id="v" autoplay playsinline></video>
<script>const h = new Hls(); h.loadSource("/media/live/index.m3u8"); h.attachMedia(document.getElementById("v"));
</script></body></html>
"""
WHITE = "<!DOCTYPE html><html><body style='background:#fff'></body></html>"


def make_media(folder, build):
    playlist = folder / "live" / "index.m3u8"
    if not playlist.is_file():
        (folder / "live").mkdir(parents=True, exist_ok=True)
        subprocess.run(
            ["ffmpeg", "-hide_banner", "-loglevel", "error", "-y",
             "-f", "lavfi", "-i", "color=c=0x00ff00:size=640x360:rate=25",
             "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000", "-t", "30",
             "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-g", "25", "-threads", "1",
             "-c:a", "aac", "-f", "hls", "-hls_time", "2", "-hls_playlist_type", "vod",
             "-hls_segment_filename", str(folder / "live" / "seg%d.ts"), str(playlist)], check=True, timeout=180)
    shutil.copy(build / "player" / "hls.min.js", folder / "hls.min.js")
    (folder / "hlsjs.html").write_text(PAGE)
    (folder / "white.html").write_text(WHITE)


def root_reader():
    import gi
    gi.require_version("Gdk", "3.0")
    from gi.repository import Gdk
    root = Gdk.get_default_root_window()

    def green_share(left, top, width, height):
        pixbuf = Gdk.pixbuf_get_from_window(root, left, top, width, height)
        data, stride, channels = pixbuf.get_pixels(), pixbuf.get_rowstride(), pixbuf.get_n_channels()
        near = 0
        for y in range(0, height, 4):
            for x in range(0, width, 4):
                i = y * stride + x * channels
                near += abs(data[i] - GREEN[0]) < 60 and abs(data[i + 1] - GREEN[1]) < 60 and abs(data[i + 2]) < 60
        return near / ((height // 4) * (width // 4))

    return green_share


def inner(args):
    import harness
    sys.argv = [sys.argv[0], "--portal", str(args.build / "tvportal"), "--source", str(ROOT),
                "--out", str(args.build / "bench" / "stream-start")]
    with harness.Session("stream-start", __doc__) as session:
        media = args.build / "bench" / "stream-start-media"
        make_media(media, args.build)
        values = harness.demo_values(ROOT)
        values.update({"智能识别": "0", "解除封印": "0",
                       "央视综合": f"{harness.ORIGIN}/media/live/index.m3u8#",
                       "央视经济": f"{harness.ORIGIN}/media/hlsjs.html?",
                       "央视歌曲": f"{harness.ORIGIN}/media/white.html?"})
        session.serve(values, media=media, seconds=60 + 12 * args.runs)
        session.start_portal()
        green_share = root_reader()
        left, top, _, _ = session.geometry(session.main)
        patch = (left + PATCH[0], top + PATCH[1], PATCH[2], PATCH[3])

        def click(button):
            session.move_pointer(left + button[0], top + button[1])
            time.sleep(0.2)
            session.xdotool("click", 1)
            return time.monotonic()

        def start_time(button):
            click(CCTV3)
            time.sleep(1.5)
            if green_share(*patch) > 0.1:
                raise RuntimeError("the browser area is still green after the reset")
            clicked = click(button)
            while time.monotonic() - clicked < 20:
                if green_share(*patch) > 0.6:
                    return (time.monotonic() - clicked) * 1000
                time.sleep(0.01)
            raise RuntimeError("no first frame within 20 s")

        start_time(CCTV2)  # warms the caches of both: the server's files and the web process
        results = {"built-in player": [], "hls.js page": []}
        for _ in range(args.runs):
            results["built-in player"].append(start_time(CCTV1))
            results["hls.js page"].append(start_time(CCTV2))
    builtin = statistics.median(results["built-in player"])
    page = statistics.median(results["hls.js page"])
    print(f"{'click to first frame (ms)':32} {'median':>8} {'min':>8} {'max':>8}")
    for name, runs in results.items():
        print(f"{name:32} {statistics.median(runs):8.0f} {min(runs):8.0f} {max(runs):8.0f}")
    print(f"ratio built-in / page: {builtin / page:.2f}  ({args.runs} alternating runs each; loopback HLS, "
          f"2 s segments, Xvfb)")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=str(ROOT / "build"))
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--inside", action="store_true", help=argparse.SUPPRESS)
    args = parser.parse_args()
    args.build = Path(args.build).resolve()
    if args.inside:
        inner(args)
        return
    sandboxed_run.rerun_inside_sandbox(__file__, args.build, ["--runs", str(args.runs)])


if __name__ == "__main__":
    main()
