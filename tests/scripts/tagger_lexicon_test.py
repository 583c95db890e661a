#!/usr/bin/env python3
"""The tagger lexicon's choice among its sources (tools/tagger/lexicon.py)."""
import collections
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "tagger"))
from lexicon import build_lexicon  # noqa: E402


class BrownAuxiliaries(unittest.TestCase):
    def test_a_dictionary_noun_is_no_dialect_auxiliary(self):
        brown = collections.Counter({("kin", "AUX"): 1, ("kin", "NOUN"): 1, ("c'n", "AUX"): 2,
                                     ("hast", "AUX"): 3, ("tis", "AUX"): 1})
        dictionary = {"kin": "NOUN", "hast": "VERB"}
        treebank = collections.Counter({("can", "AUX"): 5, ("can", "NOUN"): 1})
        lexicon = build_lexicon(treebank, brown, dictionary)
        cases = {
            "kin": "NOUN",   # the dictionary's noun, not Brown's tie as an auxiliary
            "c'n": "AUX",    # a spelling the dictionary lacks keeps Brown's reading
            "hast": "AUX",   # the dictionary's verb may be an auxiliary
            "tis": "AUX",
            "can": "AUX",    # the treebank decides first
        }
        for word, tag in cases.items():
            self.assertEqual(lexicon.get(word), tag, word)


if __name__ == "__main__":
    unittest.main()
