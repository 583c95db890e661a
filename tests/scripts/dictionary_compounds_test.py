#!/usr/bin/env python3
"""Which rare closed words the word list generator reads as compounds of two
words, and which of those it lists with their open spelling
(tools/dictionary/generate.py)."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "dictionary"))
from generate import guessed_flags, open_spelling, rare_compound  # noqa: E402

COMMON = {"abandon", "able", "abort", "uses", "car", "nets", "check", "data", "types", "delay", "age", "miss", "eat",
          "post", "office", "slip", "less", "gentleman", "like", "thank", "you", "container", "ships", "water",
          "proof", "glass", "wrist", "let"}
FUNCTION_WORDS = {"you", "like"}
# WordNet's open and hyphenated compounds.
COMPOUNDS = ({"post office", "container ship"}, {"glass like", "water proof"})
NOUNS = {"car", "net", "nets", "data", "type", "types", "post", "office", "delay", "age", "abortus", "abort", "use",
         "uses", "miss", "container", "ship", "water", "proof", "glass", "wrist", "let", "chance", "red", "chat",
         "table"}
ADJECTIVES = {"able"}
LISTED = {"abortus", "chat"}


class RareCompounds(unittest.TestCase):
    def test_a_join_with_a_function_word_is_a_slip_not_a_compound(self):
        cases = {
            "thankyou": None,
            "gentlemanlike": "gentleman like",  # a suffix word, though "like" is a preposition
            "postoffice": "post office",
            "xyzzy": None,
        }
        for word, expected in cases.items():
            self.assertEqual(rare_compound(word, COMMON, FUNCTION_WORDS), expected, word)

    def test_only_a_true_compound_keeps_its_open_spelling(self):
        cases = {
            # listed by WordNet open, in any inflection of the tail, even
            # after an ending that also derives words
            ("postoffices", "post offices"): "post offices",
            ("containerships", "container ships"): "container ships",
            # a noun and a noun
            ("datatypes", "data types"): "data types",
            ("carnets", "car nets"): "car nets",
            # a derivation: an ending that derives words, whatever WordNet
            # writes hyphenated
            ("slipless", "slip less"): None,
            ("delayage", "delay age"): None,
            ("glasslike", "glass like"): None,
            ("waterproofs", "water proofs"): None,
            ("wristlet", "wrist let"): None,
            ("abandonable", "abandon able"): None,
            ("checkable", "check able"): None,
            # ... after a known word whose last letter doubles ("chat" +
            # "t" + "able", not "chat" + "table")
            ("chattable", "chat table"): None,
            # ... or by the word list's affix rules ("chance" + "-r" + "-ed")
            ("chancered", "chance red"): None,
            # a cut through the word's base: "abortus" + "es"
            ("abortuses", "abort uses"): None,
            # a tail that is no noun
            ("misseat", "miss eat"): None,
        }
        for (word, phrase), expected in cases.items():
            self.assertEqual(open_spelling(word, phrase, COMPOUNDS, NOUNS, ADJECTIVES, LISTED), expected, phrase)


class GuessedPartsOfSpeech(unittest.TestCase):
    def test_a_word_without_wordnet_senses_is_classed_by_its_ending(self):
        known = {"check", "cat", "walk"}
        cases = {
            "checkable": {"J"},
            "taskless": {"J"},
            "frobnitz": {"N"},  # no ending it knows, no known base: a noun
            "bloodlike": {"J"},
            "bismuthous": {"J"},
            "cats": {"N", "9"},
            "walking": {"V", "6"},
        }
        for word, flags in cases.items():
            self.assertEqual(guessed_flags(word, known, set(), set(), set(), set()), flags, word)


if __name__ == "__main__":
    unittest.main()
