#!/usr/bin/env python3
"""Memory and CPU of the built-in player on an endless stream, over time: the proportional set
size (PSS) of the portal and of its web processes, and the CPU time both used, at marks during a
run, and the anonymous memory of both together (heaps and buffers: unlike PSS, it does not move
when other programs sharing the same libraries start or end). The memory must level off: what the page keeps of played media is bounded, and what the
portal holds of a stream is bounded by its flow control.

Streams (served from this script on loopback, in the test sandbox's private network, with the
real portal on its own Xvfb):
  live-hls  an endless live HLS stream: a sliding playlist of 2 s segments (a test picture and a
            tone, made once with ffmpeg) that wraps round with a discontinuity, sent at its pace;
  fast-flv  an endless HTTP-FLV stream sent as fast as loopback allows, as a static .flv file on
            a LAN server or a hostile server does.

    bench/player_memory.py [--build build] [--stream live-hls] [--minutes 10] [--marks 2,5,10]
    bench/player_memory.py --stream fast-flv --minutes 1 --marks 0.25,0.5,1
"""
import argparse
import http.server
import os
import subprocess
import sys
import threading
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
import flv_loop  # noqa: E402 (tests/e2e: an FLV file as an endless stream)
import sandboxed_run  # noqa: E402 (bench/: the run inside the test sandbox)

CCTV1 = (552, 59)
SEGMENT_SECONDS = 2
SEGMENTS = 15


def make_media(folder):
    """SEGMENTS segments of SEGMENT_SECONDS (moving picture, tone) and the same as one FLV file."""
    if (folder / "live.flv").is_file():
        return
    folder.mkdir(parents=True, exist_ok=True)
    seconds = SEGMENT_SECONDS * SEGMENTS
    subprocess.run(
        ["ffmpeg", "-hide_banner", "-loglevel", "error", "-y",
         "-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25", "-f", "lavfi", "-i", "sine=frequency=440",
         "-t", str(seconds), "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-g", "50",
         "-threads", "1", "-c:a", "aac", "-f", "hls", "-hls_time", str(SEGMENT_SECONDS), "-hls_playlist_type", "vod",
         "-hls_segment_filename", str(folder / "seg%d.ts"), str(folder / "vod.m3u8")], check=True, timeout=300)
    segments = "|".join(str(folder / f"seg{n}.ts") for n in range(SEGMENTS))
    subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-i", "concat:" + segments,
                    "-c", "copy", "-f", "flv", str(folder / "live.flv")], check=True, timeout=120)


class StreamServer:
    """The endless streams on a loopback port, for `seconds` at most."""

    def __init__(self, folder, seconds):
        started = time.monotonic()
        segments = [(folder / f"seg{n}.ts").read_bytes() for n in range(SEGMENTS)]
        flv = (folder / "live.flv").read_bytes()
        until = started + seconds

        def playlist():
            now = int((time.monotonic() - started) / SEGMENT_SECONDS)
            first = max(0, now - 3)
            lines = ["#EXTM3U", "#EXT-X-VERSION:3", f"#EXT-X-TARGETDURATION:{SEGMENT_SECONDS}",
                     f"#EXT-X-MEDIA-SEQUENCE:{first}", f"#EXT-X-DISCONTINUITY-SEQUENCE:{first // SEGMENTS}"]
            for sequence in range(first, now + 1):
                if sequence % SEGMENTS == 0 and sequence != first:
                    lines.append("#EXT-X-DISCONTINUITY")
                lines += [f"#EXTINF:{SEGMENT_SECONDS}.0,", f"s{sequence}.ts"]
            return ("\n".join(lines) + "\n").encode()

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def send(self, content_type, body):
                self.send_response(200)
                self.send_header("Content-Type", content_type)
                if body is not None:
                    self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                if body is not None:
                    self.wfile.write(body)

            def do_GET(self):
                path = self.path.split("?", 1)[0]
                try:
                    if path == "/live.m3u8":
                        self.send("application/vnd.apple.mpegurl", playlist())
                    elif path.startswith("/s") and path.endswith(".ts"):
                        self.send("video/mp2t", segments[int(path[2:-3]) % SEGMENTS])
                    elif path == "/fast.flv":
                        self.send("video/x-flv", None)
                        for part in flv_loop.endless(flv):
                            if time.monotonic() >= until:
                                break
                            self.wfile.write(part)
                    else:
                        self.send_error(404)
                except (OSError, ValueError):
                    pass  # the portal closed the connection

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.server.daemon_threads = True
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def memory_kib(pid):
    """(PSS, anonymous) of a process in KiB. PSS shares each page among the processes mapping it,
    and a library's pages count as private once no other process maps them, so both move when other
    programs using WebKit start or end; anonymous memory (heaps, buffers) does not, and shows
    growth on a busy machine."""
    found = {}
    try:
        with open(f"/proc/{pid}/smaps_rollup") as rollup:
            for line in rollup:
                name, _, rest = line.partition(":")
                if name in ("Pss", "Anonymous"):
                    found[name] = int(rest.split()[0])
    except (OSError, ValueError):
        pass
    return found.get("Pss", 0), found.get("Anonymous", 0)


def cpu_seconds(pid):
    try:
        fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    except (OSError, IndexError, ValueError):
        return 0.0


def inner(args):
    import harness
    sys.argv = [sys.argv[0], "--portal", str(args.build / "tvportal"), "--source", str(ROOT),
                "--out", str(args.build / "bench" / "player-memory")]
    marks = sorted(float(m) for m in args.marks.split(","))
    seconds = args.minutes * 60
    with harness.Session("player-memory", __doc__) as session:
        media = args.build / "bench" / "player-memory-media"
        make_media(media)
        server = StreamServer(media, seconds + 60)
        session.closers.append(server.close)
        path = "live.m3u8" if args.stream == "live-hls" else "fast.flv"
        values = harness.demo_values(ROOT)
        values.update({"智能识别": "0", "解除封印": "0", "央视综合": f"http://127.0.0.1:{server.port}/{path}#"})
        session.serve(values, seconds=seconds + 90)
        session.portal_seconds = seconds + 60
        session.start_portal()
        left, top, _, _ = session.geometry(session.main)
        session.move_pointer(left + CCTV1[0], top + CCTV1[1])
        time.sleep(0.2)
        session.xdotool("click", 1)
        started = time.monotonic()
        print(f"{args.stream}, {args.minutes:g} min; build {args.build}")
        print(f"{'minute':>7} {'portal PSS MiB':>15} {'web PSS MiB':>12} {'total MiB':>10} "
              f"{'anon MiB':>12} {'portal CPU s':>13} {'web CPU s':>10}")
        for mark in marks:
            time.sleep(max(0.0, started + mark * 60 - time.monotonic()))
            portal, web = session.portal_processes()
            figures = [memory_kib(pid) for pid in ([portal] if portal else []) + web]
            portal_pss = figures[0][0] / 1024 if portal else 0
            web_pss = sum(f[0] for f in (figures[1:] if portal else figures)) / 1024
            anonymous = sum(f[1] for f in figures) / 1024
            portal_cpu = cpu_seconds(portal) if portal else 0
            web_cpu = sum(cpu_seconds(pid) for pid in web)
            print(f"{mark:7g} {portal_pss:15.0f} {web_pss:12.0f} {portal_pss + web_pss:10.0f} {anonymous:12.0f} "
                  f"{portal_cpu:13.1f} {web_cpu:10.1f}", flush=True)
        harness.check(session.portal_running(), "the portal ended during the run")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=str(ROOT / "build"))
    parser.add_argument("--stream", choices=("live-hls", "fast-flv"), default="live-hls")
    parser.add_argument("--minutes", type=float, default=10)
    parser.add_argument("--marks", default="2,5,10", help="minutes at which the figures are taken")
    parser.add_argument("--inside", action="store_true", help=argparse.SUPPRESS)
    args = parser.parse_args()
    args.build = Path(args.build).resolve()
    if args.inside:
        inner(args)
        return
    sandboxed_run.rerun_inside_sandbox(__file__, args.build, ["--stream", args.stream, "--minutes", str(args.minutes), "--marks", args.marks])


if __name__ == "__main__":
    main()
