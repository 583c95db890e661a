"""Base noun-phrase labels derived from a treebank's dependency trees.

A token belongs to a base noun phrase when it is a nominal head (a noun,
proper noun or pronoun) or when it hangs directly from one as a determiner,
possessive, numeral, adjectival or compound modifier (or as the rest of a
flat multiword name). Case markers such as the possessive 's, and every
other dependent, stay outside.
"""

NOMINAL_HEADS = {"NOUN", "PROPN", "PRON"}
MODIFIER_RELATIONS = {"det", "det:poss", "det:predet", "nmod:poss", "nummod", "amod",
                      "compound", "flat"}


def np_labels(sentence):
    labels = [tag in NOMINAL_HEADS for tag in sentence.upos]
    for i, (head, rel) in enumerate(zip(sentence.heads, sentence.deprels)):
        if head > 0 and rel in MODIFIER_RELATIONS and sentence.upos[head - 1] in NOMINAL_HEADS:
            labels[i] = True
    return labels
