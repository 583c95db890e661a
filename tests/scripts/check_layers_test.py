#!/usr/bin/env python3
"""scripts/check-layers over small fixture trees: each case breaks one rule of
the declared order and the check must fail and name the include."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers")

LAYERS = """\
common
engine/text
engine/document
engine/linting/kit
engine/linting/*
engine/parsel.h engine/parsel.cpp
src/lib
src
face engine = engine/parsel.h
"""

# Each include goes down the layers; engine/ and src/ include folders inside
# them, never the other way.
ORDERED = {
    "common/utf8.h": "",
    "engine/text/token.h": '#include "common/utf8.h"\n',
    "engine/document/document.h": '#include "engine/text/token.h"\n',
    "engine/linting/kit/kit.h": '#include "engine/document/document.h"\n',
    "engine/linting/nouns/nouns.h": '#include "engine/linting/kit/kit.h"\n',
    "engine/linting/verbs/verbs.h": '#include "engine/linting/kit/kit.h"\n',
    "engine/parsel.h": '#include "engine/document/document.h"\n',
    "engine/parsel.cpp": '#include "engine/parsel.h"\n#include "engine/linting/nouns/nouns.h"\n',
    "src/lib/check.h": '#include "engine/parsel.h"\n#include "common/utf8.h"\n',
    "src/main.cpp": '#include "lib/check.h"\n',
}


def check(files, layers=LAYERS, roots=("common", "engine", "src")):
    with tempfile.TemporaryDirectory() as repo:
        for name, text in {**files, "scripts/layers": layers}.items():
            path = os.path.join(repo, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        run = subprocess.run([sys.executable, SCRIPT, "--repo", repo, *roots], capture_output=True, text=True)
        return run.returncode, run.stdout + run.stderr


class CheckLayers(unittest.TestCase):
    def test_passes_includes_down_the_layers_and_into_subfolders(self):
        status, output = check(ORDERED)
        self.assertEqual(status, 0, output)

    def test_fails_and_names_the_include(self):
        cases = [
            ("a lower layer including a higher one",
             {**ORDERED, "common/utf8.h": '#include "engine/document/document.h"\n'}, LAYERS,
             ["lower includes higher: common -> engine/document: common/utf8.h:1"]),
            ("a folder that no layer names",
             {**ORDERED, "engine/extra/x.h": '#include "common/utf8.h"\n'}, LAYERS,
             ["no layer: engine/extra is not placed"]),
            ("the app past the engine's face",
             {**ORDERED, "src/lib/check.h": '#include "engine/text/token.h"\n'}, LAYERS,
             ["past the engine's face: src/lib -> engine/text: src/lib/check.h:1"]),
            ("a loop within one layer",
             {**ORDERED, "engine/text/token.h": '#include "engine/document/document.h"\n'},
             LAYERS.replace("engine/text\nengine/document\n", "engine/text engine/document\n"),
             ["include loop: engine/document <-> engine/text",
              "engine/text -> engine/document: engine/text/token.h:1"]),
            ("one rule family including another",
             {**ORDERED, "engine/linting/verbs/verbs.h": '#include "engine/linting/nouns/nouns.h"\n'}, LAYERS,
             ["the family engine/linting/verbs includes engine/linting/nouns"]),
            # The face is a file of engine/ and the text layer sits on engine/'s
            # top level: each keeps the order, but engine/ and engine/document
            # build on each other.
            ("a folder and a folder inside it including each other",
             {**ORDERED, "engine/span.h": '#include "common/utf8.h"\n',
              "engine/document/document.h": '#include "engine/span.h"\n'},
             LAYERS.replace("common\n", "common\nengine\n"),
             ["folder and subfolder include each other: engine <-> engine/document:",
              "engine -> engine/document: engine/parsel.h:1",
              "engine/document -> engine: engine/document/document.h:1"]),
        ]
        for name, files, layers, lines in cases:
            with self.subTest(name):
                status, output = check(files, layers)
                self.assertEqual(status, 1, output)
                for line in lines:
                    self.assertIn(line, output)

    def test_refuses_a_tree_that_is_not_there(self):
        # A mistyped tree has no includes to break the order: it is no pass.
        for roots in [("common", "engin"), ("src/main.cpp",)]:
            with self.subTest(roots):
                status, output = check(ORDERED, roots=roots)
                self.assertEqual(status, 2, output)
                self.assertIn("no folder " + roots[-1], output)


if __name__ == "__main__":
    unittest.main()
