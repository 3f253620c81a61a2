#!/usr/bin/env python3
"""The guide translation check on small made-up guide pairs: what it must accept (translated
prose, headings and shell comments) and the first difference it must name.

    check_guide_translation_test.py CHECKER
"""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

CHECKER = None

ORIGINAL = """# A guide

[Chinese](guide.zh-CN.md)

1. [Reading](#1-reading)

## 1. Reading

Run

    tool show PAGE

- **An item** whose text runs on
    over an indented line, which is no code.
- **Another** with an example:

      tool check PAGE

### 1.1 Lists

    #EXTM3U
    #EXTINF:-1,CCTV-1

```sh
#!/bin/sh
# the comment
tool probe --max-failed 5 PAGE
```
"""

TRANSLATED = """# 指南

[English](guide.md)

1. [读取](#1-读取)

## 1. 读取

运行

    tool show PAGE

- **一项**，其文字一直
    延续到缩进的一行，这不是代码。
- **另一项**，带有示例：

      tool check PAGE

### 1.1 列表

    #EXTM3U
    #EXTINF:-1,CCTV-1

```sh
#!/bin/sh
# 注释
tool probe --max-failed 5 PAGE
```
"""

# name, (text to replace in the translation, replacement), the expected message part (None: in step)
CASES = [
    ("translated prose, headings and shell comments", ("", ""), None),
    ("a code line changed", ("    tool show PAGE", "    tool show --all PAGE"), "code block differs at its line 1"),
    ("a list item's example changed", ("      tool check PAGE", "      tool check"), "code block differs"),
    ("a playlist line is no comment", ("    #EXTINF:-1,CCTV-1", "    #EXTINF:-1,央视一套"), "code block differs"),
    ("a shell command turned into a comment", ("tool probe --max-failed 5 PAGE", "# tool probe"), "code block differs"),
    ("an indented block made a fenced one", ("    #EXTM3U\n    #EXTINF:-1,CCTV-1\n",
                                             "```\n#EXTM3U\n#EXTINF:-1,CCTV-1\n```\n"), "fenced code block where"),
    ("a section left out", ("### 1.1 列表\n", ""), "where the original has its heading '### 1.1 Lists'"),
    ("a heading of another level", ("### 1.1 列表", "## 1.1 列表"), "of level 2, the original's is of level 3"),
    ("a section renumbered", ("### 1.1 列表", "### 1.2 列表"), "should be section 1.1"),
    ("a section added at the end", ("tool probe --max-failed 5 PAGE\n```\n",
                                    "tool probe --max-failed 5 PAGE\n```\n\n## 2. 附录\n"), "no counterpart"),
    ("an example left out at the end", ("```sh\n#!/bin/sh\n# 注释\ntool probe --max-failed 5 PAGE\n```\n", ""),
     "ends where"),
    ("a contents link to no heading", ("(#1-读取)", "(#1-读)"), "link to #1-读, which no heading has"),
    ("no link back to the original", ("[English](guide.md)", "English"), "has no link to guide.md"),
]


class CheckGuideTranslation(unittest.TestCase):
    def test_cases(self):
        with tempfile.TemporaryDirectory() as scratch:
            original = Path(scratch, "guide.md")
            translation = Path(scratch, "guide.zh-CN.md")
            original.write_text(ORIGINAL, encoding="utf-8")
            for name, (old, new), expected in CASES:
                with self.subTest(name):
                    self.assertIn(old, TRANSLATED)
                    translation.write_text(TRANSLATED.replace(old, new, 1), encoding="utf-8")
                    run = subprocess.run([sys.executable, CHECKER, str(original), str(translation)],
                                         capture_output=True, text=True, timeout=30)
                    if expected is None:
                        self.assertEqual(run.returncode, 0, run.stderr)
                    else:
                        self.assertEqual(run.returncode, 1, run.stdout)
                        self.assertIn(expected, run.stderr)
                        self.assertEqual(len(run.stderr.strip().split("\n")), 1, "only the first difference")


if __name__ == "__main__":
    CHECKER = sys.argv.pop(1)
    unittest.main()
