"""letter_map, reduce_sequence and reduced_matrix: against the rules worked
out by hand, ncbi-data's BLOSUM62, and raa-reduce itself."""

from pathlib import Path

import numpy
import pytest

import raa
from conftest import AA, SOURCE, run

CASES = SOURCE / "tests" / "cli" / "raa-reduce"
EXAMPLE = "AST RQEK ND C G H ILMV FY P W"
SINGLETONS = " ".join(AA)
NCBI_BLOSUM62 = Path("/usr/share/ncbi/data/BLOSUM62")


def rules():
    """The rows of the command-line cases' table of rules: alphabet,
    residues and what they become, worked out by hand."""
    lines = (CASES / "mapping-rules" / "rules.txt").read_text().splitlines()
    return [tuple(line.split("|")) for line in lines if not line.startswith("#")]


# Some of the rules' alphabets are not clean on purpose (letters not named),
# and warn so.
@pytest.mark.filterwarnings("ignore::raa.PartitionWarning")
@pytest.mark.parametrize("alphabet,residues,reduced", rules())
def test_reduce_sequence_follows_the_rules(alphabet, residues, reduced):
    assert raa.reduce_sequence(residues, alphabet) == reduced
    # A row gives the same as its line.
    row = raa.parse_partition(alphabet)
    assert raa.reduce_sequence(residues, row) == reduced


def test_reduce_sequence_keeps_every_other_character():
    text = "\n\r\t >1.\u00e9\udcff"
    assert raa.reduce_sequence(text, EXAMPLE) == text
    assert raa.reduce_sequence(b"MKV", EXAMPLE) == "IRI"
    assert raa.reduce_sequence(bytearray(b"MKV"), EXAMPLE) == "IRI"


def test_letter_map_is_what_the_tool_prints():
    # By hand: the first letter of each group in AA order, B with D and N
    # together to N, Z with E and Q to R, J with I and L to I, U as C, O as K.
    expected = dict(zip("ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                        "ANCNRFGHIIRIINRPRRAACIWXFR"))
    assert raa.letter_map(EXAMPLE) == expected
    printed = run("reduce", "--alphabet", EXAMPLE, "--map").stdout.decode()
    assert dict(line.split("\t") for line in printed.splitlines()) == expected


def test_reduced_matrix_of_one_letter_groups_is_blosum62():
    m = raa.reduced_matrix(SINGLETONS)
    assert m.letters == "ARNDCQEGHILKMFPSTWYVBJZX*"
    assert isinstance(m.scores, numpy.ndarray)
    assert m.scores.shape == (25, 25) and m.scores.dtype == numpy.int32
    # A view of the matrix, which it cannot change.
    with pytest.raises(ValueError, match="read-only"):
        m.scores[0, 0] = 7
    assert m["A", "A"] == 4
    # The figures of the BLOSUM62 file of the BLOCKS database.
    assert m.entropy_bits == pytest.approx(0.6979, abs=5e-5)
    assert m.expected_bits == pytest.approx(-0.5209, abs=5e-5)
    assert m.lambda_ == pytest.approx(0.34657359, abs=1e-8)
    if not NCBI_BLOSUM62.exists():
        pytest.skip(f"ncbi-data is not installed: {NCBI_BLOSUM62} is missing")
    lines = [line.split() for line in NCBI_BLOSUM62.read_text().splitlines()
             if not line.startswith("#")]
    assert "".join(lines[0]) == m.letters
    ncbi = numpy.array([[int(v) for v in row[1:]] for row in lines[1:]])
    assert (m.scores == ncbi).all()


def test_reduced_matrix_of_two_groups_by_hand():
    # The case of tests/cli/raa-reduce/score-matrix-two-groups: 3 inside ADS,
    # -4 across, 1 inside the rest; B spans both groups and scores 0.
    tables = raa.Tables.read(CASES / "score-matrix-two-groups" / "two-groups.qij")
    m = raa.reduced_matrix("ASD RNCQEGHILKMFPTWYV", tables)
    assert (m["A", "D"], m["A", "R"], m["R", "W"], m["B", "A"]) == (3, -4, 1, 0)
    assert (m["X", "X"], m["*", "A"], m["*", "*"]) == (-1, -4, 1)
    assert m.expected_score == pytest.approx(-0.75)
    scores = m.as_dict()
    assert len(scores) == 625 and scores["S", "A"] == 3
    # At scale 4: 4 log2(3.2) = 6.71, 4 log2(0.2667) = -7.63.
    m4 = raa.reduced_matrix("ASD RNCQEGHILKMFPTWYV", tables, scale=4)
    assert (m4["A", "S"], m4["A", "R"], m4.scale) == (7, -8, 4)


def test_reduced_matrix_text_is_what_the_tool_writes():
    written = run("reduce", "--alphabet", EXAMPLE, "--score-matrix").stdout
    assert raa.reduced_matrix(EXAMPLE).text().encode() == written
    tables = raa.Tables.read(CASES / "score-matrix-two-groups" / "two-groups.qij")
    written = run("reduce", "--alphabet", "ASD RNCQEGHILKMFPTWYV",
                  "--score-matrix", "--tables", "two-groups.qij",
                  cwd=CASES / "score-matrix-two-groups").stdout
    text = raa.reduced_matrix("ASD RNCQEGHILKMFPTWYV", tables).text(
        source="two-groups.qij")
    assert text.encode() == written


def test_the_header_says_where_the_tables_come_from(monkeypatch):
    """Read from a file with a background, the tables say so as raa-reduce
    does for the same arguments."""
    case = CASES / "score-matrix-background-file"
    arguments = ["../score-matrix-two-groups/two-groups.qij", "uniform.bg"]
    written = run("reduce", "--alphabet", "ASD RNCQEGHILKMFPTWYV", "--score-matrix",
                  "--tables", arguments[0], "--background", arguments[1], cwd=case).stdout
    monkeypatch.chdir(case)
    tables = raa.Tables.read(*arguments)
    assert tables.source == "../score-matrix-two-groups/two-groups.qij; background uniform.bg"
    assert raa.reduced_matrix("ASD RNCQEGHILKMFPTWYV", tables).text().encode() == written


def test_bad_arguments():
    with pytest.raises(ValueError):
        raa.reduced_matrix(EXAMPLE, scale=0)
    with pytest.raises(ValueError):
        raa.reduced_matrix(SINGLETONS, scale=1e12)
    with pytest.raises(KeyError):
        raa.reduced_matrix(EXAMPLE)["U", "A"]
    with pytest.raises(TypeError):
        raa.letter_map(3.5)
    with pytest.raises(ValueError):
        raa.reduce_sequence("MKV", [0] * 19)


def test_repr_shows_the_figures():
    m = raa.reduced_matrix(EXAMPLE)
    assert repr(m) == (
        f"ReducedMatrix(alphabet='{EXAMPLE}', scale=2.0, lambda_={m.lambda_!r}, "
        f"entropy_bits={m.entropy_bits!r}, expected_bits={m.expected_bits!r}, "
        f"expected_score={m.expected_score!r})"
    )


@pytest.mark.parametrize(
    "call, error, message",
    [
        (lambda: raa.reduced_matrix(EXAMPLE, scale=0), ValueError, "the scale is a positive number, not 0"),
        (lambda: raa.reduced_matrix(EXAMPLE, scale="2"), TypeError, "scale is a number, not str"),
        (lambda: raa.reduced_matrix(EXAMPLE, scale=True), TypeError, "scale is a number, not bool"),
        (
            lambda: raa.reduced_matrix(EXAMPLE, numpy.ones((20, 20))),
            TypeError,
            "tables is a raa.Tables or None, not numpy.ndarray",
        ),
        (
            lambda: raa.letter_map(3.5),
            TypeError,
            "partition is a line of an alphabet file (str or bytes), a row of 20 integer labels or a "
            "ScoredPartition, not float",
        ),
        (
            lambda: raa.reduce_sequence("MKV", [0] * 19),
            ValueError,
            "partition has 20 integer labels, one per letter of ARNDCQEGHILKMFPSTWYV, not 19",
        ),
        (
            lambda: raa.reduce_sequence(None, EXAMPLE),
            TypeError,
            "text is a str, bytes or an object whose str() is the sequence, "
            "such as Bio.Seq.Seq (for a SeqRecord, its .seq), not NoneType",
        ),
        (
            lambda: raa.reduce_sequence(list("MKV"), EXAMPLE),
            TypeError,
            "text is a str, bytes or an object whose str() is the sequence, "
            "such as Bio.Seq.Seq (for a SeqRecord, its .seq), not list",
        ),
        (
            lambda: raa.reduced_matrix(EXAMPLE)[3],
            TypeError,
            "an entry is named by two letters, as in m['A', 'R'], not int",
        ),
        (
            lambda: raa.reduced_matrix(EXAMPLE)["A", "R", "N"],
            TypeError,
            "an entry is named by two letters, as in m['A', 'R'], not a tuple of 3 items",
        ),
        (
            lambda: raa.reduced_matrix(EXAMPLE)["U", "A"],
            KeyError,
            "\"no row or column 'U'; the letters are ARNDCQEGHILKMFPSTWYVBJZX*\"",
        ),
        (lambda: raa.reduced_matrix(EXAMPLE).text(source=3), TypeError, "source is a str or None, not int"),
        (
            lambda: raa.reduced_matrix(EXAMPLE).text(source="mine\n# Scale S = 9"),
            ValueError,
            "source is one line of the header, with no line break",
        ),
    ],
)
def test_messages_say_what_was_expected(call, error, message):
    with pytest.raises(error) as raised:
        call()
    assert type(raised.value) is error
    assert str(raised.value) == message


NAMES_NONE = "names none of the 20 letters ARNDCQEGHILKMFPSTWYV, so it would reduce nothing"


@pytest.mark.parametrize("reduce", [
    raa.letter_map,
    lambda partition: raa.reduce_sequence("MKVLAT", partition),
    raa.reduced_matrix,
], ids=["letter_map", "reduce_sequence", "reduced_matrix"])
@pytest.mark.parametrize("line, message", [
    ("ilmv fwy", f"the alphabet 'ilmv fwy' {NAMES_NONE}; letters are upper case: 'ILMV FWY'"),
    ("", f"the alphabet '' {NAMES_NONE}"),
    (b">sp|x|y hello\n", f"the alphabet '>sp|x|y hello\\x0A' {NAMES_NONE}"),
])
def test_an_alphabet_that_reduces_nothing_is_a_value_error(reduce, line, message):
    """It would send every residue to A: the line's warning, then the
    error, as raa-reduce refuses it."""
    with pytest.warns(raa.PartitionWarning):
        with pytest.raises(ValueError) as raised:
            reduce(line)
    assert str(raised.value) == message


def test_a_matrix_that_would_mean_nothing_is_a_value_error():
    with pytest.raises(ValueError, match="^the alphabet has one group, so every score would be 0$"):
        raa.reduced_matrix("ARNDCQEGHILKMFPSTWYV")
    with pytest.raises(ValueError, match="^at scale 0.001 every score of the 20 letters rounds to 0$"):
        raa.reduced_matrix(EXAMPLE, scale=0.001)
    # Tables counted from nucleotides give most letters no frequency.
    dna = SOURCE / "tests" / "cli" / "raa-tables" / "alignment-nucleotides" / "dna.fa"
    with pytest.warns(raa.NucleotideWarning):
        tables = raa.Tables.from_alignments(dna, clustering=False)
    with pytest.raises(ValueError, match="^the tables give the group RQEK no frequency"):
        raa.reduced_matrix(EXAMPLE, tables)
