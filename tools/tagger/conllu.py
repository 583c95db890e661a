"""Reading CoNLL-U treebank files into plain sentence records."""

import os

DEFAULT_TREEBANK = "/work/shared/data/ud-english-ewt"
TRAIN_FILE = "en_ewt-ud-train.conllu"
DEV_FILE = "en_ewt-ud-dev.conllu"


class Sentence:
    __slots__ = ("forms", "upos", "heads", "deprels")

    def __init__(self):
        self.forms = []
        self.upos = []
        self.heads = []
        self.deprels = []


def read_conllu(path):
    """Sentences of syntactic words; multiword-token lines and empty nodes are skipped."""
    sentences = []
    current = Sentence()
    with open(path, encoding="utf-8") as handle:
        for line in handle:
            line = line.rstrip("\n")
            if not line:
                if current.forms:
                    sentences.append(current)
                current = Sentence()
                continue
            if line.startswith("#"):
                continue
            cols = line.split("\t")
            if len(cols) != 10 or "-" in cols[0] or "." in cols[0]:
                continue
            current.forms.append(cols[1])
            current.upos.append(cols[3])
            current.heads.append(int(cols[6]) if cols[6] != "_" else 0)
            current.deprels.append(cols[7])
    if current.forms:
        sentences.append(current)
    return sentences


def treebank_path(folder, name):
    return os.path.join(folder, name)
