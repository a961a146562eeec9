"""raa.seed_statistics and raa.observed_seeds: the model against published
figures, the counts on alignments against a count written here from the
definitions over Biopython's reading of the files, and the errors in
Python's voice."""

import gzip
import math
import warnings
from pathlib import Path

import pytest

import raa
from conftest import EXAMPLES, run, table, text

HMMER = Path("/usr/share/doc/hmmer/examples")
TWENTY = "A R N D C Q E G H I L K M F P S T W Y V"
MURPHY10 = "LVIM C A G ST P FYW EDNQ KR H"


def hmmer_file(name):
    path = HMMER / name
    if not path.exists():
        pytest.skip(f"{path} is missing: install the package hmmer-examples")
    return path


def tables_of_similarity(p):
    """Tables under which the 20 letters apart match with probability p:
    the diagonal weighs p, the rest 1 - p, evenly."""
    return raa.Tables([[p / 20 if i == j else (1 - p) / 380 for j in range(20)]
                       for i in range(20)])


def test_the_model_gives_the_published_figures():
    # Ma, Tromp & Li (2002), PatternHunter: 70% similarity, 64 columns.
    tables = tables_of_similarity(0.7)
    contiguous = raa.seed_statistics(TWENTY, "1" * 11, tables)
    spaced = raa.seed_statistics(TWENTY, "111010010100110111", tables)
    assert contiguous.match == pytest.approx(0.7, abs=1e-14)
    assert contiguous.sensitivity == pytest.approx(0.300196, abs=5e-7)
    assert spaced.sensitivity == pytest.approx(0.467122, abs=5e-7)
    assert (spaced.weight, spaced.span, spaced.length) == (11, 18, 64)
    # With the tables' background, the chance is the sum of the squared
    # letter frequencies, 20 (1/20)^2.
    assert spaced.chance == pytest.approx(0.05, abs=1e-15)
    assert spaced.chance_hits == pytest.approx(0.05**11, rel=1e-12)


def test_a_chance_budget_chooses_the_seed():
    # 20 letters: s = 0.058489, and s^6 = 4.0e-8 is the first within 1e-7.
    twenty = raa.seed_statistics(TWENTY, chance=1e-7)
    assert (twenty.seed, twenty.weight, twenty.span) == ("111111", 6, 6)
    assert twenty.chance_hits <= 1e-7 < twenty.chance ** 5
    # The best pattern of weight 6 within span 10 beats the 6-mer.
    best = raa.seed_statistics(TWENTY, chance=1e-7, patterns=10, threads=2)
    assert best.weight == 6 and 6 < best.span <= 10
    assert best.sensitivity > twenty.sensitivity
    # A patterns span below the weight leaves the contiguous seed.
    assert raa.seed_statistics(TWENTY, chance=1e-7, patterns=4).seed == "111111"
    # One group: s = 1, which no weight brings down.
    none = raa.seed_statistics("ARNDCQEGHILKMFPSTWYV", chance=1e-7)
    assert none.seed is None and none.weight is None and none.span is None
    assert none.chance_hits is None and none.sensitivity is None
    assert repr(none).startswith("SeedStatistics(alphabet='ARNDCQEGHILKMFPSTWYV', seed=None, match=")


def test_reprs_show_what_the_objects_hold():
    s = raa.seed_statistics(MURPHY10, "11011")
    assert repr(s) == (
        f"SeedStatistics(alphabet='A RK NDQE C G H ILMV FWY P ST', seed='11011', "
        f"match={s.match!r}, chance={s.chance!r}, chance_hits={s.chance_hits!r}, "
        f"sensitivity={s.sensitivity!r}, length=64)")
    assert s.subsets == 10 and s.alphabet == "A RK NDQE C G H ILMV FWY P ST"


def plain_observed(rows, pattern, lowercase="insert"):
    """Pairs and found by the definition, with the 20 letters apart: the
    pairwise alignment without its columns of two gaps, every placement
    checked column by column."""
    def kind(c):
        if c in "-._~":
            return "gap"
        if c.islower():
            if lowercase == "insert":
                return "insert"
            c = c.upper()
        return c if c in raa.AA else "none"

    pairs = found = 0
    for i in range(len(rows)):
        for j in range(i + 1, len(rows)):
            columns = [(kind(a), kind(b)) for a, b in zip(rows[i], rows[j])]
            columns = [c for c in columns if c != ("gap", "gap")]
            hit = False
            for start in range(len(columns) - len(pattern) + 1):
                window = columns[start:start + len(pattern)]
                if all(a not in ("gap", "insert") and b not in ("gap", "insert") and
                       (p == "0" or (a != "none" and a == b))
                       for (a, b), p in zip(window, pattern)):
                    hit = True
                    break
            pairs += 1
            found += hit
    return pairs, found


@pytest.mark.parametrize("name,pattern,lowercase", [
    ("tutorial/fn3.sto", "111", "insert"),
    ("tutorial/globins4.sto", "1101", "insert"),
    ("testsuite/Caudal_act.sto.gz", "11011", "insert"),
    ("testsuite/Caudal_act.sto.gz", "11011", "aligned"),
])
def test_observed_agrees_with_the_definition_over_biopython(name, pattern, lowercase):
    AlignIO = pytest.importorskip("Bio.AlignIO")
    path = hmmer_file(name)
    opener = gzip.open if path.suffix == ".gz" else open
    with opener(path, "rt") as handle:
        rows = [str(record.seq) for record in AlignIO.read(handle, "stockholm")]
    observed = raa.observed_seeds(TWENTY, pattern, path, lowercase=lowercase)
    assert (observed.pairs, observed.found) == plain_observed(rows, pattern, lowercase)
    assert observed.observed == observed.found / observed.pairs
    assert observed.files == [str(path)] and observed.alignments == 1
    assert observed.observed_chance is None and observed.by_identity == []


def test_by_identity_and_chance_over_several_files():
    fn3 = hmmer_file("tutorial/fn3.sto")
    globins = hmmer_file("tutorial/globins4.sto")
    alone = raa.observed_seeds(TWENTY, "111", fn3, by_identity=True)
    # fn3's deciles, taken with Biopython apart from this code.
    assert [(d.pairs, d.found) for d in alone.by_identity] == [
        (84, 3), (2654, 496), (1840, 927), (163, 145), (9, 9), (3, 3),
        (0, 0), (0, 0), (0, 0), (0, 0)]
    assert alone.by_identity[6].observed is None
    assert alone.by_identity[2].observed == 927 / 1840
    both = raa.observed_seeds(TWENTY, "111", [fn3, globins], by_identity=True, threads=3)
    other = raa.observed_seeds(TWENTY, "111", globins, by_identity=True)
    assert [d.identity for d in both.by_identity] == [f"{10 * k}-{10 * k + 10}" for k in range(10)]
    assert [(d.pairs, d.found) for d in both.by_identity] == [
        (a.pairs + b.pairs, a.found + b.found) for a, b in zip(alone.by_identity, other.by_identity)]
    assert both.pairs == 4753 + 6
    # Sequences of the two files are unrelated: the chance is near s^3.
    assert both.chance_placements > 0
    assert both.observed_chance == both.observed_chance_hits / both.chance_placements
    assert math.isclose(both.observed_chance, 0.058489 ** 3, rel_tol=0.2)
    assert repr(both) == (
        f"ObservedSeeds(alphabet='{TWENTY}', seed='111', pairs={both.pairs}, "
        f"found={both.found}, observed={both.observed!r}, "
        f"observed_chance={both.observed_chance!r})")


def test_the_same_numbers_as_the_tool():
    published = EXAMPLES / "published.txt"
    lines = raa.inspect_partitions(published)
    for rows, patterns in [(table("--alphabet-file", published, "--chance", "1e-7"), None),
                           (table("--alphabet-file", published, "--chance", "1e-7",
                                  "--patterns", "14", "--length", "40"), 14)]:
        for line, row in zip(lines, rows):
            s = raa.seed_statistics(line.row, chance=1e-7, patterns=patterns,
                                    length=40 if patterns else 64)
            assert row["seed"] == (s.seed or "-")
            assert row["match"] == "%.6f" % s.match and row["chance"] == "%.6f" % s.chance
            assert row["chance_hits"] == text(s.chance_hits, "%.3e")
            assert row["sensitivity"] == text(s.sensitivity, "%.6f")
    fn3 = hmmer_file("tutorial/fn3.sto")
    globins = hmmer_file("tutorial/globins4.sto")
    rows = table("--alphabet", MURPHY10, "--seed", "11011", "--by-identity", fn3, globins)
    observed = raa.observed_seeds(MURPHY10, "11011", [fn3, globins], by_identity=True)
    for row, decile in zip(rows, observed.by_identity):
        assert row["identity"] == decile.identity
        assert (int(row["pairs"]), int(row["found"])) == (decile.pairs, decile.found)
        assert row["observed"] == text(decile.observed, "%.6f")
        assert row["observed_chance"] == text(observed.observed_chance, "%.3e")


def test_alignments_of_one_sequence(tmp_path):
    one = tmp_path / "one.fa"
    one.write_text(">a\nMKVLA\n")
    two = tmp_path / "two.fa"
    two.write_text(">a\nMKVLA\n>b\nMKVLA\n")
    with pytest.raises(ValueError) as raised:
        raa.observed_seeds(TWENTY, "11", one)
    assert str(raised.value) == f"{one}:1: an alignment of one sequence has no pair of sequences to find"
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        observed = raa.observed_seeds(TWENTY, "11", [two, one])
    assert [str(w.message) for w in caught] == [
        f"{one}:1: an alignment of one sequence has no pair; its sequence counts "
        "for observed_chance alone"]
    assert (observed.pairs, observed.found) == (1, 1)
    # MK, KV, VL, LA against each of two copies: 4 x 8 placements, 8 hits.
    assert (observed.observed_chance_hits, observed.chance_placements) == (8, 32)


# The steps of patterns=22: the states of every pattern of weight 6 and span
# 6 to 22, summed over the levels (2 to the 0s before each), times 64 columns:
# 83,868,919,680, counted apart.
@pytest.mark.parametrize("call,error,message", [
    (lambda: raa.seed_statistics(TWENTY, "1021"), ValueError,
     "seed '1021': pattern 1021 names '2', which is no symbol defined"),
    (lambda: raa.seed_statistics(TWENTY, "11 1"), ValueError,
     "seed '11 1': pattern 11 1 names ' ', which is no symbol defined"),
    (lambda: raa.seed_statistics(TWENTY, "1T1", symbols={"T": "A RK"}), ValueError,
     "symbols 'T=A RK': symbol T is not a clean partition line: NDCQEGHILMFPSTWYV never "
     "named (notes missing=NDCQEGHILMFPSTWYV): a symbol groups each of the 20 letters once"),
    (lambda: raa.seed_statistics(TWENTY, "0T1", symbols={"T": MURPHY10}), ValueError,
     "seed '0T1': pattern 0T1 begins with 0, which groups every letter: a pattern begins "
     "and ends with a symbol that is not free"),
    (lambda: raa.seed_statistics(TWENTY, "1T1", symbols={"1": MURPHY10}), ValueError,
     "symbols '1=LVIM C A G ST P FYW EDNQ KR H': 1 is the alphabet and 0 the free symbol; "
     "name yours otherwise"),
    (lambda: raa.seed_statistics(TWENTY, 1111), TypeError,
     "seed is a str of 1s and 0s (or of symbols, a set with commas), or a list of them, "
     "not int"),
    (lambda: raa.seed_statistics(TWENTY, ["11", "11"]), ValueError,
     "seed 11 is given twice"),
    (lambda: raa.seed_statistics(TWENTY, "0110"), ValueError,
     "seed '0110': a seed begins and ends with 1"),
    (lambda: raa.seed_statistics(TWENTY, ""), ValueError,
     "seed '': a seed needs at least one 1"),
    (lambda: raa.seed_statistics(TWENTY, "1" * 33), ValueError,
     f"seed '{'1' * 33}': a seed spans at most 32 columns"),
    (lambda: raa.seed_statistics(TWENTY, "1" + "0" * 17 + "1"), ValueError,
     f"seed '1{'0' * 17}1': a seed has at most 16 0s"),
    (lambda: raa.seed_statistics(TWENTY), ValueError, "no seed is given (seed or chance)"),
    (lambda: raa.seed_statistics(TWENTY, "11", chance=1e-7), ValueError,
     "seed and chance cannot be used together"),
    (lambda: raa.seed_statistics(TWENTY, "11", patterns=8), ValueError, "patterns needs chance"),
    (lambda: raa.seed_statistics(TWENTY, "1111", length=3), ValueError,
     "length 3 is below the span 4 of seed 1111"),
    (lambda: raa.seed_statistics(TWENTY, chance=1e-7, length=5), ValueError,
     "length 5 is below the span 6 of the seed chance gives"),
    (lambda: raa.seed_statistics(TWENTY, chance=1e-7, patterns=20, length=16), ValueError,
     "patterns 20 spans more than length 16"),
    (lambda: raa.seed_statistics(TWENTY, chance=1e-7, patterns=22), ValueError,
     "patterns 22: the 20349 patterns of weight 6 with a span up to 22 take 8.387e+10 "
     "steps of the exact program in a region of 64 columns, beyond the 4.000e+10 "
     "taken: a span up to 21 is the widest for this weight"),
    (lambda: raa.seed_statistics("ilmv", "11"), ValueError,
     "the alphabet 'ilmv' names none of the 20 letters ARNDCQEGHILKMFPSTWYV, so it "
     "would reduce nothing; letters are upper case: 'ILMV'"),
    (lambda: raa.observed_seeds("", "11", "/no/such.sto"), ValueError,
     "the alphabet '' names none of the 20 letters ARNDCQEGHILKMFPSTWYV, so it "
     "would reduce nothing"),
    (lambda: raa.observed_seeds(TWENTY, "11", []), ValueError, "no alignment file given"),
    (lambda: raa.observed_seeds(TWENTY, "11", "/no/such.sto"), OSError,
     "cannot open /no/such.sto (reading mode)"),
    (lambda: raa.observed_seeds(TWENTY, "11", "/no/such.sto", lowercase="upper"), ValueError,
     "lowercase is 'insert' or 'aligned', not 'upper'"),
    (lambda: raa.observed_seeds(TWENTY, "11", "/no/such.sto", lowercase=None), TypeError,
     "lowercase is 'insert' or 'aligned', not NoneType"),
    (lambda: raa.observed_seeds(TWENTY, "1x", "/no/such.sto"), ValueError,
     "seed '1x': pattern 1x names 'x', which is no symbol defined"),
])
def test_errors_in_pythons_voice(call, error, message):
    with pytest.raises(error) as raised:
        call()
    assert type(raised.value) is error
    assert str(raised.value) == message
