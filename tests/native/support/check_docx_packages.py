#!/usr/bin/python3
"""Checks Word packages with consumers other than our own reader.

For each .docx given: python-docx opens it; every internal relationship
target exists in the package; drawing (docPr) ids and footnote ids are
unique; xmllint --noout accepts every XML part. Prints one line per problem
and exits 1 when there is any.
"""
import os
import posixpath
import re
import subprocess
import sys
import tempfile
import zipfile

import docx

problems = []
for path in sys.argv[1:]:
    name = os.path.basename(path)
    try:
        docx.Document(path)
    except Exception as e:  # noqa: BLE001 - any failure to open is the finding
        problems.append(f"{name}: python-docx cannot open it: {e}")
    with zipfile.ZipFile(path) as z:
        names = set(z.namelist())
        for part in sorted(names):
            if not part.endswith(".rels"):
                continue
            folder = posixpath.dirname(posixpath.dirname(part))
            text = z.read(part).decode("utf-8")
            for target, mode in re.findall(r'Target="([^"]+)"(?: TargetMode="([^"]+)")?', text):
                if mode == "External":
                    continue
                full = posixpath.normpath(posixpath.join(folder, target)).lstrip("/")
                if full not in names:
                    problems.append(f"{name}: {part} names a missing part {full}")
        document = z.read("word/document.xml").decode("utf-8")
        ids = re.findall(r'<wp:docPr id="(\d+)"', document)
        if len(ids) != len(set(ids)):
            problems.append(f"{name}: docPr ids repeat")
        if "word/footnotes.xml" in names:
            notes = z.read("word/footnotes.xml").decode("utf-8")
            fids = re.findall(r'<w:footnote [^>]*w:id="(-?\d+)"', notes)
            if len(fids) != len(set(fids)):
                problems.append(f"{name}: footnote ids repeat")
            refs = set(re.findall(r'<w:footnoteReference w:id="(\d+)"', document))
            if not refs <= set(fids):
                problems.append(f"{name}: a footnote reference has no footnote")
        with tempfile.TemporaryDirectory() as tmp:
            xml_parts = [p for p in sorted(names) if p.endswith(".xml") or p.endswith(".rels")]
            files = []
            for i, part in enumerate(xml_parts):
                out = os.path.join(tmp, f"{i}.xml")
                with open(out, "wb") as f:
                    f.write(z.read(part))
                files.append(out)
            r = subprocess.run(["xmllint", "--noout", *files], capture_output=True, text=True)
            if r.returncode != 0:
                problems.append(f"{name}: xmllint: {r.stderr.strip()}")
for p in problems:
    print(p)
sys.exit(1 if problems else 0)
