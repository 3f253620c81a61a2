#!/usr/bin/env python3
"""How long `tvdir probe` takes when no address answers, against the bound its options promise.

`--timeout SECONDS` bounds each key's whole time, connecting and the host name's lookup
included, so a probe of K keys N at a time takes about SECONDS x ceil(K / N). Two ways for an
address not to answer are measured, each in a private network namespace (`unshare --net
--mount`, so root or unprivileged user namespaces) so that nothing leaves the machine:

- "silent name server": /etc/resolv.conf (bind-mounted in the namespace) names a loopback name
  server that reads every question and never answers, as when the route to the real one is dead;
- "silent listener": every address names a loopback port whose listener never accepts (its
  backlog full), so the handshake never completes.

Prints, per case, the keys, jobs and time-out, the time taken, the bound and their ratio (about
1.0 when the bound holds), and the longest time a key's line reports.

Usage: bench/tvdir_probe_bound.py [--tvdir build/tvdir] [--timeout 3] [--jobs 8] [--keys 45]
"""
import argparse
import math
import os
import subprocess
import sys
import tempfile
import time

INNER = r'''
import os, socket, subprocess, sys, time
mode, tvdir, page, timeout, jobs, resolv = sys.argv[1:7]
subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
holders = []
if mode == "name":
    subprocess.run(["mount", "--bind", resolv, "/etc/resolv.conf"], check=True)
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(("127.0.0.1", 53))
    holders.append(s)
else:
    listener = socket.socket()
    listener.bind(("127.0.0.1", 8173))
    listener.listen(0)
    holders.append(listener)
    # Fill the backlog so that later handshakes are left unanswered.
    for _ in range(4):
        c = socket.socket()
        c.setblocking(False)
        c.connect_ex(("127.0.0.1", 8173))
        holders.append(c)
started = time.monotonic()
run = subprocess.run([tvdir, "probe", "--quiet", "--timeout", timeout, "--jobs", jobs, page],
                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=600)
took = time.monotonic() - started
longest = max((int(l.split("\t")[2]) for l in run.stdout.decode().splitlines() if l.count("\t") == 3), default=0)
print(f"{took:.2f} {longest} {run.returncode}")
sys.stderr.write(run.stderr.decode())
'''


def channel_keys(count):
    captions = [f"CCTV-{i}" for i in range(1, 13)] + ["CCTV-新闻", "CCTV-少儿", "CCTV-音乐"]
    provinces = ["北京", "天津", "上海", "重庆", "河北", "河南", "山西", "山东", "江苏", "江西", "安徽", "浙江",
                 "湖北", "湖南", "福建", "广东", "广西", "海南", "贵州", "四川", "云南", "甘肃", "宁夏", "陕西",
                 "黑龙江", "吉林", "辽宁", "内蒙古", "青海", "西藏", "新疆"]
    return (captions + [p + "卫视" for p in provinces])[:count]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tvdir", default="build/tvdir")
    parser.add_argument("--timeout", type=float, default=3)
    parser.add_argument("--jobs", type=int, default=8)
    parser.add_argument("--keys", type=int, default=45)
    args = parser.parse_args()
    tvdir = os.path.abspath(args.tvdir)
    with tempfile.TemporaryDirectory() as folder:
        results = {}
        for mode in ("name", "listener"):
            host = "s{}.stream.example.org" if mode == "name" else "127.0.0.1:8173/s{}"
            lines = ["#EXTM3U"]
            for i, name in enumerate(channel_keys(args.keys)):
                lines += [f"#EXTINF:-1,{name}", "http://" + host.format(i) + "/index.m3u8"]
            playlist = os.path.join(folder, mode + ".m3u")
            page = os.path.join(folder, mode + ".htm")
            with open(playlist, "w", encoding="utf-8") as out:
                out.write("\n".join(lines) + "\n")
            subprocess.run([tvdir, "import", playlist, "--output", page], check=True, stderr=subprocess.DEVNULL)
            resolv = os.path.join(folder, "resolv.conf")
            with open(resolv, "w") as out:
                out.write("nameserver 127.0.0.1\noptions timeout:5 attempts:2\n")
            run = subprocess.run(["unshare", "--net", "--mount", "--propagation", "private", sys.executable, "-c",
                                  INNER, mode, tvdir, page, str(args.timeout), str(args.jobs), resolv],
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=900)
            if run.returncode != 0 or not run.stdout.strip():
                sys.exit(f"tvdir_probe_bound: the {mode} case did not run: {run.stderr.decode().strip()}")
            took, longest, code = run.stdout.decode().split()
            results[mode] = (float(took), int(longest), run.stderr.decode().strip())
        bound = args.timeout * math.ceil(args.keys / args.jobs)
        print(f"keys {args.keys}, jobs {args.jobs}, --timeout {args.timeout:g}: bound {bound:.1f} s")
        for mode, (took, longest, hint) in results.items():
            name = "silent name server" if mode == "name" else "silent listener"
            print(f"{name:20} took {took:6.2f} s  ratio {took / bound:.2f}  longest key {longest} ms")
            if hint:
                print(f"{'':20} {hint}")


if __name__ == "__main__":
    main()
