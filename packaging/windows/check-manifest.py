#!/usr/bin/env python3
"""Checks that a Windows program carries the application manifest Windows reads at start
(resource type RT_MANIFEST, id 1) and that it asks for what the portal relies on: the common
controls of version 6, per-monitor DPI awareness (version 2), no elevation and Windows 10 among
the supported systems.

    check-manifest.py PROGRAM.exe

Reads the PE file's resource directory itself, so it needs nothing of Windows. Exit status 0
when everything is there; otherwise 1, with one line per missing part."""
import struct
import sys

RT_MANIFEST = 24
CREATEPROCESS_MANIFEST_RESOURCE_ID = 1

REQUIRED = (
    ("the common controls of version 6", 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"'),
    ("per-monitor DPI awareness, version 2", "PerMonitorV2"),
    ("no elevation", 'level="asInvoker"'),
    ("Windows 10 and 11 as a supported system", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"),
)


def sections(data):
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("not a PE file")
    count, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    resource_rva, resource_size = struct.unpack_from("<II", data, directories + 2 * 8)
    table = optional + optional_size
    found = []
    for i in range(count):
        _, virtual_size, rva, raw_size, raw = struct.unpack_from("<8sIIII", data, table + 40 * i)
        found.append((rva, max(virtual_size, raw_size), raw))
    return resource_rva, resource_size, found


def file_offset(rva, found):
    for start, size, raw in found:
        if start <= rva < start + size:
            return raw + rva - start
    raise ValueError(f"RVA {rva:#x} lies in no section")


def entries(data, base, offset):
    named, ids = struct.unpack_from("<12xHH", data, base + offset)
    for i in range(named + ids):
        name, target = struct.unpack_from("<II", data, base + offset + 16 + 8 * i)
        yield name, target


def manifest(path):
    with open(path, "rb") as f:
        data = f.read()
    rva, size, found = sections(data)
    if size == 0:
        return None
    base = file_offset(rva, found)
    for type_id, type_target in entries(data, base, 0):
        if type_id != RT_MANIFEST or not type_target & 0x80000000:
            continue
        for name_id, name_target in entries(data, base, type_target & 0x7FFFFFFF):
            if name_id != CREATEPROCESS_MANIFEST_RESOURCE_ID:
                continue
            for _, leaf in entries(data, base, name_target & 0x7FFFFFFF):
                data_rva, data_size = struct.unpack_from("<II", data, base + leaf)
                start = file_offset(data_rva, found)
                return data[start:start + data_size].decode("utf-8")
    return None


def main():
    if len(sys.argv) != 2:
        print("usage: check-manifest.py PROGRAM.exe", file=sys.stderr)
        return 2
    program = sys.argv[1]
    text = manifest(program)
    if text is None:
        print(f"check-manifest: {program} has no application manifest (RT_MANIFEST 1)", file=sys.stderr)
        return 1
    missing = [what for what, needle in REQUIRED if needle not in text]
    for what in missing:
        print(f"check-manifest: the manifest of {program} does not ask for {what}", file=sys.stderr)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
