"""The dictionary's annotations: what every flag character of the word list
means. Written out as data/dictionary/annotations.json by generate.py."""

from collections import OrderedDict


def _affix(desc, kind, cross, replacements, target=(), base=None, note=None, rename_ok=False):
    rec = OrderedDict()
    rec["#"] = desc
    if note:
        rec["//"] = note
    if rename_ok:
        rec["rename_ok"] = True
    rec["kind"] = kind
    rec["cross_product"] = cross
    rec["replacements"] = [OrderedDict([("remove", r), ("add", a), ("condition", c)]) for r, a, c in replacements]
    rec["target"] = [
        OrderedDict([("metadata", m)] + ([("if_base", b)] if b is not None else [])) for b, m in target
    ]
    rec["base_metadata"] = base if base is not None else {}
    return rec


def _prop(desc, metadata, propagate=False, note=None, rename_ok=False):
    rec = OrderedDict()
    rec["#"] = desc
    if note:
        rec["//"] = note
    if rename_ok:
        rec["rename_ok"] = True
    if propagate:
        rec["propagate"] = True
    rec["metadata"] = metadata
    return rec


ADJ = {"adjective": {}}
VERB = {"verb": {}}
NOUN = {"noun": {}}

AFFIXES = OrderedDict([
    ("K", _affix("'pro-' prefix", "prefix", True, [("", "pro", ".")], rename_ok=True)),
    ("L", _affix("'-ment' suffix", "suffix", True, [("", "ment", ".")], rename_ok=True)),
    ("E", _affix("'dis-' prefix", "prefix", True, [("", "dis", ".")], rename_ok=True)),
    ("Y", _affix("'-ly' suffix", "suffix", True, [("", "ly", ".")],
                 target=[(None, {"adverb": {"is_manner": True}})], base=ADJ)),
    ("U", _affix("'un-' prefix", "prefix", True, [("", "un", ".")])),
    ("H", _affix("'-(ie)th' suffix", "suffix", False, [("y", "ieth", "y"), ("", "th", "[^y]")])),
    ("^", _affix("'-(i)est' superlative suffix", "suffix", False,
                 [("", "st", "e"), ("y", "iest", "[^aeiou]y"), ("", "est", "[aeiou]y"), ("", "est", "[^ey]")],
                 target=[(ADJ, {"adjective": {"degree": "Superlative"}})],
                 note="only adjectives take the superlative degree")),
    (">", _affix("'-(i)er' comparative suffix; agent suffix. see also 'c' which marks a comparative form",
                 "suffix", True,
                 [("", "r", "e"), ("y", "ier", "[^aeiou]y"), ("", "er", "[aeiou]y"), ("", "er", "[^ey]")],
                 target=[(ADJ, {"adjective": {"degree": "Comparative"}}),
                         (VERB, {"noun": {"//": "the agent noun of a verb: runner, maker"}})],
                 note="adjectives get the comparative degree, verbs an agent noun")),
    ("e", _affix("'de-' prefix", "prefix", True, [("", "de", ".")])),
    ("v", _affix("'-ive' suffix", "suffix", False, [("e", "ive", "e"), ("", "ive", "[^e]")])),
    ("n", _affix("nominalization suffixes: -ion, -ication, -en", "suffix", True,
                 [("e", "ion", "e"), ("y", "ication", "y"), ("", "en", "[^ey]")])),
    ("r", _affix("'re-' prefix", "prefix", True, [("", "re", ".")])),
    ("Z", _affix("'-(i)(e)rs' suffix", "suffix", True,
                 [("", "rs", "e"), ("y", "iers", "[^aeiou]y"), ("", "ers", "[aeiou]y"), ("", "ers", "[^ey]")],
                 target=[(VERB, {"noun": {"is_plural": True}})],
                 note="plural agent nouns", rename_ok=True)),
    ("p", _affix("'-(i)ness' suffix", "suffix", True,
                 [("y", "iness", "[^aeiou]y"), ("", "ness", "[aeiou]y"), ("", "ness", "[^y]")], rename_ok=True)),
    ("g", _affix("-'s possessive suffix; contraction of 'has' and 'is", "suffix", True, [("", "'s", ".")],
                 target=[(None, {"noun": {"is_possessive": True}})], base=NOUN,
                 note="the base word is a noun that can take the possessive")),
    ("W", _affix("'con-' prefix", "prefix", True, [("", "con", ".")], rename_ok=True)),
    ("B", _affix("'-able' suffix", "suffix", True,
                 [("", "able", "[^aeiou]"), ("", "able", "ee"), ("e", "able", "[^aeiou]e")],
                 target=[(VERB, {"adjective": {"degree": "Positive"}})])),
    ("S", _affix("'-(i)(e)s' plural suffix", "suffix", True,
                 [("y", "ies", "[^aeiou]y"), ("", "s", "[aeiou]y"), ("", "es", "[sxzh]"), ("", "s", "[^sxzhy]")],
                 target=[(NOUN, {"noun": {"is_plural": True}}),
                         (VERB, {"verb": {"verb_form": "THIRD_PERSON_SINGULAR"}})])),
    ("d", _affix("'-(e)d' suffix; verb past", "suffix", True,
                 [("", "d", "e"), ("y", "ied", "[^aeiou]y"), ("", "ed", "[^ey]"), ("", "ed", "[aeiou]y")],
                 target=[(None, {"adjective": {"degree": "Positive"}}),
                         (VERB, {"verb": {"verb_form": "PAST"}})])),
    ("G", _affix("'-ing' suffix", "suffix", True, [("e", "ing", "e"), ("", "ing", "[^e]")],
                 target=[(None, {"verb": {"verb_form": "PROGRESSIVE"}, "noun": {}, "adjective": {}})],
                 note="a gerund is no mass noun as such: a meeting, a building, a warning")),
    ("Q", _affix("'-ally' suffix", "suffix", True, [("", "ally", ".")],
                 target=[(None, {"adverb": {}})], rename_ok=True)),
    ("f", _affix("'-ful' suffix", "suffix", True, [("", "ful", ".")])),
    ("i", _affix("'in-' prefix", "prefix", True, [("", "in", ".")])),
    ("X", _affix("'-ions', '-ications', '-ens' suffixes", "suffix", True,
                 [("e", "ions", "e"), ("y", "ications", "y"), ("", "ens", "[^ey]")], rename_ok=True)),
    ("z", _affix("'-ings' suffix", "suffix", True, [("e", "ings", "e"), ("", "ings", "[^e]")],
                 target=[(None, {"noun": {"is_plural": True}})],
                 note="the plural of the gerund's noun: drawings, buildings, meetings", rename_ok=True)),
])

PROPERTIES = OrderedDict([
    ("N", _prop("noun property", {"noun": {}})),
    ("O", _prop("proper noun property", {"noun": {"is_proper": True}}, propagate=True)),
    ("l", _prop("linking verb property", {"verb": {"is_linking": True}})),
    ("V", _prop("verb property", {"verb": {}})),
    ("j", _prop("verb past property", {"verb": {"verb_form": "PAST"}})),
    ("J", _prop("adjective property", {"adjective": {}})),
    ("x", _prop("swear word property", {"swear": True}, propagate=True)),
    ("†", _prop("slang/informal/nonstandard (always) property", {"slang": True},
                note="kept for the word list's readers; no metadata field")),
    ("‡", _prop("slang/informal/nonstandard (some senses only) property", {"slang": True},
                note="kept for the word list's readers; no metadata field")),
    ("C", _prop("conjunction property", {"conjunction": {}})),
    ("I", _prop("pronoun property", {"pronoun": {}})),
    ("0", _prop("singular noun property", {"noun": {"is_singular": True}})),
    ("9", _prop("plural noun property", {"noun": {"is_plural": True}})),
    ("~", _prop("common word property", {"common": True}, propagate=True, rename_ok=True)),
    ("P", _prop("preposition property", {"preposition": True})),
    ("D", _prop("determiner property", {"determiner": {}})),
    ("q", _prop("quantifier property", {"determiner": {"is_quantifier": True}})),
    ("R", _prop("adverb property", {"adverb": {}})),
    ("s", _prop("subject case property", {"pronoun": {"is_subject": True}})),
    ("o", _prop("object case property", {"pronoun": {"is_object": True}})),
    ("1", _prop("first-person property", {"pronoun": {"person": "First"}})),
    ("2", _prop("second-person property", {"pronoun": {"person": "Second"}})),
    ("3", _prop("third-person property", {"pronoun": {"person": "Third"}})),
    ("c", _prop("comparative property", {"adjective": {"degree": "Comparative"}})),
    ("u", _prop("superlative property", {"adjective": {"degree": "Superlative"}})),
    ("*", _prop("singular third-person subject pronoun property",
                {"pronoun": {"is_singular": True, "person": "Third"}})),
    (".", _prop("singular pronoun property", {"pronoun": {"is_singular": True}})),
    (":", _prop("plural pronoun property", {"pronoun": {"is_plural": True}})),
    ("A", _prop("auxiliary verb property", {"verb": {"is_auxiliary": True}})),
    ("<", _prop("American property", {"dialects": "AMERICAN"}, propagate=True, rename_ok=True)),
    ("!", _prop("GB property", {"dialects": "BRITISH"}, propagate=True, rename_ok=True)),
    ("@", _prop("CA property", {"dialects": "CANADIAN"}, propagate=True)),
    ("_", _prop("AU property", {"dialects": "AUSTRALIAN"}, propagate=True)),
    ("₹", _prop("IN property", {"dialects": "INDIAN"}, propagate=True)),
    ("F", _prop("reflexive property", {"pronoun": {"is_reflexive": True}})),
    ("M", _prop("demonstrative determiner property", {"determiner": {"is_demonstrative": True}})),
    ("5", _prop("possessive determiner property", {"determiner": {"is_possessive": True}})),
    ("a", _prop("personal pronoun property", {"pronoun": {"is_personal": True}},
                note="personal as in grammatical person, not as in human")),
    ("m", _prop("mass noun (only) property", {"noun": {"is_mass": True}})),
    ("w", _prop("mass + countable noun property", {"noun": {"is_countable": True, "is_mass": True}})),
    ("b", _prop("verb lemma form property", {"verb": {"verb_form": "LEMMA"}})),
    ("t", _prop("verb preterite / simple past form property", {"verb": {"verb_form": "PRETERITE"}})),
    ("T", _prop("verb past participle form property", {"verb": {"verb_form": "PAST_PARTICIPLE"}})),
    ("6", _prop("verb progressive form property", {"verb": {"verb_form": "PROGRESSIVE"}})),
    ("h", _prop("verb third person singular present form property",
                {"verb": {"verb_form": "THIRD_PERSON_SINGULAR"}})),
    ("y", _prop("adverb of manner property", {"adverb": {"is_manner": True}})),
    ("8", _prop("adverb of frequency property", {"adverb": {"is_frequency": True}})),
    ("%", _prop("adverb of degree property", {"adverb": {"is_degree": True}})),
    ("♂", _prop("masculine property", {"//": "grammatical gender is not recorded in the metadata"})),
    ("♀", _prop("feminine property", {"//": "grammatical gender is not recorded in the metadata"})),
    ("ª", _prop("animate property", {"//": "animacy is not recorded in the metadata"})),
    ("(", _prop("prefix property", {"affix": {"is_prefix": True}})),
    ("/", _prop("phrasal verb property", {"verb": {"is_phrasal": True}},
                note="a verb written with its particle, as in 'give up'")),
    ("☁", _prop("abstract noun property", {"noun": {"is_abstract": True}})),
    ("4", _prop("abbreviation property", {"abbreviation": True})),
    ("ℓ", _prop("also a common word written small property", {"also_lowercase": True}, propagate=True,
                note="a name whose letters running text also writes small as a word: leeward, thanksgiving")),
])


def annotations():
    return OrderedDict([("affixes", AFFIXES), ("properties", PROPERTIES)])
