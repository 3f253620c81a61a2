#!/usr/bin/env python3
"""Runs a command where it cannot create user namespaces, as a system that forbids them would.

    tests/support/nouserns.py [--uid N] [--gid N] -- COMMAND...

The command runs in a user namespace of its own (mapped one to one onto the machine's ids) in
which user.max_user_namespaces is 0, so neither it nor anything it starts (bubblewrap) can make a
nested one, and as the unprivileged user --uid (default 65534, nobody). The machine's own limit
is never touched: the 0 is written inside the new namespace. Needs root (to map the ids); exits
77 (a skip for CTest) where the namespace cannot be made, and with the command's status.
"""

import argparse
import ctypes
import os
import sys

SKIP = 77
CLONE_NEWUSER = 0x10000000
LIMIT = "/proc/sys/user/max_user_namespaces"


def fail(message, status=SKIP):
    print(f"nouserns: {message}", file=sys.stderr)
    os._exit(status)


def enter(uid, gid):
    """Makes the user namespace and leaves the calling process in it as uid/gid."""
    if os.geteuid() != 0:
        fail("needs root to map the ids of the new user namespace")
    libc = ctypes.CDLL(None, use_errno=True)
    ready_read, ready_write = os.pipe()
    mapped_read, mapped_write = os.pipe()
    mapper = os.fork()
    if mapper == 0:
        # The id maps must be written from outside the new namespace.
        os.close(ready_write)
        os.close(mapped_read)
        target = os.read(ready_read, 32).decode()
        try:
            for kind in ("uid_map", "gid_map"):
                with open(f"/proc/{target}/{kind}", "w") as ids:
                    ids.write("0 0 4294967295\n")
            os.write(mapped_write, b"1")
        except OSError as error:
            print(f"nouserns: cannot map ids: {error}", file=sys.stderr)
        os._exit(0)
    os.close(ready_read)
    os.close(mapped_write)
    if libc.unshare(CLONE_NEWUSER) != 0:
        fail(f"no new user namespace: {os.strerror(ctypes.get_errno())}")
    os.write(ready_write, str(os.getpid()).encode())
    os.close(ready_write)
    mapped = os.read(mapped_read, 1) == b"1"
    os.waitpid(mapper, 0)
    if not mapped:
        fail("the ids of the new user namespace could not be mapped")
    try:
        with open(LIMIT, "w") as limit:
            limit.write("0\n")
    except OSError as error:
        fail(f"cannot forbid nested user namespaces: {error}")
    os.setgroups([])
    os.setgid(gid)
    os.setuid(uid)


def main():
    parser = argparse.ArgumentParser(description="Runs a command where user namespaces are forbidden.")
    parser.add_argument("--uid", type=int, default=65534)
    parser.add_argument("--gid", type=int, default=65534)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("no command given")
    enter(args.uid, args.gid)
    os.execvp(command[0], command)


if __name__ == "__main__":
    main()
