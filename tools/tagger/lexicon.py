"""The tagger's lexicon: lower-cased word -> its most frequent tag.

Treebank counts decide for every word the treebank has; words it lacks take
the Brown corpus's most frequent tag, then the tag the curated dictionary's
metadata makes most likely, then WordNet's part of speech with the most
senses, then PROPN for the spell-checker lists' common proper names, and the
whole numbers up to 2100 are NUM. Ties go to the tag that comes first in the
universal order, so the result is deterministic.
"""

import collections

UPOS_NAMES = ["ADJ", "ADP", "ADV", "AUX", "CCONJ", "DET", "INTJ", "NOUN", "NUM",
              "PART", "PRON", "PROPN", "PUNCT", "SCONJ", "SYM", "VERB"]
UPOS_INDEX = {name: i for i, name in enumerate(UPOS_NAMES)}


def treebank_counts(sentences):
    counts = collections.Counter()
    for s in sentences:
        for form, tag in zip(s.forms, s.upos):
            if tag in UPOS_INDEX:
                counts[(form.lower(), tag)] += 1
    return counts


def most_frequent(counts):
    best = {}
    for (word, tag), n in counts.items():
        key = (n, -UPOS_INDEX[tag])
        if word not in best or key > best[word][0]:
            best[word] = (key, tag)
    return {word: tag for word, (key, tag) in best.items()}


def build_lexicon(treebank, brown=None, dictionary_words=None, brown_min_count=1):
    """Dictionary {word: tag}; each source only fills words the earlier ones lack."""
    mapping = dict(most_frequent(treebank))
    if brown:
        totals = collections.Counter()
        for (word, tag), n in brown.items():
            totals[word] += n
        dictionary_tags = {w.lower(): t for w, t in (dictionary_words or {}).items()}
        for word, tag in most_frequent(brown).items():
            if word not in mapping and totals[word] >= brown_min_count:
                if not brown_auxiliary_fits(word, tag, dictionary_tags):
                    continue
                mapping[word] = tag
    if dictionary_words:
        widen(mapping, {w.lower(): t for w, t in sorted(dictionary_words.items())})
    widen(mapping, read_wordnet_words())
    widen(mapping, read_proper_names())
    widen(mapping, {str(n): "NUM" for n in range(2101)})
    return mapping


def brown_auxiliary_fits(word, tag, dictionary_tags):
    """Whether Brown's tag may stand for a word the treebank lacks.

    Brown reads a dialect spelling as the auxiliary it stands for ("kin" for
    "can", one count against one as a noun); a word the dictionary knows only
    as a noun or a name ("kin", "wold") is no auxiliary in today's prose, and
    takes the dictionary's reading. A spelling the dictionary lacks ("c'n")
    or knows as a verb ("hast") keeps Brown's.
    """
    if tag != "AUX":
        return True
    return dictionary_tags.get(word) in (None, "AUX", "VERB")


def read_dictionary_words(path):
    """Lines of `word<TAB>TAG` as written by `parsel-tag --dictionary-words`."""
    words = {}
    with open(path, encoding="utf-8") as handle:
        for line in handle:
            word, tab, tag = line.rstrip("\n").partition("\t")
            if tab and word and tag in UPOS_INDEX:
                words.setdefault(word.lower(), tag)
    return words


WORDNET_FOLDER = "/usr/share/wordnet"
SCOWL_FOLDER = "/usr/share/dict/scowl"
_WORDNET_FILES = (("noun", "NOUN"), ("verb", "VERB"), ("adj", "ADJ"), ("adv", "ADV"))


def read_wordnet_words(folder=WORDNET_FOLDER):
    """Single WordNet lemmas with the part of speech that has the most senses."""
    senses = collections.Counter()
    for name, tag in _WORDNET_FILES:
        path = f"{folder}/index.{name}"
        try:
            handle = open(path, encoding="utf-8", errors="replace")
        except OSError:
            return {}
        with handle:
            for line in handle:
                if line.startswith(" "):
                    continue
                cols = line.split()
                if len(cols) > 2 and "_" not in cols[0]:
                    senses[(cols[0], tag)] += int(cols[2])
    return most_frequent(senses)


def read_proper_names(folder=SCOWL_FOLDER, levels=(35, 40, 50, 60, 70)):
    """Spell-checker lists of proper names (the common levels only)."""
    names = {}
    for level in levels:
        try:
            handle = open(f"{folder}/english-proper-names.{level}", encoding="utf-8", errors="replace")
        except OSError:
            continue
        with handle:
            for line in handle:
                word = line.strip()
                if word and "'" not in word:
                    names.setdefault(word.lower(), "PROPN")
    return names


def widen(mapping, words):
    """Adds the words the mapping lacks; returns the count added."""
    added = 0
    for word, tag in sorted(words.items()):
        if word not in mapping and tag in UPOS_INDEX:
            mapping[word] = tag
            added += 1
    return added
