"""Every numeric keyword of the module at the ends of its range, in one
table: the lowest value accepted, the highest, one step outside each, a
value that is no number, and a ten-digit one. A refused value raises in
Python's voice, naming the keyword; an accepted one runs, and what it gives
is checked. Lists of numbers of subsets may repeat a number or be in any
order: each number counts once, and the results come in increasing order,
as raa-search --subsets takes them."""

import math
import sys
from dataclasses import dataclass
from typing import Any, Callable

import pytest

import raa
from conftest import SOURCE, lists

HAND = SOURCE / "tests" / "cli" / "raa-tables" / "alignment-stockholm" / "hand.sto"
# A against the rest: f of A with A 1/8, A with R 1/8 each way, R with R
# 5/8, so p(A) = 1/4 and F / B of A with A is exactly 2: S log2 2 = S is its
# score, and the others, S log2(2/3) and S log2(10/9), are smaller. The
# scale is refused where every score rounds to 0 (below 1/2) and where A
# with A is beyond 32 bits (from 2^31 - 1/2 on).
TIE = raa.Tables([[1 / 8 if (i, j) in [(0, 0), (0, 1), (1, 0)] else 5 / 8 if (i, j) == (1, 1) else 0
                   for j in range(20)] for i in range(20)])
A_AGAINST_REST = "A RNDCQEGHILKMFPSTWYV"
# The best partition into two subsets, hp2, as doc/raa-search.md's table
# gives it.
HP2 = "ARNDQEGHKPST CILMFWYV"
TEN_DIGITS = 1234567890


def below(x):
    return math.nextafter(x, -math.inf)


def above(x):
    return math.nextafter(x, math.inf)


def lowest_scale():
    """The smallest double S whose lambda, ln(2) / S, is finite: near
    ln(2) / DBL_MAX, and found exactly among its neighbours."""
    s = math.log(2) / sys.float_info.max
    while not math.isfinite(math.log(2) / s):
        s = above(s)
    while math.isfinite(math.log(2) / below(s)):
        s = below(s)
    return s


@dataclass
class Case:
    keyword: str
    call: Callable[[Any], Any]
    value: Any
    # What an accepted value gives, or the exception and message of a
    # refused one.
    gives: Any = None
    error: type = None
    message: str = None

    def id(self):
        return f"{self.keyword}={self.value!r}"


def identity(value):
    return raa.Tables.from_alignments(HAND, identity=value).alignments.clusters


def pseudocount(value):
    """The pseudocount taken, and the sum of the 400 weights it was added
    to: 26 counted by hand (the r of s3 an insert residue), and 400
    pseudocounts."""
    counts = raa.Tables.from_alignments(HAND, pseudocount=value).alignments
    return counts.pseudocount, pytest.approx(sum(map(sum, lists(counts.weights))), rel=1e-12)


def scale(value):
    m = raa.reduced_matrix(A_AGAINST_REST, TIE, scale=value)
    return m.scale, m.lambda_, m["A", "A"], m["X", "A"], m["*", "*"]


def threads(value):
    return [r.partition for r in raa.best_partitions(subsets=2, threads=value)]


def subsets(value):
    return [r.subsets for r in raa.greedy_partitions(subsets=value)]


def information_subsets(value):
    return [r.subsets for r in raa.best_partitions(subsets=value, objective="information")]


def weight(value):
    """The 20 letters alone within 0.5 chance hits for any weight."""
    return [r.subsets for r in raa.best_partitions(subsets=20, objective="seeds", weight=value, chance=0.5)]


def search_chance(value):
    return [r.subsets for r in raa.best_partitions(subsets=[1, 20], objective="seeds", weight=8, chance=value)]


def max_size(value):
    return [r.subsets for r in raa.greedy_partitions(subsets=[1, 19, 20], max_size=value)]


def apart(value):
    return [r.subsets for r in raa.greedy_partitions(subsets=[1, 19, 20], apart=value)]


def together(value):
    return [r.subsets for r in raa.greedy_partitions(subsets=[1, 2, 20], together=value)]


def label(value):
    return raa.normalize([value] + [0] * 19)


TWENTY = "A R N D C Q E G H I L K M F P S T W Y V"


def length(value):
    """The length taken and the sensitivity of the seed 1: p in one column,
    1 - (1 - p)^L in L."""
    s = raa.seed_statistics(TWENTY, "1", length=value)
    return s.length, s.sensitivity == (s.match if value == 1 else 1.0)


def chance(value):
    """The seed a budget gives the 20 letters: none below 0.058489^32, 1 for
    any budget above s."""
    return raa.seed_statistics(TWENTY, chance=value).seed


def patterns(value):
    """Weight and span of the best pattern hp2 gets for 1e-8 (weight 29,
    0.527776^29 = 8.9e-9), within the span asked for."""
    s = raa.seed_statistics(HP2, chance=1e-8, patterns=value)
    return s.weight, s.span <= max(value, 29)


IDENTITY_RANGE = "identity is a percentage from 0 to 100, not "
PSEUDOCOUNT_RANGE = "pseudocount is from 0 to 1e+300, not "
THREADS_RANGE = "threads is from 1 to 4096, or 0 or None for one per core, not "
SUBSETS_RANGE = "a number of subsets is from 1 to 20, not "
SUBSETS_TYPE = "subsets is an int or an iterable of ints from 1 to 20, not "
LABEL_RANGE = "row[A] is beyond the range of a 32-bit label"
WEIGHT_RANGE = "weight is from 1 to 32, not "
CHANCE_RANGE = "chance is a number between 0 and 1, both left out, not "
MAX_SIZE_RANGE = "max_size is from 1 to 20, not "
APART = "apart is a str of amino-acid letters in upper case, as 'CW', not "
GROUP = "together is a str of two amino-acid letters or more in upper case, as 'ILMV', not "
ALL = raa.AA
LOWEST_SCALE = lowest_scale()

CASES = [
    # At 0% every pair of sequences is one cluster, and nothing is counted:
    # the identity was taken.
    Case("identity", identity, 0, error=ValueError,
         message=f"no pair counted in 1 alignment of {HAND}: a pair needs two "
         "sequences of different clusters with letters in the same column; at 0% "
         "identity each alignment is one cluster; 1 lower-case residue was read as "
         "an insert residue, which pairs with nothing"),
    # At 100% only ARNDCQ and ARNDC- are one cluster, by hand.
    Case("identity", identity, 100, gives=4),
    Case("identity", identity, below(0), error=ValueError, message=IDENTITY_RANGE + "-5e-324"),
    Case("identity", identity, -1, error=ValueError, message=IDENTITY_RANGE + "-1.0"),
    Case("identity", identity, above(100), error=ValueError,
         message=IDENTITY_RANGE + "100.00000000000001"),
    Case("identity", identity, math.nan, error=ValueError, message=IDENTITY_RANGE + "nan"),
    Case("identity", identity, "62", error=TypeError, message="identity is a number, not str"),
    Case("identity", identity, TEN_DIGITS, error=ValueError,
         message=IDENTITY_RANGE + "1234567890.0"),
    Case("pseudocount", pseudocount, 0, gives=(0, 26)),
    Case("pseudocount", pseudocount, 1e300, gives=(1e300, 26 + 400e300)),
    Case("pseudocount", pseudocount, below(0), error=ValueError, message=PSEUDOCOUNT_RANGE + "-5e-324"),
    Case("pseudocount", pseudocount, above(1e300), error=ValueError,
         message=PSEUDOCOUNT_RANGE + "1.0000000000000002e+300"),
    Case("pseudocount", pseudocount, math.inf, error=ValueError, message=PSEUDOCOUNT_RANGE + "inf"),
    Case("pseudocount", pseudocount, "0", error=TypeError, message="pseudocount is a number, not str"),
    Case("pseudocount", pseudocount, TEN_DIGITS, gives=(TEN_DIGITS, 26 + 400 * TEN_DIGITS)),
    # X scores -max(1, floor(S / 2)), * with itself max(1, floor(S / 2)).
    Case("scale", scale, 0.5, gives=(0.5, 2 * math.log(2), 1, -1, 1)),
    Case("scale", scale, below(0.5), error=ValueError,
         message=f"at scale {below(0.5)!r} every score of the 20 letters rounds to 0"),
    Case("scale", scale, below(2**31 - 0.5),
         gives=(below(2**31 - 0.5), math.log(2) / below(2**31 - 0.5), 2**31 - 1, -(2**30 - 1),
                2**30 - 1)),
    Case("scale", scale, 2**31 - 0.5, error=ValueError,
         message="at scale 2147483647.5 a score is beyond the range of a 32-bit integer"),
    # A scale whose lambda, ln(2) / S, is beyond a double is refused first.
    Case("scale", scale, below(LOWEST_SCALE), error=ValueError,
         message=f"at scale {below(LOWEST_SCALE)!r} lambda, ln(2) / scale, is beyond the "
         "range of a double"),
    Case("scale", scale, math.inf, error=ValueError, message="the scale is a positive number, not inf"),
    Case("scale", scale, "2", error=TypeError, message="scale is a number, not str"),
    Case("scale", scale, TEN_DIGITS,
         gives=(TEN_DIGITS, math.log(2) / TEN_DIGITS, TEN_DIGITS, -(TEN_DIGITS // 2), TEN_DIGITS // 2)),
    Case("threads", threads, 1, gives=[HP2]),
    Case("threads", threads, 4096, gives=[HP2]),
    Case("threads", threads, 0, gives=[HP2]),
    Case("threads", threads, None, gives=[HP2]),
    Case("threads", threads, -1, error=ValueError, message=THREADS_RANGE + "-1"),
    Case("threads", threads, 4097, error=ValueError, message=THREADS_RANGE + "4097"),
    Case("threads", threads, "4", error=TypeError, message="threads is an integer, not str"),
    Case("threads", threads, True, error=TypeError, message="threads is an integer, not bool"),
    Case("threads", threads, TEN_DIGITS, error=ValueError, message=THREADS_RANGE + "1234567890"),
    Case("subsets", subsets, 1, gives=[1]),
    Case("subsets", subsets, 20, gives=[20]),
    Case("subsets", subsets, 0, error=ValueError, message=SUBSETS_RANGE + "0"),
    Case("subsets", subsets, 21, error=ValueError, message=SUBSETS_RANGE + "21"),
    Case("subsets", subsets, "3", error=TypeError, message=SUBSETS_TYPE + "str"),
    Case("subsets", subsets, True, error=TypeError, message="a number of subsets is an integer, not bool"),
    Case("subsets", subsets, TEN_DIGITS, error=ValueError, message=SUBSETS_RANGE + "1234567890"),
    Case("subsets", subsets, [3, 3], gives=[3]),
    Case("subsets", subsets, [3, 2], gives=[2, 3]),
    Case("subsets", subsets, [20, 1, 20], gives=[1, 20]),
    Case("subsets", information_subsets, [3, 3], gives=[3]),
    Case("subsets", information_subsets, [3, 2], gives=[2, 3]),
    Case("weight", weight, 1, gives=[20]),
    Case("weight", weight, 32, gives=[20]),
    Case("weight", weight, 0, error=ValueError, message=WEIGHT_RANGE + "0"),
    Case("weight", weight, 33, error=ValueError, message=WEIGHT_RANGE + "33"),
    Case("weight", weight, "8", error=TypeError, message="weight is an integer, not str"),
    Case("weight", weight, TEN_DIGITS, error=ValueError, message=WEIGHT_RANGE + "1234567890"),
    # The least double above 0 is a limit no partition meets; under the
    # greatest below 1 (whose eighth root rounds to 1) the 20 letters alone
    # are within it, and one subset is not: summed pair by pair, BLOSUM62's
    # background adds up to 1.0000000000000009.
    Case("chance", search_chance, 5e-324, gives=[]),
    Case("chance", search_chance, below(1), gives=[20]),
    Case("chance", search_chance, 0, error=ValueError, message=CHANCE_RANGE + "0.0"),
    Case("chance", search_chance, 1, error=ValueError, message=CHANCE_RANGE + "1.0"),
    Case("chance", search_chance, math.nan, error=ValueError, message=CHANCE_RANGE + "nan"),
    Case("chance", search_chance, "1e-6", error=TypeError, message="chance is a number, not str"),
    Case("chance", search_chance, TEN_DIGITS, error=ValueError, message=CHANCE_RANGE + "1234567890.0"),
    # One letter a subset leaves the 20 letters alone; twenty, any partition.
    Case("max_size", max_size, 1, gives=[20]),
    Case("max_size", max_size, 20, gives=[1, 19, 20]),
    Case("max_size", max_size, 0, error=ValueError, message=MAX_SIZE_RANGE + "0"),
    Case("max_size", max_size, 21, error=ValueError, message=MAX_SIZE_RANGE + "21"),
    Case("max_size", max_size, "4", error=TypeError, message="max_size is an integer, not str"),
    Case("max_size", max_size, TEN_DIGITS, error=ValueError, message=MAX_SIZE_RANGE + "1234567890"),
    # A letter apart; all twenty apart; a letter twice is once.
    Case("apart", apart, "C", gives=[19, 20]),
    Case("apart", apart, ALL, gives=[20]),
    Case("apart", apart, "CC", gives=[19, 20]),
    Case("apart", apart, "c", error=ValueError, message=APART + "'c'"),
    Case("apart", apart, "", error=ValueError, message=APART + "''"),
    Case("together", together, "IL", gives=[1, 2]),
    Case("together", together, ALL, gives=[1]),
    Case("together", together, ["IL", "IL"], gives=[1, 2]),
    Case("together", together, "II", error=ValueError, message=GROUP + "'II'"),
    Case("together", together, "B", error=ValueError, message=GROUP + "'B'"),
    Case("length", length, 1, gives=(1, True)),
    Case("length", length, 100000, gives=(100000, True)),
    Case("length", length, 0, error=ValueError, message="length is from 1 to 100000, not 0"),
    Case("length", length, 100001, error=ValueError, message="length is from 1 to 100000, not 100001"),
    Case("length", length, "64", error=TypeError, message="length is an integer, not str"),
    Case("length", length, 64.0, error=TypeError, message="length is an integer, not float"),
    Case("length", length, TEN_DIGITS, error=ValueError,
         message="length is from 1 to 100000, not 1234567890"),
    Case("length", length, 2**70, error=ValueError,
         message="length is from 1 to 100000, not beyond a long long"),
    Case("chance", chance, 5e-324, gives=None),
    Case("chance", chance, below(1), gives="1"),
    Case("chance", chance, 0, error=ValueError,
         message="chance is a number between 0 and 1, both left out, not 0"),
    Case("chance", chance, 1, error=ValueError,
         message="chance is a number between 0 and 1, both left out, not 1"),
    Case("chance", chance, math.nan, error=ValueError,
         message="chance is a number between 0 and 1, both left out, not nan"),
    Case("chance", chance, "1e-7", error=TypeError, message="chance is a number, not str"),
    Case("chance", chance, TEN_DIGITS, error=ValueError,
         message="chance is a number between 0 and 1, both left out, not 1234567890"),
    Case("patterns", patterns, 1, gives=(29, True)),
    Case("patterns", patterns, 32, gives=(29, True)),
    Case("patterns", patterns, 0, error=ValueError, message="patterns is from 1 to 32, not 0"),
    Case("patterns", patterns, 33, error=ValueError, message="patterns is from 1 to 32, not 33"),
    Case("patterns", patterns, "8", error=TypeError, message="patterns is an integer, not str"),
    Case("patterns", patterns, TEN_DIGITS, error=ValueError,
         message="patterns is from 1 to 32, not 1234567890"),
    Case("label", label, -(2**31), gives=[0] + [1] * 19),
    Case("label", label, 2**31 - 1, gives=[0] + [1] * 19),
    Case("label", label, -(2**31) - 1, error=ValueError, message=LABEL_RANGE),
    Case("label", label, 2**31, error=ValueError, message=LABEL_RANGE),
    Case("label", label, "0", error=TypeError, message="row[A] is an integer, not str"),
    Case("label", label, TEN_DIGITS, gives=[0] + [1] * 19),
]


@pytest.mark.parametrize("case", CASES, ids=Case.id)
def test_range_ends(case):
    if case.error is None:
        assert case.call(case.value) == case.gives
        return
    with pytest.raises(case.error) as raised:
        case.call(case.value)
    assert type(raised.value) is case.error
    assert str(raised.value) == case.message
