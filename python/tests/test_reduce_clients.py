"""raa-reduce's output, and raa's, read by a real client, Biopython: the score
matrix by Bio.Align.substitution_matrices and used by PairwiseAligner, the
reduced FASTA by Bio.SeqIO; and Biopython's sequences reduced by raa."""

import gzip

import numpy
import pytest

import raa
from conftest import SOURCE, run

Bio = pytest.importorskip(
    "Bio", reason="Biopython is not installed (Debian: python3-biopython)")
from Bio import SeqIO  # noqa: E402
from Bio.Seq import MutableSeq, Seq  # noqa: E402
from Bio.SeqRecord import SeqRecord  # noqa: E402
from Bio.Align import PairwiseAligner, substitution_matrices  # noqa: E402

EXAMPLE = "AST RQEK ND C G H ILMV FY P W"
# The two groups worked by hand in tests/cli/raa-reduce: ADS against the
# other 17 letters, scoring 3 inside ADS, -4 across, 1 inside the rest; B
# (D in one group, N in the other) 0 against every letter; X -1; * -4.
TWO_GROUPS = "ASD RNCQEGHILKMFPTWYV"
TWO_GROUP_TABLES = (SOURCE / "tests" / "cli" / "raa-reduce" /
                    "score-matrix-two-groups" / "two-groups.qij")
LETTERS = "ARNDCQEGHILKMFPSTWYVBJZX*"


@pytest.fixture(scope="module")
def two_group_matrix(tmp_path_factory):
    path = tmp_path_factory.mktemp("matrix") / "two-groups.mat"
    path.write_bytes(run("reduce", "--alphabet", TWO_GROUPS, "--score-matrix",
                         "--tables", TWO_GROUP_TABLES).stdout)
    return substitution_matrices.read(str(path))


def test_biopython_reads_the_matrix(two_group_matrix):
    m = two_group_matrix
    assert m.alphabet == LETTERS
    group = {letter: 0 if letter in "ADS" else 1 for letter in LETTERS[:23]}
    for a in LETTERS:
        for b in LETTERS:
            if "*" in (a, b):
                expected = 1 if a == b else -4
            elif "X" in (a, b):
                expected = -1
            elif "B" in (a, b):
                expected = 0
            elif group[a] == group[b]:
                expected = 3 if group[a] == 0 else 1
            else:
                expected = -4
            assert m[a, b] == expected, (a, b)


def test_aligner_scores_reduced_sequences_with_the_matrix(two_group_matrix):
    # MKTAYIAK and MKSAYLAR reduce to RRRARRAR and RRAARRAR (A and S to A,
    # every other letter here to R). Without gaps the pairs score R-R 1, R-R
    # 1, R-A -4, A-A 3, R-R 1, R-R 1, A-A 3, R-R 1: 7. A gap costs 10 at
    # least, more than any pair could win back.
    reduced = run("reduce", "--alphabet", TWO_GROUPS,
                  input=b">a\nMKTAYIAK\n>b\nMKSAYLAR\n").stdout.decode()
    assert reduced == ">a\nRRRARRAR\n>b\nRRAARRAR\n"
    first, second = reduced.split("\n")[1], reduced.split("\n")[3]
    aligner = PairwiseAligner()
    aligner.substitution_matrix = two_group_matrix
    aligner.open_gap_score = -10
    aligner.extend_gap_score = -1
    aligner.mode = "global"
    assert aligner.score(first, second) == 7
    assert aligner.align(first, second)[0].score == 7


def test_as_biopython_is_the_written_matrix_as_biopython_reads_it(two_group_matrix):
    """The module's matrix as an Array: the scores, letters and header that
    Biopython reads from raa-reduce's file of the same matrix."""
    tables = raa.Tables.read(TWO_GROUP_TABLES)
    array = raa.reduced_matrix(TWO_GROUPS, tables).as_biopython()
    assert isinstance(array, substitution_matrices.Array)
    assert array.alphabet == two_group_matrix.alphabet == LETTERS
    assert numpy.array_equal(array, two_group_matrix)
    assert array.header == two_group_matrix.header
    assert array.header[1] == f"Tables: {TWO_GROUP_TABLES}"


def test_aligner_scores_with_the_modules_matrix():
    # As above by hand: RRRARRAR against RRAARRAR scores 7 without gaps.
    tables = raa.Tables.read(TWO_GROUP_TABLES)
    aligner = PairwiseAligner(mode="global", open_gap_score=-10, extend_gap_score=-1)
    aligner.substitution_matrix = raa.reduced_matrix(TWO_GROUPS, tables).as_biopython()
    first = raa.reduce_sequence(Seq("MKTAYIAK"), TWO_GROUPS)
    second = raa.reduce_sequence(MutableSeq("MKSAYLAR"), TWO_GROUPS)
    assert (first, second) == ("RRRARRAR", "RRAARRAR")
    assert aligner.score(first, second) == 7


def test_sequences_of_records_are_reduced_and_records_refused():
    record = SeqRecord(Seq("MKTAYIAK"), id="a")
    assert raa.reduce_sequence(record.seq, TWO_GROUPS) == "RRRARRAR"
    with pytest.raises(TypeError, match=r"\(for a SeqRecord, its \.seq\), not Bio\.SeqRecord\.SeqRecord$"):
        raa.reduce_sequence(record, TWO_GROUPS)


FASTA = (
    b">sp|P69905|HBA_HUMAN Hemoglobin subunit alpha OS=Homo sapiens\n"
    b"MVLSPADKTNVKAAWGKVGAHAGEYGAEALERMFLSFPTTKTYFPHF\n"
    b"DLSHGSAQVKGHGKKVADALTNAVAHVDDMPNALSALSDLHAHKL\n"
    b">tr|Q0001 fragment, soft-masked\r\n"
    b"mvlspADKTNvkaaBZJUOX*\r\n"
    b">empty\n"
    b">last no newline\n"
    b"MKV")


@pytest.mark.parametrize("compress", [False, True], ids=["plain", "gzip"])
def test_seqio_reads_the_reduced_fasta_back(tmp_path, compress):
    source = tmp_path / ("in.fa.gz" if compress else "in.fa")
    source.write_bytes(gzip.compress(FASTA, mtime=0) if compress else FASTA)
    out = tmp_path / "reduced.fa"
    out.write_bytes(run("reduce", "--alphabet", EXAMPLE, source).stdout)
    (tmp_path / "plain.fa").write_bytes(FASTA)
    before = list(SeqIO.parse(str(tmp_path / "plain.fa"), "fasta"))
    after = list(SeqIO.parse(str(out), "fasta"))
    assert [r.id for r in after] == [r.id for r in before]
    assert [r.description for r in after] == [r.description for r in before]
    assert [len(r.seq) for r in after] == [len(r.seq) for r in before]
    # The map of EXAMPLE, worked out by hand: each letter to the first
    # letter of its group, B to N, Z to R, J to I, U to C, O to R.
    table = str.maketrans("ARNDCQEGHILKMFPSTWYVBZJUOX",
                          "ARNNCRRGHIIRIFPAAWFINRICRX")
    table.update(str.maketrans("arndcqeghilkmfpstwyvbzjuox",
                               "arnncrrghiirifpaawfinricrx"))
    assert [str(r.seq) for r in after] == [
        str(r.seq).translate(table) for r in before]
