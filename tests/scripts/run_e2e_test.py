#!/usr/bin/env python3
"""scripts/run-e2e in a copy of the tree with stand-in tools: it runs the
files it finds, and a run with no test files fails."""
import os
import shutil
import stat
import subprocess
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "run-e2e")


def executable(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)


def run_e2e(test_files):
    with tempfile.TemporaryDirectory() as repo:
        os.makedirs(os.path.join(repo, "scripts"))
        shutil.copy(SCRIPT, os.path.join(repo, "scripts", "run-e2e"))
        os.makedirs(os.path.join(repo, "tests", "e2e"))
        for name in test_files:
            executable(os.path.join(repo, "tests", "e2e", name), "")
        tools = os.path.join(repo, "tools")
        os.makedirs(tools)
        # The display wrapper stands in for the whole run: it says what it got.
        executable(os.path.join(tools, "xvfb-run"), '#!/bin/sh\necho "ran: $*"\n')
        for tool in ("xdotool", "node", "openssl"):
            executable(os.path.join(tools, tool), "#!/bin/sh\n")
        app = os.path.join(tools, "mossquill")
        executable(app, "#!/bin/sh\n")
        env = {**os.environ, "PATH": tools + os.pathsep + os.environ.get("PATH", ""), "MOSSQUILL_BINARY": app}
        run = subprocess.run(["bash", os.path.join(repo, "scripts", "run-e2e")], capture_output=True, text=True,
                             env=env)
        return run.returncode, run.stdout, run.stderr


@unittest.skipUnless(os.access("/usr/bin/WebKitWebDriver", os.X_OK), "the WebDriver is not installed")
class RunE2e(unittest.TestCase):
    def test_runs_the_files_it_finds(self):
        status, out, err = run_e2e(["one.test.js", "two.test.js"])
        self.assertEqual(status, 0, err)
        self.assertIn("tests/e2e/one.test.js tests/e2e/two.test.js", out)

    def test_fails_when_there_is_nothing_to_run(self):
        status, out, err = run_e2e([])
        self.assertNotEqual(status, 0, out)
        self.assertIn("no tests", err)
        self.assertNotIn("ran:", out)


if __name__ == "__main__":
    unittest.main()
