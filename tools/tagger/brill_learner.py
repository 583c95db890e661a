"""Transformation-based learning of the tagger's patches.

Each patch changes tag X to tag Y where a criterion holds. The criteria are
the six kinds the engine knows (less NounPhraseAt, which never holds while
tagging), evaluated exactly as the engine evaluates them:
  - positions outside the sentence make a criterion false;
  - WordIs compares ASCII-folded texts over the shorter one's length, so
    "in" holds at "I" and at "Inside";
  - AnyWordIsTaggedWith with a positive reach includes the word itself;
  - a patch runs left to right in place, so a change is seen by the
    criteria at later positions of the same patch.
Candidates are counted fast with exact word equality, then the best few
are rescored with the engine's semantics, and the winner is applied the way
the engine applies it. The result is therefore the engine's own behaviour.
"""

import numpy as np

from lexicon import UPOS_NAMES, UPOS_INDEX

NONE = 16          # no tag
NOT_A_TAG = 17     # a gold tag outside the sixteen (X): never right
TAG_COUNT = 16


def ascii_fold(text):
    return "".join(chr(ord(c) + 32) if "A" <= c <= "Z" else c for c in text)


def word_agrees(text, word):
    k = min(len(text), len(word))
    return text[:k] == word[:k]


class Corpus:
    """Flat token arrays over all sentences, with sentence-relative positions."""

    def __init__(self, sentences, lexicon):
        forms = [f for s in sentences for f in s.forms]
        self.n = len(forms)
        self.folded = [ascii_fold(f) for f in forms]
        self.pos = np.concatenate([np.arange(len(s.forms)) for s in sentences]).astype(np.int64)
        self.slen = np.concatenate([np.full(len(s.forms), len(s.forms)) for s in sentences]).astype(np.int64)
        self.gold = np.array([UPOS_INDEX.get(t, NOT_A_TAG) for s in sentences for t in s.upos], dtype=np.int64)
        self.cur = np.array([UPOS_INDEX[lexicon[f.lower()]] if f.lower() in lexicon else NONE
                             for f in forms], dtype=np.int64)
        self.index = np.arange(self.n, dtype=np.int64)
        distinct = sorted(set(self.folded))
        lookup = {t: i for i, t in enumerate(distinct)}
        self.distinct = distinct
        self.text_id = np.array([lookup[f] for f in self.folded], dtype=np.int64)
        self._agree_cache = {}

    def valid(self, r):
        p = self.pos + r
        return (p >= 0) & (p < self.slen)

    def shifted(self, arr, r, fill):
        ok = self.valid(r)
        idx = np.clip(self.index + r, 0, self.n - 1)
        return np.where(ok, arr[idx], fill)

    def agrees(self, word):
        """Boolean per token: the engine's WordIs comparison of its text with `word`."""
        hit = self._agree_cache.get(word)
        if hit is None:
            per_text = np.array([word_agrees(t, word) for t in self.distinct], dtype=bool)
            hit = per_text[self.text_id]
            self._agree_cache[word] = hit
        return hit

    def accuracy(self):
        return float(np.mean(self.cur == self.gold))


# Criteria: each has `mask` (vectorised over the current tags), `holds`
# (one position, reading live tags) and `reads_earlier` (whether a change at
# an earlier position of the same patch can alter it).

class WordIsTaggedWith:
    def __init__(self, relative, tag):
        self.relative, self.tag = relative, tag

    def json(self):
        return {"WordIsTaggedWith": {"relative": self.relative, "is_tagged": UPOS_NAMES[self.tag]}}

    def mask(self, c):
        return c.valid(self.relative) & (c.shifted(c.cur, self.relative, NONE) == self.tag)

    def holds(self, c, cur, i):
        p = c.pos_l[i] + self.relative
        return 0 <= p < c.slen_l[i] and cur[i + self.relative] == self.tag

    reads_earlier = property(lambda self: self.relative < 0)


class AnyWordIsTaggedWith:
    def __init__(self, max_relative, tag):
        self.max_relative, self.tag = max_relative, tag

    def json(self):
        return {"AnyWordIsTaggedWith": {"max_relative": self.max_relative, "is_tagged": UPOS_NAMES[self.tag]}}

    def mask(self, c):
        m = self.max_relative
        out = np.zeros(c.n, dtype=bool)
        if m > 0:
            for k in range(m):
                out |= c.valid(k) & (c.shifted(c.cur, k, NONE) == self.tag)
        elif m < 0:
            for k in range(m, 0):
                out |= c.shifted(c.cur, k, NONE) == self.tag
            out &= (c.pos + m) >= 0
        return out

    def holds(self, c, cur, i):
        m = self.max_relative
        p0 = c.pos_l[i]
        if m > 0:
            return any(p0 + k < c.slen_l[i] and cur[i + k] == self.tag for k in range(m))
        if m < 0:
            return p0 + m >= 0 and any(cur[i + k] == self.tag for k in range(m, 0))
        return False

    reads_earlier = property(lambda self: self.max_relative < 0)


class SandwichTaggedWith:
    def __init__(self, prev, post):
        self.prev, self.post = prev, post

    def json(self):
        return {"SandwichTaggedWith": {"prev_word_tagged": UPOS_NAMES[self.prev],
                                       "post_word_tagged": UPOS_NAMES[self.post]}}

    def mask(self, c):
        return (c.valid(-1) & c.valid(1) & (c.shifted(c.cur, -1, NONE) == self.prev)
                & (c.shifted(c.cur, 1, NONE) == self.post))

    def holds(self, c, cur, i):
        p = c.pos_l[i]
        return p >= 1 and p + 1 < c.slen_l[i] and cur[i - 1] == self.prev and cur[i + 1] == self.post

    reads_earlier = True


class WordIs:
    def __init__(self, relative, word):
        self.relative, self.word = relative, word

    def json(self):
        return {"WordIs": {"relative": self.relative, "word": self.word}}

    def mask(self, c):
        return c.valid(self.relative) & c.shifted(c.agrees(self.word), self.relative, False)

    def holds(self, c, cur, i):
        p = c.pos_l[i] + self.relative
        return 0 <= p < c.slen_l[i] and word_agrees(c.folded[i + self.relative], self.word)

    reads_earlier = False


class Combined:
    def __init__(self, a, b):
        self.a, self.b = a, b

    def json(self):
        return {"Combined": {"a": self.a.json(), "b": self.b.json()}}

    def mask(self, c):
        return self.a.mask(c) & self.b.mask(c)

    def holds(self, c, cur, i):
        return self.a.holds(c, cur, i) and self.b.holds(c, cur, i)

    reads_earlier = property(lambda self: self.a.reads_earlier or self.b.reads_earlier)


def apply_patch(c, from_tag, to_tag, criteria):
    """Runs one patch over every sentence exactly as the engine does; returns the changed count."""
    hits = np.nonzero((c.cur == from_tag) & criteria.mask(c))[0]
    if len(hits) == 0:
        return 0
    if not criteria.reads_earlier:
        c.cur[hits] = to_tag
        return len(hits)
    # A change can enable later positions of its own sentence: replay each
    # sentence that has a hit from its first hit on, with live tags.
    cur = c.cur.tolist()
    changed = 0
    done_until = -1
    for h in hits.tolist():
        if h < done_until:
            continue
        end = h - c.pos_l[h] + c.slen_l[h]
        for i in range(h, end):
            if cur[i] == from_tag and criteria.holds(c, cur, i):
                cur[i] = to_tag
                changed += 1
        done_until = end
    c.cur = np.array(cur, dtype=np.int64)
    return changed


class Template:
    """A family of criteria whose instance at each position is one integer code."""

    def __init__(self, name, codes, build):
        self.name, self.codes, self.build = name, codes, build


def learn_patches(c, candidate_words, max_patches=250, min_gain=2, rescore=40, log=None):
    c.pos_l = c.pos.tolist()
    c.slen_l = c.slen.tolist()
    words = list(candidate_words)
    word_code = {w: i for i, w in enumerate(words)}
    wid = np.array([word_code.get(f, -1) for f in c.folded], dtype=np.int64)
    nw = len(words)
    T = TAG_COUNT

    def tag_at(r):
        t = c.shifted(c.cur, r, NONE)
        return np.where(t < T, t, -1)

    def wid_at(r):
        return c.shifted(wid, r, -1)

    def pair(a, b, nb):
        return np.where((a >= 0) & (b >= 0), a * nb + b, -1)

    static_words = {r: wid_at(r) for r in (-2, -1, 0, 1, 2)}

    def templates():
        tags = {r: tag_at(r) for r in (-3, -2, -1, 1, 2, 3)}
        out = []
        for r in (-3, -2, -1, 1, 2, 3):
            out.append(Template(f"tag{r}", tags[r], lambda code, r=r: WordIsTaggedWith(r, int(code))))
        out.append(Template("sandwich", pair(tags[-1], tags[1], T),
                            lambda code: SandwichTaggedWith(int(code // T), int(code % T))))
        for r in (-2, -1, 0, 1, 2):
            out.append(Template(f"word{r}", static_words[r], lambda code, r=r: WordIs(r, words[code])))
        for r in (-2, -1, 1, 2):
            out.append(Template(f"word0+tag{r}", pair(static_words[0], tags[r], T),
                                lambda code, r=r: Combined(WordIs(0, words[code // T]),
                                                           WordIsTaggedWith(r, int(code % T)))))
        for wr, tr in ((-1, -1), (1, 1), (-1, 1), (1, -1), (-1, -2), (1, 2), (-2, -2), (2, 2)):
            out.append(Template(f"word{wr}+tag{tr}", pair(static_words[wr], tags[tr], T),
                                lambda code, wr=wr, tr=tr: Combined(WordIs(wr, words[code // T]),
                                                                    WordIsTaggedWith(tr, int(code % T)))))
        for r1, r2 in ((-2, -1), (1, 2), (-2, 1), (-1, 2), (-3, -1), (1, 3)):
            out.append(Template(f"tag{r1}+tag{r2}", pair(tags[r1], tags[r2], T),
                                lambda code, r1=r1, r2=r2: Combined(WordIsTaggedWith(r1, int(code // T)),
                                                                    WordIsTaggedWith(r2, int(code % T)))))
        for r1, r2 in ((-1, 0), (0, 1), (-2, 0), (0, 2)):
            out.append(Template(f"word{r1}+word{r2}", pair(static_words[r1], static_words[r2], nw),
                                lambda code, r1=r1, r2=r2: Combined(WordIs(r1, words[code // nw]),
                                                                    WordIs(r2, words[code % nw]))))
        return out

    patches = []
    G = 18
    while len(patches) < max_patches:
        errors = c.cur != c.gold
        tmpl = templates()
        any_masks = {}
        for m in (-3, -2, 2, 3, 4):
            for t in range(T):
                any_masks[(m, t)] = AnyWordIsTaggedWith(m, t).mask(c)
        scored = []
        for X in range(T):
            P = np.nonzero(c.cur == X)[0]
            if len(P) == 0:
                continue
            gold_p = c.gold[P]
            if not np.any(gold_p != X):
                continue
            for ti, tp in enumerate(tmpl):
                codes = tp.codes[P]
                ok = codes >= 0
                if not np.any(ok):
                    continue
                keys = codes[ok] * G + gold_p[ok]
                uk, cnt = np.unique(keys, return_counts=True)
                ucode, ug = uk // G, uk % G
                codes_u, inv = np.unique(ucode, return_inverse=True)
                bad = np.zeros(len(codes_u), dtype=np.int64)
                sel = ug == X
                np.add.at(bad, inv[sel], cnt[sel])
                good_sel = (ug != X) & (ug < T)
                score = cnt[good_sel] - bad[inv[good_sel]]
                if len(score) == 0:
                    continue
                top = np.argsort(-score, kind="stable")[:3]
                for k in top:
                    if score[k] >= min_gain:
                        scored.append((int(score[k]), ti, int(ucode[good_sel][k]), X, int(ug[good_sel][k])))
            for (m, t), hold in any_masks.items():
                if m > 0 and t == X:
                    continue
                h = hold[P]
                counts = np.bincount(gold_p[h], minlength=G)
                counts_score = counts[:T] - counts[X]
                counts_score[X] = -1
                Y = int(np.argmax(counts_score))
                if counts_score[Y] >= min_gain:
                    scored.append((int(counts_score[Y]), -1, (m, t), X, Y))
        if not scored:
            break
        scored.sort(key=lambda s: (-s[0], s[1], str(s[2]), s[3], s[4]))
        best = None
        for approx, ti, code, X, Y in scored[:rescore]:
            crit = AnyWordIsTaggedWith(*code) if ti < 0 else tmpl[ti].build(code)
            hit = (c.cur == X) & crit.mask(c)
            exact = int(np.sum(hit & (c.gold == Y)) - np.sum(hit & (c.gold == X)))
            if best is None or exact > best[0]:
                best = (exact, X, Y, crit)
        if best is None or best[0] < min_gain:
            break
        gain, X, Y, crit = best
        before = int(np.sum(c.cur == c.gold))
        saved = c.cur.copy()
        apply_patch(c, X, Y, crit)
        after = int(np.sum(c.cur == c.gold))
        if after - before < min_gain:
            # Replayed in place the patch fell short of its estimate: drop it.
            c.cur = saved
            break
        patches.append((X, Y, crit))
        if log:
            log(f"patch {len(patches)}: {UPOS_NAMES[X]} -> {UPOS_NAMES[Y]} gain {after - before} "
                f"accuracy {c.accuracy():.4f} {crit.json()}")
    return patches


def patch_json(patch):
    X, Y, crit = patch
    return {"from": UPOS_NAMES[X], "to": UPOS_NAMES[Y], "criteria": crit.json()}


def run_patches(c, patches):
    c.pos_l = c.pos.tolist()
    c.slen_l = c.slen.tolist()
    for X, Y, crit in patches:
        apply_patch(c, X, Y, crit)
