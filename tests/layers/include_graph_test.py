#!/usr/bin/env python3
"""scripts/include-graph --check on small made-up trees: what it lets through and what it names."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else "scripts/include-graph").resolve()

TABLE = """```layers
core:
feature: core
app: core feature
tools: core
```
"""

GOOD = {
    "src/core/text.h": '#pragma once\n#include <string>\n',
    "src/feature/thing.cpp": '#include "feature/thing.h"\n#include "core/text.h"\n',
    "src/feature/thing.h": '#pragma once\n',
    "src/app/main.cpp": '#include "feature/thing.h"\n#include "core/text.h"\n',
    "tools/tool/main.cpp": '#include "local.h"\n#include "core/text.h"\n',
}


def run_check(files, table=TABLE):
    with tempfile.TemporaryDirectory() as d:
        root = pathlib.Path(d)
        (root / "docs").mkdir()
        (root / "docs" / "ARCHITECTURE.md").write_text("# Architecture\n\n" + table, encoding="utf-8")
        for name, text in files.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text, encoding="utf-8")
        result = subprocess.run([sys.executable, str(SCRIPT), "--check", "--root", str(root)],
                                capture_output=True, text=True, timeout=30)
        return result.returncode, result.stderr


class IncludeGraphCheck(unittest.TestCase):
    def test_allowed_edges_pass(self):
        self.assertEqual(run_check(GOOD), (0, ""))

    def test_faults_are_named_with_file_and_line(self):
        cases = [
            ("upward edge", {"src/core/text.cpp": '#include "core/text.h"\n#include "feature/thing.h"\n'},
             TABLE, 'src/core/text.cpp:2: #include "feature/thing.h": core may not include feature'),
            ("edge the table leaves out", {"src/feature/x.cpp": '#include "app/main.h"\n'},
             TABLE, "src/feature/x.cpp:1:"),
            ("command-line tool into the app", {"tools/tool/x.cpp": '\n\n#include "app/main.h"\n'},
             TABLE, "tools/tool/x.cpp:3:"),
            ("relative path out of the folder", {"src/app/x.cpp": '#include "../core/text.h"\n'},
             TABLE, "src/app/x.cpp:1: #include \"../core/text.h\" leaves its folder"),
            ("folder missing from the table", {"src/extra/x.cpp": '#include "core/text.h"\n'},
             TABLE, "folder extra is not listed"),
            ("cycle in the table", {}, TABLE.replace("core:\n", "core: app\n"), "can reach itself"),
            ("table names an unknown folder", {}, TABLE.replace("tools: core", "tools: core nowhere"),
             "tools may include nowhere"),
        ]
        for name, extra, table, expected in cases:
            with self.subTest(name):
                code, errors = run_check({**GOOD, **extra}, table)
                self.assertEqual(code, 1)
                self.assertIn(expected, errors)

    def test_a_document_without_the_table_is_an_error(self):
        code, errors = run_check(GOOD, table="no table here\n")
        self.assertNotEqual(code, 0)
        self.assertIn("no ```layers block", errors)


if __name__ == "__main__":
    unittest.main()
