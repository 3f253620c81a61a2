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

# Sub-folders with rows of their own: only ui/memory may use the fakes, only calendar/panels the
# feature layer; ui/gtk, which has no row, belongs to ui.
SUB_TABLE = """```layers
core:
platform: core
platform/fakes: core platform
ui: core
ui/memory: core ui platform/fakes
calendar: core
feature: core ui
calendar/panels: core calendar feature
app: core ui calendar calendar/panels feature
```
"""

SUB_GOOD = {
    "src/core/text.h": '#pragma once\n',
    "src/platform/clock.h": '#include "core/text.h"\n',
    "src/platform/fakes/fakes.h": '#include "platform/clock.h"\n',
    "src/ui/ui.h": '#include "core/text.h"\n',
    "src/ui/gtk/gtk_ui.cpp": '#include "ui/ui.h"\n#include "ui/gtk/gtk_ui.h"\n',
    "src/ui/memory/memory_ui.h": '#include "ui/ui.h"\n#include "platform/fakes/fakes.h"\n',
    "src/feature/context.h": '#include "ui/ui.h"\n',
    "src/calendar/lunar.cpp": '#include "core/text.h"\n',
    "src/calendar/panels/panels.cpp": '#include "calendar/lunar.h"\n#include "feature/context.h"\n',
    "src/app/main.cpp": '#include "calendar/panels/panels.h"\n#include "feature/context.h"\n',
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

    def test_sub_folder_rows_are_enforced(self):
        self.assertEqual(run_check(SUB_GOOD, SUB_TABLE), (0, ""))
        cases = [
            ("the seam itself on the fakes", {"src/ui/event_router.cpp": '#include "platform/fakes/fakes.h"\n'},
             'src/ui/event_router.cpp:1: #include "platform/fakes/fakes.h": ui may not include platform/fakes'),
            ("a sub-folder without a row keeps its parent's", {"src/ui/gtk/x.cpp": '\n#include "platform/fakes/fakes.h"\n'},
             "src/ui/gtk/x.cpp:2: #include \"platform/fakes/fakes.h\": ui may not include platform/fakes"),
            ("a layer reaching into a sub-folder its row does not name",
             {"src/feature/x.cpp": '#include "ui/memory/memory_ui.h"\n'},
             "src/feature/x.cpp:1: #include \"ui/memory/memory_ui.h\": feature may not include ui/memory"),
            ("the calendar outside its panels on the feature layer",
             {"src/calendar/lunar.h": '#include "feature/context.h"\n'},
             "src/calendar/lunar.h:1: #include \"feature/context.h\": calendar may not include feature"),
            ("a parent including its sub-folder", {"src/calendar/festivals.cpp": '#include "calendar/panels/panels.h"\n'},
             "calendar may not include calendar/panels"),
        ]
        for name, extra, expected in cases:
            with self.subTest(name):
                code, errors = run_check({**SUB_GOOD, **extra}, SUB_TABLE)
                self.assertEqual(code, 1)
                self.assertIn(expected, errors)

    def test_a_document_without_the_table_is_an_error(self):
        code, errors = run_check(GOOD, table="no table here\n")
        self.assertNotEqual(code, 0)
        self.assertIn("no ```layers block", errors)


if __name__ == "__main__":
    unittest.main()
