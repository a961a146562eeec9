"""What the tests of the raa module share: the command-line tools they are
checked against, the example files, random alphabet files, and a plain
rendering of the score."""

import math
import os
import random
import subprocess
from pathlib import Path

import pytest

SOURCE = Path(__file__).resolve().parents[2]
EXAMPLES = SOURCE / "examples"
AA = "ARNDCQEGHILKMFPSTWYV"


def tool(name):
    """The path of a built tool, which CTest passes in RAA_CONDENSE,
    RAA_INSPECT, RAA_SEARCH and RAA_REDUCE."""
    variable = "RAA_" + name.upper()
    path = os.environ.get(variable)
    if not path:
        pytest.fail(f"{variable} names no tool; run the tests with ctest")
    return path


def run(name, *args, status=0, cwd=None, input=None):
    """A run of a tool, its exit status checked: .stdout and .stderr are
    bytes; `input`, bytes, is its standard input."""
    done = subprocess.run([tool(name), *map(str, args)], capture_output=True,
                          cwd=cwd, input=input)
    assert done.returncode == status, done.stderr
    return done


def table(*args):
    """raa-seeds' rows as dicts of their columns."""
    lines = run("seeds", *args).stdout.decode().splitlines()
    header = lines[0].split("\t")
    return [dict(zip(header, line.split("\t"))) for line in lines[1:]]


def text(value, form):
    """A number as the tools print it, "-" for None."""
    return "-" if value is None else form % value


def alphabet_files():
    """The alphabet files of examples/."""
    return sorted(EXAMPLES.glob("*.txt"))


def random_alphabet(rng):
    """The bytes of an alphabet file such as users write and mistype: names,
    letters missing or named twice, lower case, every delimiter, carriage
    returns, NUL bytes, bytes that are not UTF-8, and now and then more lines
    than are read."""
    pieces = list(AA) * 3 + list("acgtBXZ019_#()") + ["\r", "\0", "\xe9", "\xff"]
    lines = rng.choice([0, 1, 2, 5, 30, 256, 257, 300])
    text = bytearray()
    for n in range(lines):
        tokens = []
        if rng.random() < 0.5:
            tokens.append(rng.choice(["murphy10", "hp2", "caf\xe9", "x\\y"]))
        letters = list(AA)
        rng.shuffle(letters)
        while letters and rng.random() < 0.9:
            size = rng.randint(1, 6)
            token = "".join(letters[:size])
            letters = letters[size:]
            if rng.random() < 0.2:
                token += rng.choice(pieces)
            tokens.append(token)
        line = ""
        for token in tokens:
            line += token + rng.choice([" ", "  ", "\t", ",", ";", ".", "-"])
        text += line.encode("latin-1")
        if rng.random() < 0.9 or n + 1 < lines:
            text += b"\n"
    return bytes(text)


@pytest.fixture(scope="session")
def random_files(tmp_path_factory):
    """Twenty random alphabet files from a fixed seed."""
    rng = random.Random(12)
    folder = tmp_path_factory.mktemp("alphabets")
    files = []
    for n in range(20):
        path = folder / f"random-{n}.txt"
        path.write_bytes(random_alphabet(rng))
        files.append(path)
    return files


def visible(text):
    """raa-inspect's escaping: printable ASCII as it is, a backslash
    doubled, any other byte as \\xHH."""
    out = ""
    for byte in text.encode("utf-8", "surrogateescape"):
        if byte == 0x5C:
            out += "\\\\"
        elif 0x20 <= byte < 0x7F:
            out += chr(byte)
        else:
            out += f"\\x{byte:02X}"
    return out


def lists(matrix):
    """A matrix or vector of the module as lists, whether it came as a NumPy
    array or, without NumPy, as lists."""
    return matrix.tolist() if hasattr(matrix, "tolist") else matrix


def qij_text(square):
    """A square table of numbers as a table file, letters in AA order."""
    rows = [" ".join(repr(value) for value in row) for row in square]
    return " ".join(AA) + "\n" + "\n".join(rows) + "\n"


def plain_score(row, tables):
    """The score of a row computed step by step in floating point, as the
    score is defined: for each label from the smallest, the sums of f and b
    over the pairs of letters carrying it (j outer, k inner, in AA order),
    and f ln(f / b) when both are positive."""
    f, b = tables.f, tables.b
    total = 0.0
    for label in sorted(set(label for label in row if label >= 0)):
        members = [k for k in range(20) if row[k] == label]
        f_sum = 0.0
        b_sum = 0.0
        for j in members:
            for k in members:
                f_sum += f[j][k]
                b_sum += b[j][k]
        if f_sum > 0 and b_sum > 0:
            total += f_sum * math.log(f_sum / b_sum)
    return total
