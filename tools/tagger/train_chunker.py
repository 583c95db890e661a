"""Trains the noun-phrase chunker and exports its weight record and vocabulary.

    /usr/bin/python3 tools/tagger/train_chunker.py --tagger-model data/tagger/tagger-model.json \
        --weights data/tagger/chunker-weights.msgpack --vocabulary data/tagger/chunker-vocabulary.json

The network is the engine's: word embedding 6, tag embedding 8, one
bidirectional LSTM of 14 units without biases, a linear layer from 28 values
to one score, a token inside a noun phrase when the score exceeds 0.5.
Training sees the treebank's gold tags and, for half the sentences of each
epoch, the tags our own tagger gives, so the chunker also copes with the
tags it will be given in the engine. Deterministic given the seed.
"""

import argparse
import collections
import json
import os
import random
import sys
import time

import numpy as np
import torch
from torch import nn

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from brill_learner import Corpus, NONE, run_patches  # noqa: E402
from conllu import DEFAULT_TREEBANK, TRAIN_FILE, read_conllu, treebank_path  # noqa: E402
from lexicon import UPOS_INDEX, UPOS_NAMES  # noqa: E402
from np_labels import np_labels  # noqa: E402
from np_record import weight_record, write_record, write_vocabulary  # noqa: E402

WORD_DIM = 6
TAG_DIM = 8
HIDDEN = WORD_DIM + TAG_DIM
TAG_ROWS = 20
UNK = 1


def tag_index(tag):
    """1 for no tag, the tag's ordinal plus 2 otherwise (the engine's numbering)."""
    return 1 if tag is None or tag not in UPOS_INDEX else UPOS_INDEX[tag] + 2


class Chunker(nn.Module):
    def __init__(self, vocabulary_size):
        super().__init__()
        self.words = nn.Embedding(vocabulary_size, WORD_DIM)
        self.tags = nn.Embedding(TAG_ROWS, TAG_DIM)
        self.lstm = nn.LSTM(HIDDEN, HIDDEN, bias=False, bidirectional=True, batch_first=True)
        self.out = nn.Linear(2 * HIDDEN, 1)
        self.dropout = nn.Dropout(0.3)

    def forward(self, words, tags, lengths):
        x = torch.cat([self.words(words), self.tags(tags)], dim=-1)
        x = self.dropout(x)
        packed = nn.utils.rnn.pack_padded_sequence(x, lengths, batch_first=True, enforce_sorted=False)
        y, _ = self.lstm(packed)
        y, _ = nn.utils.rnn.pad_packed_sequence(y, batch_first=True)
        return self.out(y).squeeze(-1)


def our_tags(sentences, model_path):
    with open(model_path, encoding="utf-8") as handle:
        model = json.load(handle)
    import brill_learner as bl
    lexicon = model["base"]["mapping"]

    def build(c):
        kind, f = next(iter(c.items()))
        if kind == "WordIsTaggedWith":
            return bl.WordIsTaggedWith(f["relative"], UPOS_INDEX[f["is_tagged"]])
        if kind == "AnyWordIsTaggedWith":
            return bl.AnyWordIsTaggedWith(f["max_relative"], UPOS_INDEX[f["is_tagged"]])
        if kind == "SandwichTaggedWith":
            return bl.SandwichTaggedWith(UPOS_INDEX[f["prev_word_tagged"]], UPOS_INDEX[f["post_word_tagged"]])
        if kind == "WordIs":
            return bl.WordIs(f["relative"], f["word"])
        if kind == "Combined":
            return bl.Combined(build(f["a"]), build(f["b"]))
        raise ValueError(f"criterion {kind} is not used while tagging")

    patches = [(UPOS_INDEX[p["from"]], UPOS_INDEX[p["to"]], build(p["criteria"])) for p in model["patches"]]
    corpus = Corpus(sentences, lexicon)
    run_patches(corpus, patches)
    flat = [None if t == NONE else UPOS_NAMES[t] for t in corpus.cur.tolist()]
    out, k = [], 0
    for s in sentences:
        out.append(flat[k:k + len(s.forms)])
        k += len(s.forms)
    return out


def lstm_gates(lstm, suffix):
    """The four gates of one direction as (input matrix, hidden matrix), in x out."""
    w_ih = getattr(lstm, "weight_ih_l0" + suffix).detach().numpy()
    w_hh = getattr(lstm, "weight_hh_l0" + suffix).detach().numpy()
    rows = {"input_gate": 0, "forget_gate": 1, "cell_gate": 2, "output_gate": 3}
    return {gate: (w_ih[k * HIDDEN:(k + 1) * HIDDEN].T.tolist(), w_hh[k * HIDDEN:(k + 1) * HIDDEN].T.tolist())
            for gate, k in rows.items()}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--treebank", default=DEFAULT_TREEBANK)
    ap.add_argument("--tagger-model", default=None)
    ap.add_argument("--weights", required=True)
    ap.add_argument("--vocabulary", required=True)
    ap.add_argument("--epochs", type=int, default=12)
    ap.add_argument("--seed", type=int, default=20261215)
    ap.add_argument("--min-count", type=int, default=2)
    ap.add_argument("--held-out", action="store_true",
                    help="train on nine tenths of train and report the last tenth (for development)")
    args = ap.parse_args()

    started = time.time()
    random.seed(args.seed)
    np.random.seed(args.seed)
    torch.manual_seed(args.seed)
    torch.use_deterministic_algorithms(True)
    torch.set_num_threads(1)  # a 14-unit LSTM gains nothing from threads

    train = read_conllu(treebank_path(args.treebank, TRAIN_FILE))
    held = []
    if args.held_out:
        held = [s for i, s in enumerate(train) if i % 10 == 0]
        train = [s for i, s in enumerate(train) if i % 10 != 0]
    counts = collections.Counter(f for s in train for f in s.forms)
    vocabulary = {"<PAD>": 0, "<UNK>": UNK}
    for word, n in sorted(counts.items(), key=lambda kv: (-kv[1], kv[0])):
        if n >= args.min_count and word not in vocabulary:
            vocabulary[word] = len(vocabulary)

    predicted = our_tags(train, args.tagger_model) if args.tagger_model else None

    def encode(s, tags):
        return ([vocabulary.get(f, UNK) for f in s.forms], [tag_index(t) for t in tags],
                [1.0 if v else 0.0 for v in np_labels(s)])

    gold_data = [encode(s, s.upos) for s in train]
    our_data = [encode(s, t) for s, t in zip(train, predicted)] if predicted else None

    model = Chunker(len(vocabulary))
    optimiser = torch.optim.Adam(model.parameters(), lr=0.005)
    loss_fn = nn.BCEWithLogitsLoss(reduction="none")
    rng = random.Random(args.seed)
    batch = 32

    def tensors(items, word_dropout):
        n = max(len(w) for w, _, _ in items)
        W = torch.zeros(len(items), n, dtype=torch.long)
        T = torch.zeros(len(items), n, dtype=torch.long)
        Y = torch.zeros(len(items), n)
        M = torch.zeros(len(items), n)
        for k, (w, t, y) in enumerate(items):
            w = [UNK if word_dropout and rng.random() < word_dropout else v for v in w]
            W[k, :len(w)] = torch.tensor(w)
            T[k, :len(t)] = torch.tensor(t)
            Y[k, :len(y)] = torch.tensor(y)
            M[k, :len(y)] = 1.0
        return W, T, Y, M, torch.tensor([len(w) for w, _, _ in items])

    for epoch in range(args.epochs):
        model.train()
        order = list(range(len(gold_data)))
        rng.shuffle(order)
        items = [our_data[i] if our_data and rng.random() < 0.5 else gold_data[i] for i in order]
        total = 0.0
        for start in range(0, len(items), batch):
            W, T, Y, M, L = tensors(items[start:start + batch], 0.05)
            score = model(W, T, L)
            # The engine thresholds the raw score at 0.5, so the logit is score - 0.5.
            loss = (loss_fn(score - 0.5, Y[:, :score.shape[1]]) * M[:, :score.shape[1]]).sum() / M.sum()
            optimiser.zero_grad()
            loss.backward()
            optimiser.step()
            total += float(loss) * len(L)
        for group in optimiser.param_groups:
            group["lr"] *= 0.85
        print(f"chunker: epoch {epoch + 1} loss {total / len(items):.4f}", file=sys.stderr)

    model.eval()

    def agreement(data):
        right = count = 0
        with torch.no_grad():
            for start in range(0, len(data), 256):
                W, T, Y, M, L = tensors(data[start:start + 256], 0)
                s = model(W, T, L)
                m = M[:, :s.shape[1]]
                right += float((((s > 0.5).float() == Y[:, :s.shape[1]]).float() * m).sum())
                count += float(m.sum())
        return right / count

    print(f"chunker: train agreement {agreement(gold_data):.4f} with gold tags")
    if held:
        held_data = [encode(s, s.upos) for s in held]
        print(f"chunker: held-out agreement {agreement(held_data):.4f} with gold tags")
        if args.tagger_model:
            held_ours = [encode(s, t) for s, t in zip(held, our_tags(held, args.tagger_model))]
            print(f"chunker: held-out agreement {agreement(held_ours):.4f} with our tags")

    record = weight_record(
        model.words.weight.detach().numpy().tolist(),
        model.tags.weight.detach().numpy().tolist(),
        {"forward": lstm_gates(model.lstm, ""), "reverse": lstm_gates(model.lstm, "_reverse")},
        model.out.weight.detach().numpy().T.tolist(),
        model.out.bias.detach().numpy().tolist())
    write_record(args.weights, record)
    write_vocabulary(args.vocabulary, vocabulary)
    print(f"chunker: vocabulary {len(vocabulary)} words; wrote {args.weights} and {args.vocabulary} "
          f"in {time.time() - started:.0f} s")


if __name__ == "__main__":
    main()
