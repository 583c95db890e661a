#!/usr/bin/env python3
"""Which rare closed words the word list generator reads as compounds of two
words, and which of those it lists with their open spelling
(tools/dictionary/generate.py)."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "dictionary"))
from generate import (  # noqa: E402
    guessed_flags, open_noun_entries, open_only_compounds, open_spelling, rare_compound)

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


class OpenNouns(unittest.TestCase):
    # Noun synsets as WordNet writes their lemmas.
    SYNSETS = [
        {"healthcare", "health_care"}, {"health_care"},  # a sense of its own, written open
        {"water_hole"},  # no closed spelling at all
        {"web_site", "website"},  # a variant in every sense
        {"mean_time", "mean_solar_time"}, {"meantime", "interim"},  # two words
        {"May_Day"}, {"blue_tit_bird"}, {"x-ray_tube"},  # a name, three words, a hyphen
    ]

    def test_an_open_noun_with_a_sense_of_its_own(self):
        self.assertEqual(open_only_compounds(self.SYNSETS), {"health care", "water hole"})

    def test_only_new_spellings_join_beside_a_common_noun(self):
        flags_of = {
            "healthcare": {"N"}, "healthcares": {"N", "9"},  # a plural listed apart
            "waterhole": {"N", "S"},  # a plural made by the affix
            "lawnmower": {"V"},  # no noun
            "trashcan": {"N", "O"},  # a name
            "Post Office": {"N"}, "postoffice": {"N"},  # spelt open already, in capitals
            "air bags": {"N", "9"}, "airbag": {"N", "S"},  # the open plural already listed
        }
        phrases = {"health care", "water hole", "lawn mower", "trash can", "post office", "air bag", "sun deck"}
        self.assertEqual(open_noun_entries(phrases, flags_of), {
            "health care": {"N"}, "health cares": {"N", "9"},
            "water hole": {"N"}, "water holes": {"N", "9"},
            "air bag": {"N"},
        })


if __name__ == "__main__":
    unittest.main()
