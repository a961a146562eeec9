"""The condensation: the option line against raa-condense, the classes
against raa-inspect --classes."""

import warnings

import pytest

import raa
from conftest import AA, EXAMPLES, alphabet_files, lists, run


def rows_of(path):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", raa.TruncationWarning)
        return raa.read_partitions(path)


def test_option_line_is_that_of_raa_condense(random_files):
    for path in alphabet_files() + random_files:
        report = run("condense", path).stdout
        expected = report[report.rindex(b"\n", 0, len(report) - 1) + 1 :]
        assert raa.condense(rows_of(path)).option_line.encode() == expected, path


def classes_text(condensation):
    """raa-inspect --classes rebuilt from the condensation."""
    text = "class\tflags\tordered_pairs\tpairs\tf\tb\n"
    for k, c in enumerate(condensation.classes, start=1):
        flags = "".join("1" if flag else "0" for flag in c.flags)
        text += f"{k}\t{flags}\t{c.ordered_pairs}\t{' '.join(c.pairs)}\t{c.f:.5f}\t{c.b:.5f}\n"
    return text


def test_classes_are_those_of_raa_inspect(random_files):
    qij = EXAMPLES / "blosum62.qij"
    for tables_args, tables in [((), None), (("--tables", qij), raa.Tables.read(qij))]:
        for path in alphabet_files() + random_files:
            expected = run("inspect", "--classes", *tables_args, path).stdout
            condensation = raa.condense(rows_of(path), tables)
            assert classes_text(condensation).encode() == expected, path


def test_class_of_each_pair(random_files):
    for path in alphabet_files() + random_files:
        condensation = raa.condense(rows_of(path))
        class_of = lists(condensation.class_of)
        assert condensation.partitions == len(rows_of(path))
        for k, c in enumerate(condensation.classes):
            assert len(c.flags) == condensation.partitions
            for a, b in c.pairs:
                i, j = AA.index(a), AA.index(b)
                assert class_of[i][j] == class_of[j][i] == k
            assert c.ordered_pairs == sum(row.count(k) for row in class_of)


def test_worked_example():
    """The three-line file whose classes the option line's description works
    out by hand, two lines of it as the alphabet file has them."""
    rows = [
        "AGST C DENQ HKR ILMV FWY P",
        b"AG,ST;C.DENQ-HKRILMVFWYP",
        raa.parse_partition(""),
    ]
    condensation = raa.condense(rows)
    assert condensation.option_line == (
        " -A 4 -B 3 -M \\{\\{0,1,0,1\\},\\{0,0,1,1\\},\\{1,1,1,1\\}\\}"
        " -f 0.36545,0.03198,0.10028,0.50229 -b 0.61569,0.03208,0.18435,0.16788\n"
    )
    assert [c.flags for c in condensation.classes] == [
        [False, False, True],
        [True, False, True],
        [False, True, True],
        [True, True, True],
    ]
    assert [c.ordered_pairs for c in condensation.classes] == [246, 8, 86, 60]
    assert condensation.classes[1].pairs == ["AS", "AT", "GS", "GT"]
    assert repr(condensation) == "Condensation(partitions=3, classes=4)"
    assert repr(condensation.classes[1]) == (
        "PairClass(ordered_pairs=8, f=0.03198, b=0.03208, flags=[True, False, True], "
        "pairs=['AS', 'AT', 'GS', 'GT'])"
    )
    # Longer lists by their first eight items and their length.
    first = condensation.classes[0]
    shown = ", ".join(repr(pair) for pair in first.pairs[:8])
    assert len(first.pairs) > 8
    assert repr(first) == (
        "PairClass(ordered_pairs=246, f=0.36545, b=0.61569, flags=[False, False, True], "
        f"pairs=[{shown}, ... {len(first.pairs)} in all])"
    )


def test_no_partitions():
    condensation = raa.condense([])
    assert condensation.option_line == " -A 1 -B 0 -M \\{\\} -f 1.00000 -b 1.00000\n"
    [only] = condensation.classes
    assert (only.flags, only.ordered_pairs, len(only.pairs)) == ([], 400, 210)


@pytest.mark.parametrize(
    "rows, tables, error",
    [
        ([[0] * 20] * 257, None, ValueError),
        ([[0] * 19], None, ValueError),
        (None, None, TypeError),
        ("AGPST C DENQ", None, TypeError),
        ([5], None, TypeError),
        ([[0] * 20], [[1.0] * 20] * 20, TypeError),
    ],
)
def test_bad_arguments(rows, tables, error):
    with pytest.raises(error) as raised:
        raa.condense(rows, tables)
    assert type(raised.value) is error


def test_at_most_256_partitions():
    assert raa.condense([[0] * 20] * 256).partitions == 256
