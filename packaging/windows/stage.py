#!/usr/bin/env python3
"""Lays out the Windows programs as they are installed, for the installer and the portable zip.

    stage.py --stage DIR --lists DIR --build DIR --source DIR --strip PROGRAM [--scdoc PROGRAM]
             [--webview2-licence FILE]

DIR of --stage receives exactly these files (anything else in it is removed):

    tvportal.exe, tvdir.exe          the programs, stripped of their debugging information
    assets/...                       the portal's pictures, icons and pointers (it looks for them
                                     beside tvportal.exe), copied from the build folder
    WebView2Loader.dll               only when the build folder has one beside tvportal.exe,
    licenses/WebView2.txt            with its licence (the SDK's LICENSE.txt, --webview2-licence)
    docs/tvdir.txt                   tvdir's manual page as text (when scdoc and groff are there),
    docs/tvdir.zh-CN.txt             and in Chinese
    docs/directory-guide.txt         the guide for whoever maintains the directory page,
    docs/directory-guide.zh-CN.txt   and in Chinese
    docs/directory-sample.htm        the sample directory page (GBK), the guide's template for
                                     `tvdir import --onto`
    licenses/tvportal.txt            the project's licence
    licenses/mingw-w64-runtime.txt   the licences of the runtime libraries linked into the programs
    licenses/gcc-runtime.txt         (MinGW-w64's CRT and winpthreads; GCC's libstdc++ and libgcc),
                                     from Debian's copyright files of those packages

Text files get Windows line ends and a UTF-8 byte order mark, so that every Notepad shows them.

DIR of --lists receives what the installer script includes, rewritten only when its content
changes (so the build tool's restat skips makensis when nothing changed):
    files.nsh     SetOutPath and File lines installing every staged file
    unfiles.nsh   Delete lines for every staged file, then RMDir for every folder, deepest first
    manifest.txt  every staged file with its size and SHA-256, the build's dependency
"""

import argparse
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path, PurePosixPath

RUNTIME_LICENCES = {  # staged name -> Debian's copyright file of the package the code comes from
    "licenses/mingw-w64-runtime.txt": "/usr/share/doc/mingw-w64-common/copyright",
    "licenses/gcc-runtime.txt": "/usr/share/doc/gcc-mingw-w64-base/copyright",
}
WEBVIEW2_LOADER = "WebView2Loader.dll"


def windows_text(text):
    return "\ufeff" + text.replace("\r\n", "\n").replace("\n", "\r\n")


def manual_page_text(source, scdoc, language_macros=()):
    """The manual page in scdoc form, rendered as plain text 78 columns wide; None without tools.
    LANGUAGE_MACROS: groff's options for the page's language (-mzh breaks lines of Chinese text)."""
    groff = shutil.which("groff")
    if not scdoc or not groff:
        return None
    roff = subprocess.run([scdoc], stdin=open(source, "rb"), capture_output=True, check=True).stdout
    rendered = subprocess.run([groff, "-k", "-t", "-man", *language_macros, "-Tutf8", "-P-cbou", "-rLL=78n", "-rHY=0"],
                              input=roff,
                              capture_output=True, check=True, env=dict(os.environ, GROFF_NO_SGR="1")).stdout
    return rendered.decode("utf-8")


def wanted_files(args):
    """Staged name -> ("copy", source path) | ("strip", source path) | ("text", content)."""
    build, source = Path(args.build), Path(args.source)
    files = {"tvportal.exe": ("strip", build / "tvportal.exe"), "tvdir.exe": ("strip", build / "tvdir.exe")}
    assets = build / "assets"
    if not assets.is_dir():
        sys.exit(f"stage: no assets folder in {build}")
    for path in sorted(assets.rglob("*")):
        if path.is_file():
            files[str(PurePosixPath("assets", *path.relative_to(assets).parts))] = ("copy", path)
    if (build / WEBVIEW2_LOADER).is_file():
        if not args.webview2_licence or not Path(args.webview2_licence).is_file():
            sys.exit(f"stage: {WEBVIEW2_LOADER} is in {build} but its licence is not (--webview2-licence)")
        files[WEBVIEW2_LOADER] = ("copy", build / WEBVIEW2_LOADER)
        files["licenses/WebView2.txt"] = ("text", Path(args.webview2_licence).read_text(encoding="utf-8-sig"))
    page = manual_page_text(source / "docs/man/tvdir.1.scd", args.scdoc)
    if page is not None:
        files["docs/tvdir.txt"] = ("text", page)
    page = manual_page_text(source / "docs/man/zh_CN/tvdir.1.scd", args.scdoc, ["-mzh"])
    if page is not None:
        files["docs/tvdir.zh-CN.txt"] = ("text", page)
    files["docs/directory-guide.txt"] = ("text", (source / "docs/DIRECTORY.md").read_text(encoding="utf-8"))
    files["docs/directory-guide.zh-CN.txt"] = ("text", (source / "docs/DIRECTORY.zh-CN.md").read_text(encoding="utf-8"))
    files["docs/directory-sample.htm"] = ("copy", source / "demo/directory.htm")
    files["licenses/tvportal.txt"] = ("text", (source / "LICENSE").read_text(encoding="utf-8"))
    for staged, copyright_file in RUNTIME_LICENCES.items():
        if not Path(copyright_file).is_file():
            sys.exit(f"stage: {copyright_file} is missing (the licences of the runtime linked into the programs)")
        files[staged] = ("text", Path(copyright_file).read_text(encoding="utf-8"))
    return files


def stripped_program(source, staged, strip):
    """The program without its debugging information. Stripping stamps the time into a Windows
    program, so a staged copy is kept as long as it carries its source's modification time."""
    if staged.is_file() and staged.stat().st_mtime_ns == source.stat().st_mtime_ns:
        return staged.read_bytes()
    with tempfile.TemporaryDirectory() as scratch:
        stripped = Path(scratch) / source.name
        subprocess.run([strip, "-o", str(stripped), str(source)], check=True)
        data = stripped.read_bytes()
    write_if_changed(staged, data)
    os.utime(staged, ns=(source.stat().st_atime_ns, source.stat().st_mtime_ns))
    return data


def content_of(kind, value, staged, strip):
    if kind == "text":
        return windows_text(value).encode("utf-8")
    if kind == "copy":
        return value.read_bytes()
    return stripped_program(value, staged, strip)


def write_if_changed(path, data):
    if path.is_file() and path.read_bytes() == data:
        return
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data)


def nsis_path(name):
    for character in '"$`\n':
        if character in name:
            sys.exit(f"stage: {name!r} has a character the installer script cannot quote")
    return name.replace("/", "\\")


def install_lines(stage, names):
    lines, folder = [], None
    for name in names:
        parent = str(PurePosixPath(name).parent)
        if parent != folder:
            folder = parent
            lines.append(f'SetOutPath "$INSTDIR{"" if parent == "." else chr(92) + nsis_path(parent)}"')
        lines.append(f'File "{stage / name}"')
    return lines


def uninstall_lines(names):
    lines = [f'Delete "$INSTDIR\\{nsis_path(name)}"' for name in names]
    folders = set()
    for name in names:
        for parent in PurePosixPath(name).parents:
            if str(parent) != ".":
                folders.add(str(parent))
    for folder in sorted(folders, key=lambda f: (-f.count("/"), f)):
        lines.append(f'RMDir "$INSTDIR\\{nsis_path(folder)}"')
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    for option in ("--stage", "--lists", "--build", "--source", "--strip"):
        parser.add_argument(option, required=True)
    parser.add_argument("--scdoc")
    parser.add_argument("--webview2-licence")
    args = parser.parse_args()
    stage, lists = Path(args.stage), Path(args.lists)

    files = wanted_files(args)
    names = sorted(files, key=lambda n: (PurePosixPath(n).parent.parts, n))
    manifest = []
    for name in names:
        data = content_of(*files[name], stage / name, args.strip)
        write_if_changed(stage / name, data)
        manifest.append(f"{len(data)} {hashlib.sha256(data).hexdigest()} {name}")
    # Nothing else stays in the stage: a file the build no longer makes must not be shipped.
    for path in sorted(stage.rglob("*"), reverse=True):
        relative = str(PurePosixPath(*path.relative_to(stage).parts))
        if path.is_file() and relative not in files:
            path.unlink()
        elif path.is_dir() and not any(path.iterdir()):
            path.rmdir()

    write_if_changed(lists / "files.nsh", ("\n".join(install_lines(stage, names)) + "\n").encode("utf-8"))
    write_if_changed(lists / "unfiles.nsh", ("\n".join(uninstall_lines(names)) + "\n").encode("utf-8"))
    write_if_changed(lists / "manifest.txt", ("\n".join(manifest) + "\n").encode("utf-8"))


if __name__ == "__main__":
    main()
