#!/usr/bin/python3
"""Builds the grammar engine's curated dictionary from public word data.

Writes into the output folder (default: data/dictionary):
  words.dict             the word list: a count line, then word/flags lines
  annotations.json       what each flag means (from annotations.py)
  irregular_nouns.json   irregular plurals (from irregular.py)
  irregular_verbs.json   irregular verb forms (from irregular.py)

Sources, all read locally (none is copied into the output whole):
  - the Hunspell dictionaries en-US (npm dictionary-en, a project
    dependency), en-GB, en-CA and en-AU (npm dictionary-en-gb/-ca/-au,
    installed by this tool at the pinned versions into .cache/): the stems
    with their affix flags, translated into ours; which of the four lists a
    stem gives its dialects (Indian English follows British);
  - Debian wordnet-base: parts of speech of the stems, and the exception
    lists for irregular forms;
  - Debian scowl: the common-word level and the abbreviation lists;
  - core.py: closed word classes, contractions, mass nouns, condensed tokens
    and swear words, written by hand.

Deterministic: every collection is sorted before it is written, so two runs
give byte-identical files.
"""

import argparse
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)

import annotations  # noqa: E402
import core  # noqa: E402
import irregular  # noqa: E402

NPM_PINNED = {"dictionary-en-gb": "3.0.0", "dictionary-en-ca": "3.0.0", "dictionary-en-au": "3.0.0"}
DICTIONARY_EN_VERSION = "4.0.0"
CACHE = os.path.join(ROOT, ".cache", "dictionary-npm")
SCOWL = "/usr/share/dict/scowl"
WORDNET = "/usr/share/wordnet"

# Hunspell affix flags of the SCOWL-made dictionaries and ours.
HUNSPELL_FLAGS = {
    "A": "r", "I": "i", "U": "U", "C": "e", "E": "E", "F": "W", "K": "K", "V": "v", "N": "n",
    "X": "X", "H": "H", "Y": "Y", "G": "G", "J": "z", "D": "d", "T": "^", "R": ">", "Z": "Z",
    "S": "S", "P": "p", "M": "g", "B": "B", "L": "L",
}
DIALECT_FLAG = {"us": "<", "gb": "!", "ca": "@", "au": "_"}
INDIAN_FLAG = "₹"
COMMON_LEVEL = 35

# Function words whose WordNet senses (the noun "in", the noun "at") would
# only mislead the tagger.
PURE_FUNCTION_WORDS = {
    "of", "to", "at", "by", "from", "into", "onto", "upon", "with", "within", "without", "among",
    "amongst", "amid", "amidst", "between", "toward", "towards", "via", "per", "than", "and", "or",
    "nor", "if", "unless", "whether", "although", "though", "because", "whereas", "whilst", "lest",
    "as", "for", "in", "on", "so", "yet", "but", "since", "until", "till", "despite", "during",
    "versus", "beside", "besides", "beneath", "throughout", "toward", "onto", "across", "about",
}


def npm_package_dir(name, version):
    target = os.path.join(CACHE, "node_modules", name)
    pkg = os.path.join(target, "package.json")
    if os.path.exists(pkg):
        with open(pkg, encoding="utf-8") as f:
            if json.load(f).get("version") == version:
                return target
    os.makedirs(CACHE, exist_ok=True)
    manifest = os.path.join(CACHE, "package.json")
    if not os.path.exists(manifest):
        with open(manifest, "w", encoding="utf-8") as f:
            f.write('{"private": true}\n')
    subprocess.run(
        ["npm", "install", "--no-save", "--ignore-scripts", "--no-audit", "--no-fund",
         "%s@%s" % (name, version)],
        cwd=CACHE, check=True, stdout=subprocess.DEVNULL)
    return target


def read_hunspell_dic(path):
    stems = {}
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for line in lines[1:]:
        line = line.strip()
        if not line:
            continue
        word, _, flags = line.partition("/")
        stems.setdefault(word, set()).update(flags)
    return stems


def read_scowl(pattern_names, max_level):
    words = set()
    for name in sorted(os.listdir(SCOWL)):
        base, _, level = name.rpartition(".")
        if base not in pattern_names or not level.isdigit() or int(level) > max_level:
            continue
        with open(os.path.join(SCOWL, name), encoding="utf-8", errors="replace") as f:
            for line in f:
                w = line.strip()
                if w:
                    words.add(w)
    return words


def read_wordnet_index(pos):
    lemmas = set()
    with open(os.path.join(WORDNET, "index." + pos), encoding="utf-8", errors="replace") as f:
        for line in f:
            if line.startswith(" "):
                continue
            lemma = line.split(" ", 1)[0]
            if "_" not in lemma:
                lemmas.add(lemma)
    return lemmas


PARTICLES = {"up", "down", "out", "off", "in", "on", "over", "away", "back", "through", "about", "around"}


def read_phrasal_verbs():
    phrases = set()
    with open(os.path.join(WORDNET, "index.verb"), encoding="utf-8", errors="replace") as f:
        for line in f:
            if line.startswith(" "):
                continue
            parts = line.split(" ", 1)[0].split("_")
            if len(parts) == 2 and parts[1] in PARTICLES and parts[0].isalpha():
                phrases.add(" ".join(parts))
    return phrases


def read_wordnet_exceptions(pos):
    pairs = []
    with open(os.path.join(WORDNET, pos + ".exc"), encoding="utf-8", errors="replace") as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 2 and "_" not in parts[0]:
                pairs.append((parts[0], parts[1]))
    return sorted(pairs)


def order_flags(flags):
    """Properties first, then affixes, each in a fixed order, so the output
    never depends on set iteration."""
    props = list(annotations.PROPERTIES.keys())
    affixes = list(annotations.AFFIXES.keys())
    rank = {c: i for i, c in enumerate(props + affixes)}
    return "".join(sorted(set(flags), key=lambda c: rank[c]))


def build_entries():
    dictionary_en = os.path.join(ROOT, "node_modules", "dictionary-en")
    with open(os.path.join(dictionary_en, "package.json"), encoding="utf-8") as f:
        version = json.load(f).get("version")
    if version != DICTIONARY_EN_VERSION:
        sys.exit("dictionary-en %s is installed; the generator expects %s" % (version, DICTIONARY_EN_VERSION))
    dics = {"us": read_hunspell_dic(os.path.join(dictionary_en, "index.dic"))}
    for code in ("gb", "ca", "au"):
        name = "dictionary-en-" + code
        dics[code] = read_hunspell_dic(os.path.join(npm_package_dir(name, NPM_PINNED[name]), "index.dic"))

    nouns, verbs = read_wordnet_index("noun"), read_wordnet_index("verb")
    phrasal_verbs = read_phrasal_verbs()
    adjectives, adverbs = read_wordnet_index("adj"), read_wordnet_index("adv")
    common = read_scowl({"english-words", "american-words", "british-words", "canadian-words",
                         "australian-words", "english-contractions"}, COMMON_LEVEL)
    abbreviations = read_scowl({"english-abbreviations", "american-abbreviations", "british-abbreviations",
                                "canadian-abbreviations", "australian-abbreviations"}, 70)

    all_stems = sorted(set().union(*[set(d) for d in dics.values()]))
    known_forms = set(all_stems)

    core_flags = {}
    for word, flags in core.core_entries():
        core_flags[word] = core_flags.get(word, "") + flags
    closed = {w for w, _ in core.PRONOUNS + core.DETERMINERS + core.CONTRACTIONS}

    general = {}
    for stem in all_stems:
        flags = set()
        in_dialects = [code for code in ("us", "gb", "ca", "au") if stem in dics[code]]
        if len(in_dialects) < 4:
            flags.update(DIALECT_FLAG[c] for c in in_dialects)
            if "gb" in in_dialects:
                flags.add(INDIAN_FLAG)
        hunspell = set()
        for code in in_dialects:
            hunspell |= dics[code][stem]
        affix_flags = {HUNSPELL_FLAGS[c] for c in hunspell if c in HUNSPELL_FLAGS}
        lower = stem.lower()
        if stem in closed:
            affix_flags = set()
        flags |= affix_flags
        if stem[:1].isupper() and stem != "I":
            flags.add("O")
        elif stem not in closed and stem not in PURE_FUNCTION_WORDS:
            if lower in nouns:
                flags.add("N")
            if lower in verbs:
                flags.update("Vb")
            if lower in adjectives:
                flags.add("J")
            if lower in adverbs:
                flags.add("R")
            if not flags & set("NVJR"):
                # No WordNet sense: the inflections the stem takes tell.
                if affix_flags & set("dG"):
                    flags.update("Vb")
                elif affix_flags & set("S"):
                    flags.add("N")
                elif affix_flags & set("Y^>"):
                    flags.add("J")
        if stem in common:
            flags.add("~")
        if stem in abbreviations:
            flags.add("4")
        general[stem] = flags

    # Irregular forms that the stems' affixes do not produce.
    for form, lemma in read_wordnet_exceptions("noun"):
        if form in known_forms and lemma in general:
            general[form] = general.get(form, set()) | set("N9")
    for form, lemma in read_wordnet_exceptions("verb"):
        if form in known_forms and lemma in general:
            extra = {"V"}
            if form.endswith("ing"):
                extra.add("6")
            elif form.endswith("s"):
                extra.add("h")
            else:
                extra.add("j")
            general[form] = general.get(form, set()) | extra
    # A verb in -o makes its third person with -es ("go", "goes"; "veto",
    # "vetoes"); the word lists hold that form as a stem of its own, which
    # WordNet knows only as a plural noun if at all.
    for form in sorted(general):
        if form.endswith("oes") and "V" in general.get(form[:-2], set()):
            general[form] = general[form] | {"V", "h"}
    for form, lemma in read_wordnet_exceptions("adj"):
        if form in known_forms and lemma in general:
            general[form] = general.get(form, set()) | ({"J", "u"} if form.endswith("st") else {"J", "c"})
    nouns_table, verbs_table = irregular.NOUNS, irregular.VERBS
    for singular, plural in nouns_table:
        if plural != singular:
            general.setdefault(plural, set()).update("N9")
    for lemma, preterite, participle in verbs_table:
        general.setdefault(lemma, set()).update("Vb")
        general.setdefault(preterite, set()).update("Vt")
        general.setdefault(participle, set()).update("VT")

    # The core's flags join the generated ones; closed-class words keep only
    # the core's.
    sections = {"core": [], "general": [], "condensed": [], "swear": []}
    for word, flags in core.core_entries():
        pass
    for word in sorted(core_flags):
        flags = set(core_flags[word])
        if word in general and word not in closed:
            flags |= general.pop(word)
        else:
            general.pop(word, None)
        sections["core"].append((word, flags))
    for word, flags in core.condensed_entries():
        general.pop(word, None)
        sections["condensed"].append((word, set(flags)))
    for word, flags in core.swear_entries():
        sections["swear"].append((word, set(flags) | general.pop(word, set())))

    # The word map keeps one spelling per word identity, and case is part of
    # no identity: "He" (helium) would take over "he", "Bill" would make
    # "bill" a proper noun. Of a word listed in several letter cases one
    # spelling stays: the lower-case one when it is a core word or common
    # ("bill"), else the capitalised one ("John" rather than "john").
    core_lower = {w.lower() for name in ("core", "condensed", "swear") for w, _ in sections[name]}
    for word in [w for w in general if w.lower() in core_lower]:
        del general[word]
    capitalised = sorted(w for w in general if w != w.lower())
    for word in capitalised:
        lower = word.lower()
        if lower in general:
            if lower in common:
                del general[word]
            else:
                general.pop(lower)
    # Several capitalised spellings of one word ("AM", "Am"): keep the last.
    by_lower = {}
    for word in sorted(general):
        by_lower.setdefault(word.lower(), []).append(word)
    for spellings in by_lower.values():
        for word in spellings[:-1]:
            del general[word]

    # Phrasal verbs from WordNet: a verb and one particle.
    for phrase in sorted(phrasal_verbs):
        verb, particle = phrase.split(" ")
        if verb in general and phrase not in general:
            general[phrase] = {"V", "/"}
    sections["general"] = sorted(general.items())
    return sections


def check_flags(sections):
    defined = set(annotations.AFFIXES) | set(annotations.PROPERTIES)
    for entries in sections.values():
        for word, flags in entries:
            unknown = set(flags) - defined
            if unknown:
                sys.exit("flag(s) %s of %r are not defined in the annotations" % ("".join(sorted(unknown)), word))
            if "/" in word or "#" in word:
                sys.exit("the word %r cannot be written in the word list" % word)


def write_word_list(sections, path):
    lines = []
    titles = [
        ("core", "Closed word classes, auxiliaries and contractions, mass nouns (written by hand)."),
        ("general", "General English words with dialect spellings, from the Hunspell en-US, en-GB, en-CA\n"
                    "# and en-AU dictionaries, parts of speech from WordNet, common words from SCOWL."),
        ("condensed", "Abbreviations and joined tokens as the lexer condenses them."),
        ("swear", "Swear words (our own list)."),
    ]
    count = sum(len(v) for v in sections.values())
    for name, title in titles:
        lines.append("")
        lines.append("# " + title)
        for word, flags in sections[name]:
            f = order_flags(flags)
            lines.append(word + ("/" + f if f else ""))
    hint = (count + 99) // 100 * 100
    header = [str(hint), "",
              "# The curated English word list of the grammar engine. Generated by",
              "# tools/dictionary/generate.py; do not edit by hand. Each line is a word,",
              "# then \"/\" and its flags; annotations.json says what every flag means."]
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(header + lines) + "\n")
    return count


def write_json(value, path):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(json.dumps(value, ensure_ascii=False, indent="\t") + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--out", default=os.path.join(ROOT, "data", "dictionary"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    sections = build_entries()
    check_flags(sections)
    count = write_word_list(sections, os.path.join(args.out, "words.dict"))
    write_json(annotations.annotations(), os.path.join(args.out, "annotations.json"))
    irregular.write_tables(args.out, write_json)
    print("dictionary: %d entries written to %s" % (count, args.out))


if __name__ == "__main__":
    main()
