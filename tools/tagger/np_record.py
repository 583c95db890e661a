"""The chunker's weight record (MessagePack) and vocabulary (JSON) writers."""

import hashlib
import json
import struct

import msgpack

WRITER_FORMAT = "mossquill-chunker-trainer msgpack f32 little-endian row-major"
WRITER_VERSION = "0.2.0"
WRITER_SETTINGS = "f32 little-endian"


def _param(name, rows):
    """A tensor record from a list of rows (or a flat list for a vector)."""
    if rows and isinstance(rows[0], (list, tuple)):
        shape = [len(rows), len(rows[0])]
        flat = [float(v) for row in rows for v in row]
    else:
        shape = [len(rows)]
        flat = [float(v) for v in rows]
    data = struct.pack("<%df" % len(flat), *flat)
    ident = hashlib.sha1(name.encode()).hexdigest()[:13]
    return {"id": ident, "param": {"bytes": data, "shape": shape, "dtype": "F32"}}


def weight_record(words, tags, gates, out_weight, out_bias):
    """gates: {"forward"|"reverse": {gate: (input matrix, hidden matrix)}}, matrices as in x out rows."""
    def direction(name):
        record = {}
        for gate in ("input_gate", "forget_gate", "output_gate", "cell_gate"):
            w_in, w_hid = gates[name][gate]
            record[gate] = {
                "input_transform": {"weight": _param(f"{name}.{gate}.in", w_in), "bias": None},
                "hidden_transform": {"weight": _param(f"{name}.{gate}.hid", w_hid), "bias": None},
            }
        record["d_hidden"] = None
        return record

    return {
        "metadata": {"float": "f32", "int": "i32", "format": WRITER_FORMAT,
                     "version": WRITER_VERSION, "settings": WRITER_SETTINGS},
        "item": {
            "embedding_words": {"weight": _param("embedding_words", words)},
            "embedding_upos": {"weight": _param("embedding_upos", tags)},
            "lstm": {"forward": direction("forward"), "reverse": direction("reverse"), "d_hidden": None},
            "linear_out": {"weight": _param("linear_out.weight", out_weight),
                           "bias": _param("linear_out.bias", out_bias)},
            "dropout": None,
        },
        "_b": [],
    }


def write_record(path, record):
    with open(path, "wb") as handle:
        handle.write(msgpack.packb(record, use_bin_type=True))


def write_vocabulary(path, vocabulary):
    """One member per line, tab-indented, in index order."""
    items = sorted(vocabulary.items(), key=lambda kv: (kv[1], kv[0]))
    lines = [f"\t{json.dumps(word, ensure_ascii=False)}: {index}" for word, index in items]
    with open(path, "w", encoding="utf-8") as handle:
        handle.write("{\n" + ",\n".join(lines) + "\n}\n")
