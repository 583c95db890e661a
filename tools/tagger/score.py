"""Scores parsel-tag output against the treebank it was made from.

    score.py GOLD.conllu TAGGED.conllu [CHUNKED_WITH_GOLD_TAGS.conllu]

Prints the tagging path's token accuracy (a token left untagged is an error)
and the chunker's token agreement with the dependency-derived labels.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from conllu import read_conllu  # noqa: E402
from np_labels import np_labels  # noqa: E402


def read_misc_flags(path):
    flags = []
    with open(path, encoding="utf-8") as handle:
        for line in handle:
            cols = line.rstrip("\n").split("\t")
            if len(cols) == 10 and cols[0].isdigit():
                flags.append((cols[3], cols[9] == "NP=Yes"))
    return flags


def score(gold_path, tagged_path):
    gold = read_conllu(gold_path)
    tagged = read_misc_flags(tagged_path)
    tags = [t for s in gold for t in s.upos]
    labels = [v for s in gold for v in np_labels(s)]
    if len(tagged) != len(tags):
        raise SystemExit(f"{tagged_path}: {len(tagged)} tokens, expected {len(tags)}")
    tag_right = sum(1 for (ours, _), t in zip(tagged, tags) if ours == t)
    np_right = sum(1 for (_, flag), v in zip(tagged, labels) if flag == v)
    return tag_right / len(tags), np_right / len(tags), len(tags)


def main():
    tag_accuracy, np_ours, n = score(sys.argv[1], sys.argv[2])
    print(f"tagging-path token accuracy: {100 * tag_accuracy:.2f} % of {n} tokens")
    if len(sys.argv) > 3:
        _, np_gold, _ = score(sys.argv[1], sys.argv[3])
        print(f"chunker token agreement, gold tags: {100 * np_gold:.2f} %")
    print(f"chunker token agreement, our tags: {100 * np_ours:.2f} %")


if __name__ == "__main__":
    main()
