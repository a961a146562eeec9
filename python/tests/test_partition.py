"""Operations on one partition row: normalize, equals, max_partition, the
same-subset matrix and the score, and how rows are taken from Python."""

import subprocess
import sys
import warnings

import pytest

import raa
from conftest import EXAMPLES, alphabet_files, plain_score, run

DAYHOFF6 = raa.parse_partition("AGPST C DENQ FWY HKR ILMV")


def all_rows(files):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", raa.TruncationWarning)
        return [row for path in files for row in raa.read_partitions(path)]


def test_normalize_equals_and_max_partition():
    # A and R labelled 5, the other letters 3.
    assert raa.normalize([5, 5] + [3] * 18) == [0, 0] + [1] * 18
    assert raa.normalize(list(range(19, -1, -1))) == list(range(20))
    # Labels of any size and sign group alike.
    assert raa.normalize([-7, 2**31 - 1] * 10) == [0, 1] * 10
    renamed = [{0: 7, 1: 3, 2: 9, 3: 0, 4: 2, 5: 1}[label] for label in DAYHOFF6]
    assert raa.equals(DAYHOFF6, renamed)
    assert raa.equals(DAYHOFF6, raa.normalize(DAYHOFF6))
    # Only Y and V moved together: the last pair compared.
    apart = list(range(20))
    together = apart[:19] + [18]
    assert not raa.equals(apart, together)
    assert raa.max_partition(DAYHOFF6) == 5
    assert raa.max_partition([-4] * 20) == 0
    # Tuples are rows as well as lists.
    assert raa.equals(tuple(DAYHOFF6), DAYHOFF6)


def test_rows_from_numpy():
    numpy = pytest.importorskip("numpy")
    array = numpy.array(DAYHOFF6, dtype=numpy.int64)
    assert raa.normalize(array) == raa.normalize(DAYHOFF6)
    assert raa.eval_partition(array) == raa.eval_partition(DAYHOFF6)


def matrix_text(matrix):
    """The matrix as raa-inspect --matrix prints it."""
    lines = [",".join("1" if x else "0" for x in row) for row in matrix]
    return "{" + ",\n".join(lines) + "\n}\n"


def test_subset_matrix_is_that_of_raa_inspect():
    numpy = pytest.importorskip("numpy")
    path = EXAMPLES / "published.txt"
    rows = raa.read_partitions(path)
    for n, row in enumerate(rows, start=1):
        matrix = raa.subset_matrix(row)
        assert isinstance(matrix, numpy.ndarray)
        assert (matrix.shape, matrix.dtype) == ((20, 20), numpy.dtype(bool))
        expected = run("inspect", "--matrix", n, path).stdout
        assert matrix_text(matrix.tolist()).encode() == expected


def test_subset_matrix_without_numpy():
    """Where NumPy cannot be imported, the matrix is 20 lists of 20 bools."""
    script = (
        "import sys; sys.modules['numpy'] = None\n"
        "import raa\n"
        "m = raa.subset_matrix(raa.parse_partition('ILMV FWY'))\n"
        "print(type(m).__name__, [type(r).__name__ for r in m] == ['list'] * 20)\n"
        "print(''.join('1' if x else '0' for r in m for x in r))\n"
    )
    done = subprocess.run(
        [sys.executable, "-c", script], capture_output=True, text=True
    )
    assert done.returncode == 0, done.stderr
    kind, flags = done.stdout.splitlines()
    assert kind == "list True"
    # ILMV FWY: F, W and Y (positions 13, 17, 18) apart from the rest.
    aromatic = {13, 17, 18}
    assert flags == "".join(
        "1" if (i in aromatic) == (j in aromatic) else "0" for i in range(20) for j in range(20)
    )


def test_scores_to_the_bit(random_files):
    """eval_partition gives exactly the double of the score worked out step
    by step, for the rows of every file, with the built-in tables and with
    a table read from a file."""
    qij = raa.Tables.read(EXAMPLES / "blosum62.qij")
    rows = all_rows(alphabet_files() + random_files)
    rows += [list(range(20)), [0] * 20, [10**9] * 10 + [5] * 10]
    for row in rows:
        assert raa.eval_partition(row) == plain_score(row, raa.BLOSUM62), row
        assert raa.eval_partition(row, qij) == plain_score(row, qij), row
        assert raa.eval_partition(row, tables=raa.BLOSUM62) == raa.eval_partition(row)


def test_published_scores():
    # The one-subset score: 0.9999995 ln(0.9999995 / 1.0).
    assert raa.eval_partition([0] * 20) == pytest.approx(-4.9999988e-7, abs=1e-13)
    # dayhoff6, as raa-inspect's README prints it.
    assert f"{raa.eval_partition(DAYHOFF6):.6f}" == "0.533240"
    assert raa.subsets_text(DAYHOFF6) == "AGPST RHK NDQE C ILMV FWY"
    # Labels of more than 20 subsets are renumbered, not lost.
    assert raa.subsets_text([100 + k for k in range(20)]) == " ".join(raa.AA)


@pytest.mark.parametrize(
    "row, error",
    [
        (None, TypeError),
        (5, TypeError),
        ("ARNDCQEGHILKMFPSTWYV", TypeError),
        (b"ARNDCQEGHILKMFPSTWYV", TypeError),
        ([0.0] * 20, TypeError),
        (["0"] * 20, TypeError),
        ([[0]] * 20, TypeError),
        ({k: 0 for k in range(20)}, TypeError),
        ([0] * 19, ValueError),
        ([0] * 21, ValueError),
        ([], ValueError),
        ([2**31] + [0] * 19, ValueError),
        ([-(2**31) - 1] + [0] * 19, ValueError),
        ([2**70] + [0] * 19, ValueError),
    ],
)
def test_bad_rows(row, error):
    for call in [
        raa.normalize,
        raa.max_partition,
        raa.subset_matrix,
        raa.subsets_text,
        raa.eval_partition,
        lambda r: raa.equals(DAYHOFF6, r),
        lambda r: raa.condense([DAYHOFF6, r]),
    ]:
        with pytest.raises(error) as raised:
            call(row)
        assert type(raised.value) is error


def test_negative_labels_are_not_scored():
    """A label below 0 would leave its letter out of every subset, and the
    score would be that of fewer letters: an error, naming the letter."""
    row = list(DAYHOFF6)
    row[3] = -1
    for score in [raa.eval_partition, raa.information]:
        with pytest.raises(ValueError, match=r"^row\[D\] is -1: a label to score is 0 or more$"):
            score(row)
        with pytest.raises(ValueError, match=r"^row\[A\] is -1"):
            score([-1] * 20)
    # Other functions take any label, as the rows of the library do.
    assert raa.max_partition(row) == max(row)


def test_tables_must_be_tables():
    with pytest.raises(TypeError, match="^tables is a raa.Tables or None, not str$"):
        raa.eval_partition(DAYHOFF6, "BLOSUM62")
    with pytest.raises(TypeError, match="^tables is a raa.Tables or None, not list$"):
        raa.eval_partition(DAYHOFF6, raa.BLOSUM62.f)
