"""proselint as the grammar benchmark's peer, in one warm Python process.

usage: proselint_peer.py TEXT_FILE CACHE_HOME

Reads the text once; then for every line on stdin checks it through the
library and answers "<milliseconds> <findings> <CPU milliseconds>" (the
process's CPU time during the check, every thread). proselint memoises every
result under CACHE_HOME; the memo is closed and CACHE_HOME removed after each
check, so each check does the whole work, as ours does.
"""
import os
import shutil
import sys
import time

text_path, cache_home = sys.argv[1], sys.argv[2]
os.environ["XDG_CACHE_HOME"] = cache_home
from proselint import tools  # noqa: E402  (reads XDG_CACHE_HOME when imported)

with open(text_path, encoding="utf-8") as f:
    text = f.read()
answers = sys.stdout
quiet = open(os.devnull, "w")
for _ in sys.stdin:
    # With its folder gone it reports each memo it keeps in memory instead.
    sys.stdout = sys.stderr = quiet
    cpu_start = time.process_time()
    start = time.perf_counter()
    findings = tools.lint(text)
    elapsed_ms = (time.perf_counter() - start) * 1000.0
    cpu_ms = (time.process_time() - cpu_start) * 1000.0
    tools.close_cache_shelves()
    shutil.rmtree(cache_home, ignore_errors=True)
    sys.stdout, sys.stderr = answers, sys.__stderr__
    print(f"{elapsed_ms:.1f} {len(findings)} {cpu_ms:.1f}", file=answers, flush=True)
