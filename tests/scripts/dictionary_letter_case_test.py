#!/usr/bin/env python3
"""How the word list generator reads a word's letter case in running text,
and which names it marks as also written small as words
(tools/dictionary/running_text.py)."""
import collections
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "dictionary"))
from running_text import also_written_small, count_brown_lines, count_treebank_lines  # noqa: E402


def counted(reader, lines):
    small, capitalised = collections.Counter(), collections.Counter()
    reader(lines, small, capitalised)
    return dict(small), dict(capitalised)


def conllu(*sentences):
    lines = []
    for words in sentences:
        lines.append("# text = " + " ".join(w for w, _ in words))
        for i, (word, upos) in enumerate(words, 1):
            lines.append("\t".join([str(i), word, "_", upos, "_", "_", "_", "_", "_", "_"]))
        lines.append("")
    return lines


class LetterCaseInRunningText(unittest.TestCase):
    def test_brown_leaves_out_sentence_starts_and_headlines(self):
        lines = [
            "\t``/`` Leeward/nn the/at ship/nn sailed/vbd to/in leeward/nn ./.",
            "\tWe/ppss met/vbd John/np in/in Japan/np ./.",
            "\tJapan/np-hl Wins/vbz-hl",
        ]
        self.assertEqual(counted(count_brown_lines, lines),
                         ({"the": 1, "ship": 1, "sailed": 1, "to": 1, "leeward": 1, "met": 1, "in": 1},
                          {"john": 1, "japan": 1}))

    def test_treebank_leaves_out_sentence_starts_inside_a_sentence(self):
        lines = conllu([('"', "PUNCT"), ("Thanksgiving", "PROPN"), ("came", "VERB"), (".", "PUNCT"),
                        ("Oxford", "PROPN"), ("won", "VERB")],
                       [("we", "PRON"), ("gave", "VERB"), ("thanksgiving", "NOUN"), ("in", "ADP"),
                        ("Oxford", "PROPN")])
        self.assertEqual(counted(count_treebank_lines, lines),
                         ({"came": 1, "won": 1, "gave": 1, "thanksgiving": 1, "in": 1}, {"oxford": 1}))


class AlsoWrittenSmall(unittest.TestCase):
    def test_names_marked_by_running_text_and_where_it_is_silent_by_wordnet(self):
        small = collections.Counter({"john": 2, "thanksgiving": 1, "bobby": 2, "paris": 2})
        capitalised = collections.Counter({"john": 337, "japan": 48, "thanksgiving": 10, "bobby": 21, "paris": 84,
                                           "reverend": 15})
        cases = collections.defaultdict(lambda: [0, 0], {"japan": [3, 2], "leeward": [4, 0], "cyclops": [1, 1],
                                                        "basque": [0, 2], "reverend": [2, 1]})
        stems = {"john", "japan", "thanksgiving", "bobby", "leeward", "cyclops", "basque", "reverend", "zorp"}
        names = ["John", "Japan", "Thanksgiving", "Bobby", "Leeward", "Cyclops", "Basque", "Reverend", "Paris",
                 "Zorp", "NASA", "leeward"]
        self.assertEqual(also_written_small(names, stems, small, capitalised, cases),
                         {"Thanksgiving", "Leeward", "Cyclops"})


if __name__ == "__main__":
    unittest.main()
