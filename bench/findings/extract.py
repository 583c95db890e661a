#!/usr/bin/env python3
"""Writes each kind of prose named in manifest.tsv to OUTDIR/KIND.md.

    extract.py OUTDIR [KIND...]

The text comes from Debian packages, installed here when missing (or, for a
few, only unpacked: UNPACKED_ONLY); nothing of it is kept in the repository. Each extraction is deterministic: the same
package version gives the same bytes. Markup is turned into Markdown the way
a writer pasting the text into a document would have it: headings, plain
paragraphs, list items, inline code in backticks and code blocks fenced.
"""
import html
import html.parser
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))


def read_manifest():
    kinds = []
    with open(os.path.join(HERE, "manifest.tsv"), encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            kind, use, packages, extraction, argument = line.split("\t")
            kinds.append(dict(kind=kind, use=use, packages=packages.split(),
                              extraction=extraction, argument=argument.split()))
    return kinds


# Packages read without installing them: their data is wanted, not what
# installing would pull in (dict-devil depends on a dictionary server, which
# would start as a service on install).
UNPACKED_ONLY = {"dict-devil"}
UNPACKED_ROOT = None


def installed(package):
    return subprocess.run(["dpkg", "-s", package], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0


def unpack(packages, root):
    """Downloads each package's archive and unpacks its files below root,
    without its dependencies and without running its scripts."""
    global UNPACKED_ROOT
    UNPACKED_ROOT = root
    debs = os.path.join(root, "debs")
    os.makedirs(debs, exist_ok=True)
    for p in packages:
        if not any(name.startswith(p + "_") for name in os.listdir(debs)):
            subprocess.run(["apt-get", "download", p], check=True, cwd=debs, stdout=sys.stderr)
        deb = sorted(name for name in os.listdir(debs) if name.startswith(p + "_"))[-1]
        subprocess.run(["dpkg-deb", "-x", os.path.join(debs, deb), root], check=True)


def package_file(path):
    """The file at path, or its unpacked copy when its package was unpacked."""
    if UNPACKED_ROOT and not os.path.exists(path):
        copy = os.path.join(UNPACKED_ROOT, path.lstrip("/"))
        if os.path.exists(copy):
            return copy
    return path


def install(packages, unpack_root):
    unpack([p for p in packages if p in UNPACKED_ONLY and not installed(p)], unpack_root)
    missing = [p for p in packages if p not in UNPACKED_ONLY and not installed(p)]
    if not missing:
        return
    cmd = ["apt-get", "install", "-y", "--no-install-recommends"] + missing
    if os.geteuid() != 0:
        cmd = ["sudo"] + cmd
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    subprocess.run(cmd, check=True, stdout=sys.stderr, env=env)


def squash(text):
    return re.sub(r"\s+", " ", text).strip()


def paragraphs_of_lines(text):
    """Blocks separated by blank lines, each joined into one line."""
    out = []
    for block in re.split(r"\n\s*\n", text):
        block = squash(block)
        if block:
            out.append(block)
    return out


# --- fiction: chapters of Moby Dick, as R's tokenizers package holds it ---

def moby_dick(argument):
    first, last = (int(n) for n in argument[0].split("-"))
    text = subprocess.run(
        ["Rscript", "--vanilla", "-e",
         "suppressMessages(library(tokenizers)); cat(tokenizers::mobydick)"],
        check=True, stdout=subprocess.PIPE).stdout.decode("utf-8")
    text = text.replace("\r\n", "\n")
    # The chapters proper start after the table of contents and the
    # extracts; each begins with a line "CHAPTER N. Title".
    starts = [m for m in re.finditer(r"^CHAPTER (\d+)\. (.*)$", text, re.M)]
    body = {}
    for i, m in enumerate(starts):
        end = starts[i + 1].start() if i + 1 < len(starts) else len(text)
        body[int(m.group(1))] = (m.group(2).strip(), text[m.end():end])
    out = []
    for n in range(first, last + 1):
        title, chapter = body[n]
        out.append("## Chapter %d. %s" % (n, title))
        out.extend(paragraphs_of_lines(chapter))
    return out


# --- HTML (yodl's C++ Annotations, DocBook's Debian history) ---

class HtmlToMarkdown(html.parser.HTMLParser):
    BLOCKS = {"p", "div", "li", "dt", "dd", "h1", "h2", "h3", "h4", "h5", "h6",
              "blockquote", "br", "hr", "table", "tr", "ul", "ol", "dl", "center"}
    CODE = {"code", "tt", "kbd", "samp"}
    SKIP = {"head", "style", "script", "title"}

    def __init__(self, skip_classes=()):
        super().__init__(convert_charrefs=True)
        self.out = []
        self.line = []
        self.prefix = ""
        self.skip_depth = 0
        self.skip_classes = set(skip_classes)
        self.stack = []  # (tag, skipped) of open elements that can be skipped
        self.pre = None
        self.code = 0
        self.marks = []  # where each open emphasis or code element began in the line

    def flush(self):
        text = squash("".join(self.line))
        if text:
            self.out.append(self.prefix + text)
        self.line = []
        self.prefix = ""
        self.marks = []

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        classes = set((attrs.get("class") or "").split())
        if tag in ("div", "table", "ul", "span", "p", "dl"):
            skipped = bool(classes & self.skip_classes)
            self.stack.append((tag, skipped))
            if skipped:
                self.skip_depth += 1
        if tag in self.SKIP:
            self.skip_depth += 1
        if self.skip_depth:
            return
        if tag == "pre":
            self.flush()
            self.pre = []
            return
        if self.pre is not None:
            return
        if tag in self.BLOCKS:
            self.flush()
            if tag in ("h1", "h2", "h3", "h4", "h5", "h6"):
                self.prefix = "#" * int(tag[1]) + " "
            elif tag in ("li", "dt"):
                self.prefix = "- "
        elif tag in self.CODE:
            if self.code == 0:
                self.marks.append(len(self.line))
            self.code += 1
        elif tag in ("em", "i") and not self.code:
            self.marks.append(len(self.line))

    def handle_endtag(self, tag):
        if tag in self.SKIP:
            self.skip_depth -= 1
            return
        if tag in ("div", "table", "ul", "span", "p", "dl"):
            # Close the innermost open element of this name.
            for i in range(len(self.stack) - 1, -1, -1):
                if self.stack[i][0] == tag:
                    if self.stack[i][1]:
                        self.skip_depth -= 1
                    del self.stack[i]
                    break
            if self.skip_depth:
                return
        if self.skip_depth:
            return
        if tag == "pre":
            code = "".join(self.pre or []).strip("\n")
            self.pre = None
            if code.strip():
                self.out.append("```\n" + code + "\n```")
            return
        if self.pre is not None:
            return
        if tag in self.BLOCKS:
            self.flush()
        elif tag in self.CODE:
            self.code -= 1
            if self.code == 0:
                self.wrap("`")
        elif tag in ("em", "i") and not self.code:
            self.wrap("*")

    def wrap(self, mark):
        """Marks the text since the element began, spaces kept outside."""
        if not self.marks:
            return
        start = self.marks.pop()
        text = "".join(self.line[start:])
        del self.line[start:]
        core = text.strip()
        if core:
            lead = text[:len(text) - len(text.lstrip())]
            trail = text[len(text.rstrip()):]
            text = lead + mark + squash(core) + mark + trail
        self.line.append(text)

    def handle_data(self, data):
        if self.skip_depth:
            return
        if self.pre is not None:
            self.pre.append(data)
        elif self.code:
            self.line.append(data)
        else:
            # The C++ Annotations open a quotation with a grave accent.
            self.line.append(data.replace("`", "\u2018"))

    def close(self):
        super().close()
        self.flush()
        return self.out


def html_file(path, skip_classes=(), start=None, stop=None):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    if start:
        i = text.find(start)
        text = text[i:] if i >= 0 else text
    if stop:
        i = text.rfind(stop)
        text = text[:i] if i >= 0 else text
    parser = HtmlToMarkdown(skip_classes)
    parser.feed(text)
    return parser.close()


def yodl_html(argument):
    out = []
    for path in argument:
        # The chapter runs from its heading to the navigation after the last rule.
        out.extend(html_file(path, start="<h1", stop="<hr>"))
    return out


def docbook_html(argument):
    out = []
    for path in argument:
        out.extend(html_file(path, skip_classes=("navheader", "navfooter", "toc")))
    return out


class DocbookStandard(HtmlToMarkdown):
    """DocBook HTML whose list items hold paragraphs and whose tables list
    names with a description: each item and each table row becomes one list
    item, a row's cells joined by a colon; header rows are left out."""

    def __init__(self, skip_classes=()):
        super().__init__(skip_classes)
        self.item = False
        self.cells = None
        self.header = 0

    def flush(self):
        text = squash("".join(self.line))
        if text or not self.item:
            super().flush()
            self.item = False
        # An item's paragraph opens after its marker: keep the marker for it.
        self.line = []
        self.marks = []

    def handle_starttag(self, tag, attrs):
        if self.skip_depth:
            return super().handle_starttag(tag, attrs)
        if tag == "thead":
            self.header += 1
        elif tag == "tr" and not self.header:
            self.flush()
            self.cells = []
            return
        elif tag in ("td", "th") and self.cells is not None:
            self.line = []
            self.marks = []
            return
        super().handle_starttag(tag, attrs)
        if tag == "li":
            self.item = True

    def handle_endtag(self, tag):
        if self.skip_depth:
            return super().handle_endtag(tag)
        if tag == "thead":
            self.header -= 1
            self.line = []
            return
        if tag in ("td", "th") and self.cells is not None:
            self.cells.append(squash("".join(self.line)))
            self.line = []
            self.marks = []
            return
        if tag == "tr" and self.cells is not None:
            cells = [c for c in self.cells if c]
            self.cells = None
            if cells:
                self.out.append("- " + ": ".join(cells))
            return
        if self.header:
            return
        super().handle_endtag(tag)

    def handle_data(self, data):
        if self.header and not self.skip_depth:
            return
        super().handle_data(data)


def parsed_pages(argument, rewrite, make_parser):
    """The paragraphs of each HTML page in turn: its text rewritten, then fed
    to a parser of its own."""
    out = []
    for path in argument:
        with open(path, encoding="utf-8") as f:
            text = rewrite(f.read())
        parser = make_parser()
        parser.feed(text)
        out.extend(parser.close())
    return out


def docbook_standard(argument):
    # A command's name is set in bold; it is code, as a file's name is.
    return parsed_pages(
        argument,
        lambda text: re.sub(r'<span class="command"><strong>(.*?)</strong></span>', r"<code>\1</code>", text),
        lambda: DocbookStandard(skip_classes=("navheader", "navfooter", "toc")))


# How GnuCash's guide, rendered from DocBook, sets what a writer would not
# paste as it stands.
GUIDE_REWRITES = [
    # An application's name is set as code; in a sentence it is a name.
    (r'<strong class="application"><code>(.*?)</code></strong>', r"\1"),
    # So is an operating system's.
    (r'<code class="systemitem">([A-Za-z]+)</code>', r"\1"),
    # A note or tip is a table: its icon and its label ("Note") in the first
    # row, its paragraphs in the second.
    (r'<td rowspan="2"[^>]*>\s*<img[^>]*>(?:</img>)?\s*</td>\s*<th[^>]*>[^<]*</th>', ""),
    # The marks ([a]) that tie a table's cell to the notes below the table.
    (r'<sup class="(?:footnote|para)">\[\w+\]\s*</sup>', ""),
    # A command's name is set in bold; it is code, as a file's name is.
    (r'<span class="command"><strong>(.*?)</strong></span>', r"<code>\1</code>"),
]


def docbook_guide(argument):
    """The pages of a DocBook guide rendered as HTML, in the order given:
    tables become list items as the standard's do; figures (a screenshot,
    its title and its caption) are left out."""
    def rewrite(text):
        for pattern, replacement in GUIDE_REWRITES:
            text = re.sub(pattern, replacement, text, flags=re.S)
        return text

    return parsed_pages(
        argument, rewrite,
        lambda: DocbookStandard(skip_classes=("navheader", "navfooter", "toc", "figure", "mediaobject")))


# --- Stellarium's descriptions of the sky cultures ---

class SkyCulture(DocbookStandard):
    """A culture's description: its tables of star names become list items
    as the standard's do. A header row (only header cells, or only bold
    ones) is left out, as a pasted table's header would be no sentence; text
    that strays out of a row's last cell still belongs to the row."""

    def handle_starttag(self, tag, attrs):
        if tag == "tr" and not self.skip_depth and not self.header:
            self.data_cells = 0
        elif tag == "td" and self.cells is not None:
            self.data_cells += 1
        super().handle_starttag(tag, attrs)

    def handle_endtag(self, tag):
        if tag == "tr" and self.cells is not None and not self.skip_depth:
            stray = squash("".join(self.line))
            if stray:
                self.cells.append(stray)
            self.line = []
            self.marks = []
            if not self.data_cells:
                self.cells = None
                return
        super().handle_endtag(tag)


def skyculture_html(argument):
    return parsed_pages(
        argument, lambda text: re.sub(r"<tr>(?:\s*<td[^>]*>\s*<b>[^<]*</b>\s*</td>)+\s*</tr>", "", text),
        SkyCulture)


# --- Freeciv's nations: each nation's legend under its name ---

def freeciv_legend_string(text, key):
    """The translatable string of `key=_("...")`, its line continuations and
    escapes undone; None when the file has no such key."""
    m = re.search(r'^%s\s*=\s*_\("((?:[^"\\]|\\.)*)"\)' % key, text, re.M | re.S)
    if not m:
        return None
    # A line ending in a backslash goes on on the next line as it stands.
    value = m.group(1).replace("\\\n", "")
    value = re.sub(r"\\(.)", r"\1", value)
    # A leading "?context:" tells translators which sense is meant.
    return squash(re.sub(r"^\?[a-z_]+:", "", value))


def freeciv_legends(argument):
    """Nations whose file name starts with one of the letters FIRST-LAST, in
    the order of their file names."""
    folder, letters = argument
    first, last = letters.split("-")
    out = []
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".ruleset") or not first <= name[:1] <= last:
            continue
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            text = f.read()
        nation, legend = freeciv_legend_string(text, "name"), freeciv_legend_string(text, "legend")
        if nation and legend:
            out.append("## " + nation)
            out.append(legend)
    return out


# --- a commentary in a SWORD module (zCom: zlib blocks, one a book) ---

def sword_book(module, testament, book):
    """The OSIS text of one book of a compressed SWORD module: the module
    keeps a book in one block; its .bzs index holds each block's offset,
    size and uncompressed size."""
    import struct
    import zlib
    base = os.path.join(package_file(module), testament)
    with open(base + ".bzs", "rb") as f:
        index = f.read()
    with open(base + ".bzz", "rb") as f:
        blocks = f.read()
    for i in range(0, len(index), 12):
        offset, size, _ = struct.unpack("<III", index[i:i + 12])
        text = zlib.decompress(blocks[offset:offset + size]).decode("utf-8")
        if 'osisID="%s" sID=' % book in text:
            return text
    raise SystemExit("no book %s in %s" % (book, base))


def sword_commentary(argument):
    """Chapters first-last of a book's commentary, with the book's
    introduction: the book's and chapters' titles and each comment's verses
    as headings, a chapter's outline as a list."""
    module, testament, book, chapters = argument
    first, last = (int(n) for n in chapters.split("-"))
    text = sword_book(module, testament, book)
    out = []
    line = []
    cells = None
    chapter = 0

    def flush(prefix=""):
        words = squash(html.unescape("".join(line)))
        del line[:]
        if words and first <= max(chapter, first) <= last:
            out.append(prefix + words)

    for m in re.finditer(r"<title type=\"([^\"]+)\">(.*?)</title>|<hi type=\"bold\">(.*?)</hi>|<(/?)(\w+)[^>]*>|([^<]+)",
                         text, re.S):
        kind, title, bold, closing, tag, words = m.groups()
        if title is not None:
            flush()
            found = re.fullmatch(r"Chapter (\d+)", title.strip())
            if found:
                chapter = int(found.group(1))
            line.append(title)
            flush({"x-ms": "# ", "x-s2": "## "}.get(kind, "### "))
        elif bold is not None:
            flush()
            line.append(bold)
            flush("### ")
        elif words is not None:
            line.append(words)
        elif tag == "row":
            flush()
            cells = [] if not closing else cells
            if closing:
                line.append(" ".join(cells))
                flush("- ")
                cells = None
        elif tag == "cell" and cells is not None:
            if closing:
                cells.append(squash("".join(line)))
            del line[:]
        elif tag == "div":
            flush()
    flush()
    return out


# --- Mallard help pages ---

MAL = "{http://projectmallard.org/1.0/}"
INLINE_CODE = {"cmd", "code", "file", "sys", "input", "output", "var"}
SKIP_MAL = {"info", "media", "credit", "license", "desc", "comment", "links"}


def local(tag):
    return tag.split("}", 1)[1] if "}" in tag else tag


def mallard_inline(el, titles):
    """The text of an inline element and its children, without its tail."""
    name = local(el.tag)
    if name in ("media", "comment"):
        return ""
    if name in ("keyseq", "guiseq"):
        parts = [squash(mallard_inline(k, titles)) for k in el if local(k.tag) in ("key", "gui")]
        return ("+" if name == "keyseq" else " \u25b8 ").join(parts)
    if name == "link" and not squash("".join(el.itertext())):
        target = (el.get("xref") or "").split("#")[0]
        return titles.get(target, el.get("href") or target)
    inner = [el.text or ""]
    for child in el:
        inner.append(mallard_inline(child, titles))
        inner.append(child.tail or "")
    text = "".join(inner)
    if name in INLINE_CODE and squash(text):
        return "`" + squash(text) + "`"
    if name == "em" and squash(text):
        return "*" + squash(text) + "*"
    return text


def mallard_blocks(el, titles, out, prefix="", depth=1):
    for child in el:
        name = local(child.tag)
        if name in SKIP_MAL or name == "include":
            continue
        if name == "title":
            text = squash(mallard_inline(child, titles))
            if text:
                out.append("#" * min(depth, 6) + " " + text)
        elif name in ("p", "subtitle"):
            text = squash(mallard_inline(child, titles))
            if text:
                out.append(prefix + text)
                prefix = "  " if prefix else ""
        elif name in ("code", "screen", "synopsis"):
            code = "".join(child.itertext()).strip("\n")
            if code.strip():
                out.append("```\n" + code + "\n```")
        elif name == "item":
            mallard_blocks(child, titles, out, prefix="- ", depth=depth)
        elif name == "section":
            mallard_blocks(child, titles, out, depth=depth + 1)
        else:
            # list, steps, terms, note, table, tr, td, example, quote, ...
            mallard_blocks(child, titles, out, prefix=prefix, depth=depth)


def mallard(argument):
    pages = []
    for folder in argument:
        for name in sorted(os.listdir(folder)):
            if name.endswith(".page"):
                pages.append(os.path.join(folder, name))
    trees, titles = [], {}
    for path in pages:
        root = ET.parse(path).getroot()
        trees.append(root)
        title = root.find(MAL + "title")
        if title is not None:
            titles[root.get("id")] = squash("".join(title.itertext()))
    out = []
    for root in trees:
        mallard_blocks(root, titles, out)
    return out


# --- plain text (licences) ---

def plain_text(argument):
    out = []
    for path in argument:
        with open(path, encoding="utf-8") as f:
            out.extend(paragraphs_of_lines(f.read()))
    return out


# --- Dungeon Crawl's description database ---

def crawl_descriptions(argument):
    out = []
    for path in argument:
        with open(path, encoding="utf-8") as f:
            entries = f.read().split("%%%%")
        for entry in entries:
            lines = [l for l in entry.strip("\n").split("\n") if not l.startswith("#")]
            while lines and not lines[0].strip():
                lines.pop(0)
            if not lines:
                continue
            key, body = lines[0].strip(), "\n".join(lines[1:])
            # Keys of internal entries start with "_"; Lua and colour markup
            # are the game's, not prose.
            if key.startswith("_") or "{{" in body or not body.strip():
                continue
            # The names are the game's lookup keys, not the text's headings.
            body = re.sub(r"</?[a-z]+>", "", body)
            out.extend(paragraphs_of_lines(body))
    return out


# --- Reuters articles kept by R's tm package ---

def reuters(argument):
    out = []
    for folder in argument:
        for name in sorted(os.listdir(folder)):
            with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                text = f.read()
            m = re.search(r"<BODY>(.*?)</BODY>", text, re.S)
            if not m:
                continue
            body = html.unescape(m.group(1))
            # Company names are marked <Like This>; a writer would not keep the marks.
            body = re.sub(r"<([^<>\n]*)>", r"\1", body)
            body = re.sub(r"\s*Reuter\s*\x03?\s*$", "", body.strip())
            # A paragraph starts on an indented line.
            paras = re.split(r"\n(?=\s{2,}\S)", body)
            out.extend(p for p in (squash(p) for p in paras) if p)
    return out


# --- the King James Bible's books, through the bible program ---

def kjv_books(argument):
    out = []
    for entry in argument:
        book, abbrev, chapters = entry.split(":")
        out.append("# " + book)
        for chapter in range(1, int(chapters) + 1):
            text = subprocess.run(["bible", "-f", "-l5000", "%s%d:1-200" % (abbrev, chapter)],
                                  check=True, stdout=subprocess.PIPE).stdout.decode("utf-8")
            verses = [re.sub(r"^\S+?\d+:\d+\s+", "", l) for l in text.splitlines() if re.match(r"^\S+?\d+:\d+ ", l)]
            if verses:
                out.append(squash(" ".join(verses)))
    return out


# --- a chapter of the Jargon File, as its plain-text edition holds it ---

def jargon_chapter(argument):
    path, first = argument[0], " ".join(argument[1:])
    text = subprocess.run(["zcat", path], check=True, stdout=subprocess.PIPE).stdout.decode("utf-8")
    lines = text.split("\n")
    # Headings are spaced with no-break spaces.
    start = [squash(l.replace("\u00a0", " ")) for l in lines].index(first)
    end = next(i for i in range(start + 1, len(lines)) if re.match(r"^(Chapter|Appendix)\s", lines[i]))
    out = ["# " + first]
    # Braces mark the lexicon's cross references.
    body = re.sub(r"\{([^{}]*)\}", r"\1", "\n".join(lines[start + 1:end]))
    out.extend(paragraphs_of_lines(body))
    return out


# --- articles of a KDE handbook, DocBook XML with the handbook's entities ---

# The entities these articles use, as KDE's DocBook setup spells them out.
KDE_ENTITIES = {"kstars": "KStars", "Ctrl": "Ctrl", "Up": "Up", "ie": "i.e.", "etc": "etc.",
                "pi": "\u03c0", "ndash": "\u2013", "lt": "&lt;", "gt": "&gt;", "amp": "&amp;"}
SUPERSCRIPT = str.maketrans("0123456789-+", "\u2070\u00b9\u00b2\u00b3\u2074\u2075\u2076\u2077\u2078\u2079\u207b\u207a")
SKIP_DOCBOOK = {"sect1info", "indexterm", "mediaobject", "footnote", "remark"}
CODE_DOCBOOK = {"userinput", "command", "filename", "literal", "option", "varname"}


def docbook_inline(el, notes):
    """The text of an inline element and its children, without its tail;
    footnotes are gathered in notes, to follow the paragraph."""
    name = el.tag
    if name == "footnote":
        notes.append(el)
        return ""
    if name in SKIP_DOCBOOK:
        return ""
    if name == "keycombo":
        return "+".join(squash(docbook_inline(k, notes)) for k in el)
    if name == "menuchoice":
        return " \u25b8 ".join(squash(docbook_inline(k, notes)) for k in el)
    inner = [el.text or ""]
    for child in el:
        inner.append(docbook_inline(child, notes))
        inner.append(child.tail or "")
    text = "".join(inner)
    core = squash(text)
    if not core:
        return text
    if name in CODE_DOCBOOK:
        return "`" + core + "`"
    if name in ("emphasis", "firstterm"):
        return "*" + core + "*"
    if name == "quote":
        return "\u201c" + core + "\u201d"
    if name == "superscript":
        # Pasted from the rendered page, a power of ten keeps its raised digits.
        return core.translate(SUPERSCRIPT) if re.fullmatch(r"[-+0-9]+", core) else "^" + core
    return text


def docbook_blocks(el, out, prefix="", depth=1):
    for child in el:
        name = child.tag
        if name in SKIP_DOCBOOK:
            continue
        if name == "title":
            text = squash(docbook_inline(child, []))
            if text:
                out.append("#" * min(depth, 6) + " " + text)
        elif name in ("para", "simpara"):
            notes = []
            text = squash(docbook_inline(child, notes))
            if text:
                out.append(prefix + text)
                prefix = "  " if prefix else ""
            for note in notes:
                docbook_blocks(note, out)
        elif name in ("programlisting", "screen", "literallayout"):
            code = "".join(child.itertext()).strip("\n")
            if code.strip():
                out.append("```\n" + code + "\n```")
        elif name == "varlistentry":
            # The term is the item; its text continues the item.
            for part in child:
                if part.tag == "term":
                    out.append("- " + squash(docbook_inline(part, [])))
                else:
                    docbook_blocks(part, out, prefix="  ", depth=depth)
        elif name in ("listitem", "question", "answer"):
            docbook_blocks(child, out, prefix="- " if name == "listitem" else "", depth=depth)
        elif name in ("sect1", "sect2", "sect3", "section"):
            docbook_blocks(child, out, depth=depth + 1)
        else:
            # itemizedlist, variablelist, varlistentry, tip, note, qandaset, ...
            docbook_blocks(child, out, prefix=prefix, depth=depth)


def kde_docbook(argument):
    out = []
    for path in argument:
        with open(path, encoding="utf-8") as f:
            text = f.read()

        def entity(m):
            if m.group(1) not in KDE_ENTITIES:
                sys.exit("%s: unknown entity &%s;" % (path, m.group(1)))
            return KDE_ENTITIES[m.group(1)]

        text = re.sub(r"&([A-Za-z][A-Za-z0-9.-]*);", entity, text)
        # Each file is one article, a sect1 of the handbook's chapter.
        docbook_blocks(ET.fromstring("<article>" + text + "</article>"), out, depth=0)
    return out


# --- card games' rules in AisleRiot's manual (DocBook XML, a game a file) ---

def docbook_table_rows(el, out):
    """A table's rows as list items: the first cell names the part of the
    layout, the rest describe it, as a writer pasting the table would set it."""
    for row in el.iter("row"):
        cells = [squash(docbook_inline(entry, [])) for entry in row.iter("entry")]
        cells = [c for c in cells if c]
        if len(cells) > 1:
            out.append("- %s: %s" % (cells[0], " ".join(cells[1:])))
        elif cells:
            out.append("- " + cells[0])


def docbook_game_blocks(el, out, depth):
    for child in el:
        if child.tag == "informaltable":
            docbook_table_rows(child, out)
        elif child.tag in ("chapter", "sect1", "sect2", "sect3"):
            docbook_game_blocks(child, out, depth + 1)
        elif child.tag == "title":
            docbook_blocks([child], out, depth=depth)
        else:
            wrapper = ET.Element("wrapper")
            wrapper.append(child)
            docbook_blocks(wrapper, out, depth=depth)


def aisleriot_games(argument):
    """The files of FOLDER whose names start with one of the letters
    FIRST-LAST (a game each, and the glossary), in the order of their names."""
    folder, letters = argument
    first, last = letters.split("-")
    out = []
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".xml") or not first <= name[:1] <= last:
            continue
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            text = f.read()
        # The document type only names the DTD; its subset is empty.
        text = re.sub(r"<!DOCTYPE[^\[>]*(\[[^\]]*\])?\s*>", "", text, count=1)
        docbook_game_blocks([ET.fromstring(text)], out, depth=1)
    return out


# --- speeches in an R text corpus (tm's VCorpus, saved as R data) ---

def r_corpus(argument):
    """Each document of the corpus OBJECT saved in the R data file PATH, in
    order; a line of a document is a paragraph."""
    path, name = argument
    # Read without tm: the corpus is a list whose documents keep their lines
    # in `content`. A form feed parts the documents.
    script = ('e <- new.env(); load("%s", envir = e); '
              'for (d in unclass(get("%s", envir = e))$content) '
              'cat(unclass(d)$content, "\\f", sep = "\\n")') % (path, name)
    text = subprocess.run(["Rscript", "--vanilla", "-e", script], check=True,
                          stdout=subprocess.PIPE).stdout.decode("utf-8")
    out = []
    for document in text.split("\f"):
        out.extend(squash(line) for line in document.split("\n") if line.strip())
    return out


# --- a game's dialogues, as a script: each line after its speaker's name ---

# A spoken line: who says it, the translatable text, and what follows it up
# to the end of the call (its format arguments).
DIALOGUE_LINE = re.compile(r'(\w+):says\(_"((?:[^"\\]|\\.)*)"([^\n]*)')


def dialogue_text(text, rest):
    """The line as the player reads it, or None when its words come from the
    game's state (a number, a date, a text built at run time)."""
    if rest.lstrip().startswith(".."):
        return None
    if re.search(r"%[^%s]", text):
        return None
    if "%s" in text:
        # Only the player's own name is known: the player is Tux.
        args = rest.split(",")[1:]
        if len(args) < text.count("%s") or not all("get_player_name" in a for a in args[:text.count("%s")]):
            return None
        text = text.replace("%s", "Tux")
    text = text.replace("%%", "%")
    text = re.sub(r"\\(.)", lambda m: " " if m.group(1) == "n" else m.group(1), text)
    return squash(text)


def game_dialogues(argument):
    """Each dialogue file in turn: the character's name as a heading, then
    every spoken line as a paragraph, "Speaker: words", in the file's order.
    Lines in comments are left out, and a line that several branches repeat
    is kept once."""
    out = []
    for path in argument:
        with open(path, encoding="utf-8") as f:
            source = f.read()
        source = re.sub(r"(?s)--\[\[.*?\]\]", "", source)
        name = re.search(r'Npc:set_name\("([^"]+)"\)', source)
        name = name.group(1) if name else os.path.splitext(os.path.basename(path))[0]
        out.append("## " + name)
        seen = set()
        for line in source.split("\n"):
            line = re.sub(r"^\s*--.*", "", line)
            for m in DIALOGUE_LINE.finditer(line):
                words = dialogue_text(m.group(2), m.group(3))
                if not words or words in seen:
                    continue
                seen.add(words)
                speaker = {"Npc": name}.get(m.group(1), m.group(1))
                out.append("%s: %s" % (speaker, words))
    return out


# --- a space game's story: the conversations of its missions ---

# Endless Sky fills these in from the game's state (the player's name, the
# ship, where a mission goes, what it pays). Each becomes one fixed word or
# phrase of our own choosing, so the sentence reads as the player sees it: the
# captain is Mara Voss, the ship the Wayfarer, the planets Halden (in the Corvo
# system) and Tessaly. A token not listed here stops the extraction.
STORY_TOKENS = {
    "first": "Mara", "last": "Voss", "ship": "Wayfarer",
    "planet": "Halden", "system": "Corvo", "destination": "Halden in the Corvo system",
    "origin": "Tessaly", "stopovers": "Tessaly", "waypoints": "Corvo",
    "payment": "30,000 credits", "fare": "4,000 credits", "npc": "Lantern",
    "date": "November 16", "day": "the 16th", "capacity": "two more bunks",
    "cargo": "fifty tons of food", "commodity": "food", "tons": "fifty tons",
    "bunks": "four", "passengers": "four passengers",
}
# A conversation's lines that steer it rather than say something.
STORY_KEYWORDS = {"scene", "label", "choice", "name", "branch", "action", "apply", "goto",
                  "accept", "decline", "defer", "die", "flee", "launch", "depart", "to"}


def story_nodes(path):
    """The game's data file as a tree: each node its tokens (with whether each
    was quoted) and its children, nested by the lines' indentation."""
    root = (None, [], [])
    stack = [(-1, root)]
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            body = line.lstrip(" \t")
            if not body or body.startswith("#"):
                continue
            indent = len(line) - len(body)
            # A token is quoted ("..." or `...`) or runs to the next space; a
            # "#" between tokens starts a comment.
            tokens, quoted = [], []
            for m in re.finditer(r'"([^"]*)"?|`([^`]*)`?|(#.*)|(\S+)', body):
                double, grave, comment, bare = m.groups()
                if comment is not None:
                    break
                tokens.append(bare if bare is not None else double if double is not None else grave)
                quoted.append(bare is None)
            while stack[-1][0] >= indent:
                stack.pop()
            node = (tokens, quoted, [])
            stack[-1][1][2].append(node)
            stack.append((indent, node))
    return root[2]


def story_text(text):
    def token(m):
        if m.group(1) not in STORY_TOKENS:
            sys.exit("unknown substitution <%s>" % m.group(1))
        return STORY_TOKENS[m.group(1)]
    return squash(re.sub(r"<([a-z][a-z ]*)>", token, text))


def story_blocks(node, out):
    """The prose under a mission's node, in the file's order: its description,
    its dialogs' lines, and its conversations' lines, a choice's options as
    list items."""
    tokens, quoted, children = node
    key = tokens[0] if tokens else ""
    if key in ("description", "dialog"):
        # A dialog's text is its quoted argument or its lines below it; a
        # dialog named by its "phrase" is the game's, not this mission's.
        lines = [tokens[1]] if len(tokens) > 1 and quoted[1] else []
        lines += [c[0][0] for c in children if c[0] and c[1][0]]
        out.extend(t for t in (story_text(l) for l in lines) if t)
        return
    if key == "conversation":
        for line in children:
            if not line[0]:
                continue
            if line[0][0] == "choice" and not line[1][0]:
                for option in line[2]:
                    if option[0] and option[1][0]:
                        text = story_text(option[0][0])
                        if text:
                            out.append("- " + text)
            elif line[1][0] or line[0][0] not in STORY_KEYWORDS:
                text = story_text(line[0][0])
                if text:
                    out.append(text)
        return
    if key in ("log", "name", "clearance"):
        return
    for child in children:
        story_blocks(child, out)


def story_missions(argument):
    """The missions of each data file of FOLDER named in turn (a name is the
    file's name without ".txt", its spaces written as underscores): their
    descriptions, dialogs and conversations in the file's order. A paragraph
    that several missions or branches repeat is kept once (a choice's
    options are all kept: they read as part of their choice)."""
    folder, names = argument[0], argument[1:]
    out, seen = [], set()
    for name in names:
        for node in story_nodes(os.path.join(folder, name.replace("_", " ") + ".txt")):
            if node[0][:1] != ["mission"]:
                continue
            blocks = []
            story_blocks(node, blocks)
            for block in blocks:
                if block.startswith("- ") or block not in seen:
                    seen.add(block)
                    out.append(block)
    return out


# --- a dictionary in dictd's format ---

DICTD_DIGITS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"


def dictd_number(text):
    n = 0
    for c in text:
        n = n * 64 + DICTD_DIGITS.index(c)
    return n


def dictd_entries(argument):
    """Entries whose headword starts with one of the letters FIRST-LAST, in
    the dictionary's order. A block of indented lines alone is verse (a
    quotation, with its attribution) and is left out: it is not prose.
    Among prose lines an indented one starts a paragraph."""
    dict_path, index_path, letters = argument
    dict_path, index_path = package_file(dict_path), package_file(index_path)
    first, last = letters.split("-")
    data = subprocess.run(["zcat", dict_path], check=True, stdout=subprocess.PIPE).stdout
    spans = set()
    with open(index_path, encoding="utf-8") as f:
        for line in f:
            word, start, length = line.rstrip("\n").split("\t")
            # Entries "00..." are the database's own header.
            if not word.startswith("00") and first <= word[:1].upper() <= last:
                spans.add((dictd_number(start), dictd_number(length)))
    out = []
    for start, length in sorted(spans):
        entry = data[start:start + length].decode("utf-8")
        for block in re.split(r"\n\s*\n", entry.strip("\n")):
            lines = [l for l in block.split("\n") if l.strip()]
            if all(l.startswith(" ") for l in lines):
                continue
            # Among prose, an indented line starts a paragraph.
            paragraphs = []
            for line in lines:
                if line.startswith(" ") or not paragraphs:
                    paragraphs.append([])
                paragraphs[-1].append(line)
            for para in paragraphs:
                # Braces mark cross references; a compound broken at its
                # hyphen across lines is one word.
                text = re.sub(r"\{([^{}]*)\}", r"\1", "\n".join(para))
                text = squash(re.sub(r"(?<=[A-Za-z])-\n\s*(?=[A-Za-z])", "-", text))
                if text:
                    out.append(text)
    return out


# --- FreeOrion's encyclopedia: the English stringtable's descriptions ---

def stringtable(path):
    """A FreeOrion stringtable's entries in the file's order: (key, value,
    the heading of the section it is in). A key is a line of its own, its
    value the next line or a span between triple quotes; "#" starts a
    comment line, "## " a section's heading."""
    with open(path, encoding="utf-8-sig") as f:
        lines = f.read().split("\n")
    entries, section, i = [], None, 1  # the first line names the language
    while i < len(lines):
        line = lines[i]
        i += 1
        if line.startswith("## "):
            section = line[3:].strip()
        if not line.strip() or line.startswith("#"):
            continue
        key, value = line.strip(), lines[i] if i < len(lines) else ""
        i += 1
        if value.startswith("\'\'\'"):
            value = value[3:]
            parts = []
            while not (value.endswith("\'\'\'") and (parts or len(value) >= 3)):
                parts.append(value)
                value = lines[i]
                i += 1
            parts.append(value[:-3])
            value = "\n".join(parts)
        entries.append((key, value, section))
    return entries


def pedia_text(value, table, depth=0):
    """An entry's text as the game shows it: "[[KEY]]" is the text of
    another entry, a link "[[type KEY]]" the linked entry's name; tags for
    style and colour are dropped, a picture with its line, and the game's
    placeholders (%1%, %planet%) are set as code."""
    if depth > 8:
        sys.exit("pedia: substitutions nest too deep")

    def entry(m):
        if m.group(1) not in table:
            sys.exit("pedia: no entry %s" % m.group(1))
        return pedia_text(table[m.group(1)], table, depth + 1)

    value = re.sub(r"\[\[(?:[a-z]+ )?([A-Z0-9_]+)\]\]", entry, value)
    value = re.sub(r"(?m)^\s*<img[^>]*>.*?</img>\s*$\n?", "", value)
    value = re.sub(r"</?(?:i|b|u|s|rgba|encyclopedia|url)\b[^>]*>", "", value)
    return re.sub(r"%[A-Za-z0-9_:]+%", lambda m: "`" + m.group(0) + "`", value)


def freeorion_pedia(argument):
    """The first N entries of each section named (the heading of its part
    of the stringtable, spaces written as underscores), in the file's order:
    entries whose key ends in _DESC or _TEXT and whose text has at least 20
    words. Each entry's name, when the table has it (KEY for KEY_DESC,
    KEY_TITLE for KEY_TEXT, or KEY_LABEL), is its heading; each line of its
    text a paragraph, a line marked with a bullet a list item."""
    path, count, sections = argument[0], int(argument[1]), [s.replace("_", " ") for s in argument[2:]]
    entries = stringtable(path)
    table = {key: value for key, value, _ in entries}
    taken = {s: 0 for s in sections}
    out = []
    for key, value, section in entries:
        if section not in taken or taken[section] >= count or not re.search(r"_(DESC|TEXT)$", key):
            continue
        text = pedia_text(value, table)
        if len(text.split()) < 20:
            continue
        taken[section] += 1
        base = key[:-5]
        for name in (base, base + "_TITLE", base + "_LABEL"):
            if name in table:
                title = squash(pedia_text(table[name], table))
                if title:
                    out.append("## " + title)
                break
        for line in text.split("\n"):
            item = re.match(r"\s*[\u2022*-]\s+", line)
            line = squash(line[item.end():] if item else line)
            if line:
                out.append(("- " if item else "") + line)
    missing = [s for s in sections if not taken[s]]
    if missing:
        sys.exit("pedia: no entries in %s" % ", ".join(missing))
    return out


# --- R Markdown vignettes: the Markdown a writer keeps, less knitr's setup ---

FENCE = re.compile(r"^(\s*)(`{3,}|~{3,})\s*(.*?)\s*$")
LIST_ITEM = re.compile(r"^(\s*)([-*+]|\d+[.)])(\s+)(.*)$")
# Block-level HTML a vignette sets around its text (a closing link, an
# embedded video); its tags go, its text stays.
HTML_BLOCK = re.compile(r"^\s*</?(div|p|iframe|span|center|br)\b[^>]*>")


def rmd_inline(text):
    """A paragraph's Markdown with links (and bracketed spans) as their
    text: pictures, footnote marks, HTML tags and comments go; code spans,
    emphasis and math stay as they are."""
    parts = re.split(r"(`+[^`]*?`+)", text)
    for i in range(0, len(parts), 2):
        part = parts[i]
        part = re.sub(r"<!--.*?-->", "", part)
        part = re.sub(r"!\[[^\]]*\]\([^)]*\)", "", part)
        part = re.sub(r"\[\^\w+\]", "", part)
        part = re.sub(r"<(https?://[^>\s]+)>", r"\1", part)
        part = re.sub(r"</?[A-Za-z][A-Za-z0-9]*\b[^<>]*>", "", part)
        parts[i] = part
    text = "".join(parts)
    # A link's text may hold code; its target never is prose.
    text = re.sub(r"(?<!!)\[((?:`[^`]*`|[^\]`])*)\](?:\([^)\s]*(?:\s+\"[^\"]*\")?\)|\[[^\]]*\]|\{[^}]*\})", r"\1", text)
    return squash(text)


def fence_info(info):
    """```{r label, echo = FALSE} is R code; ``` {.sh} is shell."""
    m = re.match(r"^\{\s*\.?([A-Za-z0-9_+-]+)", info)
    return m.group(1) if m else info.split()[0] if info.split() else ""


def fenced(code, info):
    """Code fenced by more backticks than any line of it starts with (a
    vignette may show a fence inside its code)."""
    runs = [len(m.group(1)) for m in re.finditer(r"(?m)^[ \t]*(`{3,})", code)]
    mark = "`" * max([3] + [n + 1 for n in runs])
    return "%s%s\n%s\n%s" % (mark, info, code.strip("\n"), mark)


def rmarkdown_blocks(text):
    lines = text.split("\n")
    if lines and lines[0].strip() == "---":
        end = next(i for i in range(1, len(lines)) if lines[i].strip() in ("---", "..."))
        lines = lines[end + 1:]
    out, para, prefix = [], [], [""]
    container = [0]  # where the text of the open list item or definition starts

    def flush():
        if para:
            words = rmd_inline(" ".join(para))
            if words:
                out.append(prefix[0] + words)
        del para[:]
        prefix[0] = ""

    def start(text, mark, column):
        flush()
        prefix[0] = mark
        container[0] = column
        para.append(text)

    i, blank = 0, True
    while i < len(lines):
        line = lines[i]
        indent = len(line) - len(line.lstrip(" "))
        fence = FENCE.match(line)
        if fence:
            flush()
            mark, code = fence.group(2), []
            i += 1
            while i < len(lines) and not re.match(r"^\s*%s%s*\s*$" % (re.escape(mark[0]) * 3, re.escape(mark[0])), lines[i]):
                code.append(lines[i])
                i += 1
            i += 1
            # knitr's options inside a chunk are no part of its code.
            lead = len(fence.group(1))
            code = [c[lead:] if c[:lead].strip() == "" else c.lstrip() for c in code if not c.lstrip().startswith("#|")]
            out.append(fenced("\n".join(code), fence_info(fence.group(3))))
            blank = True
            continue
        if line.lstrip().startswith("<!--"):
            flush()
            while "-->" not in lines[i]:
                i += 1
            rest = lines[i].split("-->", 1)[1]
            i += 1
            if rest.strip():
                lines.insert(i, rest)
            continue
        if re.match(r"^\s*<style\b", line):
            flush()
            while "</style>" not in lines[i]:
                i += 1
            i += 1
            continue
        i += 1
        if not line.strip():
            flush()
            blank = True
            continue
        if indent < container[0] and blank:
            container[0] = 0
        if blank and indent >= container[0] + 4:
            # An indented code block, its lines up to the first line less indented.
            flush()
            code, cut = [line], container[0] + 4
            while i < len(lines) and (not lines[i].strip() or len(lines[i]) - len(lines[i].lstrip(" ")) >= cut):
                code.append(lines[i])
                i += 1
            out.append(fenced("\n".join(c[cut:] for c in code), ""))
            continue
        blank = False
        body = line.strip()
        heading = re.match(r"^(#{1,6})\s+(.*?)\s*(\{[^}]*\})?\s*#*\s*$", body) if indent < 4 else None
        item = LIST_ITEM.match(line)
        if heading:
            flush()
            container[0] = 0
            out.append(heading.group(1) + " " + rmd_inline(heading.group(2)))
        elif item:
            number = re.match(r"\d+", item.group(2))
            start(item.group(4), (number.group(0) + ". ") if number else "- ", indent + len(item.group(2)) + len(item.group(3)))
        elif re.match(r"^:\s+", body):
            # A definition: the paragraph before it is its term.
            term = rmd_inline(" ".join(para))
            del para[:]
            prefix[0] = ""
            if term:
                out.append("- " + term)
            elif out and not re.match(r"```|#|- |  |\d+\. ", out[-1]):
                out[-1] = "- " + out[-1]
            m = re.match(r"^(\s*:\s+)(.*)$", line)
            start(m.group(2), "  ", len(m.group(1)))
        elif re.match(r"^\[\^\w+\]:\s*", body):
            # A footnote follows the text as a paragraph of its own.
            start(re.sub(r"^\[\^\w+\]:\s*", "", body), "", 4)
        elif re.match(r"^\[[^\]^]+\]:\s*\S+\s*$", body):
            continue
        elif HTML_BLOCK.match(line):
            text = rmd_inline(body)
            if text:
                para.append(text)
        else:
            # A quotation reads as a paragraph of its own.
            if body.startswith(">"):
                body = re.sub(r"^(>\s?)+", "", body)
                if not body:
                    flush()
                    continue
            if not para and container[0] and indent >= container[0]:
                prefix[0] = "  "
            para.append(body)
    flush()
    return out


def rmarkdown(argument):
    """Each R Markdown file in turn, as the Markdown its writer wrote: the
    YAML header, HTML comments and knitr's chunk options left out, a chunk
    fenced as code of its language, inline code and math as they are; a
    link is its text, a list item or a definition's term a list item."""
    out = []
    for path in argument:
        with open(path, encoding="utf-8") as f:
            out.extend(rmarkdown_blocks(f.read().replace("\r\n", "\n")))
    return out


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: extract.py OUTDIR [KIND...]")
    outdir, wanted = sys.argv[1], set(sys.argv[2:])
    os.makedirs(outdir, exist_ok=True)
    parts = [k for k in read_manifest() if not wanted or k["kind"] in wanted]
    install(sorted({p for k in parts for p in k["packages"]}),
            os.path.join(os.path.dirname(os.path.abspath(outdir)), "packages"))
    # A kind may come in several parts, one manifest line each, in order.
    texts = {}
    for k in parts:
        texts.setdefault(k["kind"], []).extend(globals()[k["extraction"]](k["argument"]))
    for kind, paragraphs in texts.items():
        with open(os.path.join(outdir, kind + ".md"), "w", encoding="utf-8") as f:
            f.write("\n\n".join(paragraphs) + "\n")


if __name__ == "__main__":
    main()
