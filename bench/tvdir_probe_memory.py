#!/usr/bin/env python3
"""Peak memory of `tvdir probe` on pages whose entries run into each other.

Writes GBK pages of 1 MiB and 7 MiB in which no entry is closed until the end of the section, so
that every value runs on through the megabytes after it, once with http addresses (which probe
would request) and once with ftp addresses (which it reports as not-web, with the value as
detail), and runs `tvdir probe` and, for comparison, `tvdir show` on each. Prints each run's peak resident memory (the child's ru_maxrss),
its time, the bytes it wrote, and probe's memory against show's. Its addresses name a loopback
port on which nothing listens, so no request leaves the machine; the values are too long to be
requested anyway, and details are cut at 64 KiB, which is what keeps the probe's memory flat.
Run it under a memory limit (`ulimit -v 4000000`) when measuring a tvdir without those bounds.

Usage: bench/tvdir_probe_memory.py [--tvdir build/tvdir]
"""
import argparse
import os
import resource
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "data", "tvdir"))
KEYS_SOURCE = os.path.join(ROOT, "src", "directory", "directory_keys.h")


def keys():
    """The 81 keys, read from their table so that the page names every one."""
    out = []
    for line in open(KEYS_SOURCE, encoding="utf-8"):
        line = line.strip()
        if line.startswith('{"') and "Read::" in line:
            out.append(line.split('"')[1])
    return out


def run_on_each_other_page(size, scheme):
    body = "////开始\n"
    for key in keys():
        body += f"<p>{key}={scheme}://127.0.0.1:9/{key}?ch=1\n"
    data = body.encode("gbk")
    filler = "节目预告 <b>x</b> ".encode("gbk")
    data += filler * ((size - len(data)) // len(filler))
    return data + "</p>\n////结束\n".encode("gbk")


def write_page(path, size, scheme):
    """Written by a child process, so that this one stays small: a child's ru_maxrss counts the
    peak of the process it was started from, up to its exec."""
    subprocess.run([sys.executable, os.path.abspath(__file__), "--write-page", path, str(size), scheme], check=True)


def measure(command):
    started = time.monotonic()
    with tempfile.TemporaryFile() as out:
        proc = subprocess.Popen(command, stdout=out, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(proc.pid, 0)
        out.seek(0, os.SEEK_END)
        written = out.tell()
    return usage.ru_maxrss, time.monotonic() - started, written, os.waitstatus_to_exitcode(status)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tvdir", default=os.path.join(ROOT, "build", "tvdir"))
    parser.add_argument("--write-page", nargs=3, metavar=("PATH", "BYTES", "SCHEME"), help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.write_page:
        path, size, scheme = args.write_page
        with open(path, "wb") as f:
            f.write(run_on_each_other_page(int(size), scheme))
        return
    floor = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    print(f"(peak RSS of this script, below which no figure can go: {floor / 1024:.1f} MiB)")
    with tempfile.TemporaryDirectory() as folder:
        for scheme in ("http", "ftp"):
            for mib in (1, 7):
                page = os.path.join(folder, f"page-{scheme}-{mib}.htm")
                write_page(page, mib * 1024 * 1024, scheme)
                results = {}
                for command in ("show", "probe"):
                    extra = ["--timeout", "2"] if command == "probe" else []
                    rss, seconds, written, code = measure([args.tvdir, command, *extra, page])
                    results[command] = rss
                    print(f"{mib} MiB {scheme:4} page  tvdir {command:5}  peak RSS {rss / 1024:7.1f} MiB  "
                          f"{seconds:6.2f} s  wrote {written:10} bytes  exit {code}")
                print(f"{mib} MiB {scheme:4} page  probe / show peak RSS: {results['probe'] / results['show']:.2f}")


if __name__ == "__main__":
    main()
