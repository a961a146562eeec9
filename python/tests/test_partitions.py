"""Partitions: reading alphabet files and lines, checked against what
raa-condense and raa-inspect print for the same files; and what one
partition is (normalize, equals, max_partition, the same-subset matrix, the
score), and how partitions are taken from Python."""

import gzip
import subprocess
import sys
import warnings

import pytest

import raa
from conftest import AA, EXAMPLES, SOURCE, alphabet_files, lists, plain_score, run, visible

PRINTED = b"* PRINTED (normalized) : \n"
COMMAND_LINE = b"* COMMAND LINE : \n"
DAYHOFF6 = raa.parse_partition("AGPST C DENQ FWY HKR ILMV")


def read_with_warnings(read, path):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        result = read(path)
    return result, caught


def expected_warning(stderr):
    """The TruncationWarnings that match the tool's standard error: its
    warning lines, without the " WARNING : " that begins them."""
    text = stderr.decode("utf-8", "surrogateescape")
    prefix = " WARNING : "
    return [line[len(prefix) :] for line in text.splitlines() if line.startswith(prefix)]


def printed_section(path):
    """The normalized partitions of raa-condense's report, and its standard
    error."""
    done = run("condense", path)
    start = done.stdout.index(PRINTED) + len(PRINTED)
    return done.stdout[start:done.stdout.index(COMMAND_LINE)], done.stderr


def displayed(row):
    """A normalized row as raa-condense prints it: the letters of each label
    in AA order, each subset followed by a tab."""
    subsets = {}
    for k, label in enumerate(row):
        subsets.setdefault(label, "")
        subsets[label] += AA[k]
    return "".join(subsets[label] + "\t" for label in sorted(subsets)) + "\n"


def test_rows_and_warning_are_those_of_raa_condense(random_files):
    for path in alphabet_files() + random_files:
        section, stderr = printed_section(path)
        rows, caught = read_with_warnings(raa.read_partitions, path)
        assert all(len(row) == 20 for row in rows)
        text = "".join(displayed(raa.normalize(row)) for row in rows)
        assert text.encode() == section, path
        assert [str(w.message) for w in caught] == expected_warning(stderr), path
        assert all(w.category is raa.TruncationWarning for w in caught)


def test_truncation_warning_names_the_file(tmp_path):
    path = tmp_path / "long.txt"
    path.write_text("ILMV FWY\n" * 257)
    with pytest.warns(raa.TruncationWarning) as caught:
        rows = raa.read_partitions(path)
    assert len(rows) == 256
    assert [str(w.message) for w in caught] == [
        f"{path} has more than 256 lines; only the first 256 are read"
    ]
    # A file of exactly 256 lines is read whole, without a warning.
    path.write_text("ILMV FWY\n" * 256)
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert len(raa.read_partitions(str(path))) == 256


def test_truncation_warning_can_be_an_error(tmp_path):
    path = tmp_path / "long.txt"
    path.write_text("C\n" * 300)
    with warnings.catch_warnings():
        warnings.simplefilter("error", raa.TruncationWarning)
        with pytest.raises(raa.TruncationWarning):
            raa.read_partitions(path)


def test_each_line_parses_as_the_file_reads_it(random_files):
    for path in alphabet_files() + random_files:
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", raa.TruncationWarning)
            rows = raa.read_partitions(path)
        lines = path.read_bytes().split(b"\n")[: len(rows)]
        assert [raa.parse_partition(line) for line in lines] == rows, path
        # The newline that ends a line in the file may end the string too.
        assert [raa.parse_partition(line + b"\n") for line in lines] == rows


def test_parse_partition_of_a_string():
    # dayhoff6: each subset numbered by its place on the line.
    labels = {"AGPST": 0, "C": 1, "DENQ": 2, "FWY": 3, "HKR": 4, "ILMV": 5}
    expected = [next(v for s, v in labels.items() if a in s) for a in AA]
    assert raa.parse_partition("AGPST C DENQ FWY HKR ILMV") == expected
    assert raa.parse_partition("dayhoff6 AGPST,C;DENQ.FWY-HKR\tILMV\n") == expected
    # A str gives back the bytes that inspect_partitions decoded.
    assert raa.parse_partition("\udcff AG ST") == raa.parse_partition(b"\xff AG ST")
    # Letters not named join the first subset; the last naming counts.
    assert raa.parse_partition("") == [0] * 20
    assert raa.parse_partition("A A") == [1] + [0] * 19


def test_inspect_table_is_that_of_raa_inspect(random_files):
    """raa-inspect's table rebuilt from inspect_partitions, eval_partition
    and information, byte for byte, with the built-in tables and with a
    table file."""
    qij = EXAMPLES / "blosum62.qij"
    for tables_args, tables in [((), None), (("--tables", qij), raa.Tables.read(qij))]:
        for path in alphabet_files() + random_files:
            expected = run("inspect", *tables_args, path).stdout
            lines, _ = read_with_warnings(raa.inspect_partitions, path)
            text = "line\tname\tsubsets\tscore\tinformation\tpartition\tnotes\n"
            for line in lines:
                score = raa.eval_partition(line.partition, tables)
                information = raa.information(line.partition, tables)
                text += (
                    f"{line.line}\t{visible(line.name)}\t{line.subsets}\t"
                    f"{score:.6f}\t{information:.6f}\t"
                    f"{raa.subsets_text(line.partition)}\t{line.notes}\n"
                )
            assert text.encode() == expected, path


def test_line_report_fields(tmp_path):
    path = tmp_path / "mine.txt"
    path.write_bytes(
        b"dayhoff6 AGPST C DENQ FWY HKR ILMV\n"
        b"hp2 AGTSNQDEHRKP CMFIL\n"
        b"caf\xc3\xa9 AGPST C DENQ FWY HKR ILMVA\0xyz\n"
        b"\xff AGPST C DENQ FWY HKR ILMV\n"
    )
    first, second, third, fourth = raa.inspect_partitions(path)
    assert (first.line, first.name, first.subsets, first.clean) == (1, "dayhoff6", 6, True)
    # The partition as a line, as every function takes it.
    assert first.partition == "AGPST RHK NDQE C ILMV FWY"
    assert raa.parse_partition(third.partition) == raa.normalize(third.row)
    assert (second.missing, second.notes) == ("WYV", "missing=WYV")
    assert (third.name, third.repeated, third.nul) == ("caf\xe9", "A", 4)
    assert (third.notes, third.clean) == ("repeated=A,nul=4", False)
    # A name that is not UTF-8 gives its bytes back.
    assert fourth.name.encode("utf-8", "surrogateescape") == b"\xff"
    assert (fourth.same_as, fourth.notes) == (1, "same_as=1")


def test_named_partitions_are_the_rows_with_their_lines(random_files):
    """read_named_partitions: the rows of read_partitions, with the line,
    name and notes inspect_partitions reports for each."""
    for path in alphabet_files() + random_files:
        named, caught = read_with_warnings(raa.read_named_partitions, path)
        rows, expected = read_with_warnings(raa.read_partitions, path)
        assert [p.row for p in named] == rows, path
        assert [str(w.message) for w in caught] == [str(w.message) for w in expected]
        lines, _ = read_with_warnings(raa.inspect_partitions, path)
        assert [(p.line, p.name, p.notes) for p in named] == [(l.line, l.name, l.notes) for l in lines]
        assert [l.row for l in lines] == rows


def test_named_partitions_by_hand(tmp_path):
    path = tmp_path / "mine.txt"
    path.write_bytes(b"dayhoff6 AGPST C DENQ FWY HKR ILMV\nC AG x\n\xff hp2 AGTSNQDEHRKP CMFILVWY\n")
    first, second, third = raa.read_named_partitions(path)
    assert first == (1, "dayhoff6", raa.parse_partition("AGPST C DENQ FWY HKR ILMV"), "")
    # A tuple: unpacked, or read by field.
    line, name, row, notes = second
    assert (line, name, notes) == (2, "x", "missing=RNDQEHILKMFPSTWYV")
    # C's token first: C labelled 0, A and G 1, the letters not named 0.
    assert row == [1 if a in "AG" else 0 for a in AA]
    assert third.name == "\udcff hp2" and third.notes == ""
    assert repr(first) == f"NamedPartition(line=1, name='dayhoff6', row={first.row!r}, notes='')"


@pytest.mark.parametrize(
    "text, message",
    [
        ("lvim c ag", "no amino-acid letter named (letters are upper case) (notes empty)"),
        ("", "no amino-acid letter named (letters are upper case) (notes empty)"),
        ("AGPST C DENQ FWY HKR", "ILMV never named (notes missing=ILMV)"),
        ("AGPST C DENQ FWY HKR ILMVA", "A named more than once (notes repeated=A)"),
        (
            "AGPST C DENQ FWY HKR ILMVx!",
            "characters 'x!' ignored (notes ignored=x!)",
        ),
        (
            "murphy2 AGPST C DENQ FWY HKR\0ILMV",
            "ILMV never named; a NUL byte cuts off 5 bytes (notes missing=ILMV,nul=5)",
        ),
        (
            b"AGPST C DENQ FWY HKR\xe9 ILMV AA",
            "A named more than once; characters '\\xE9' ignored (notes repeated=A,ignored=\\xE9)",
        ),
    ],
)
def test_strict_parse_says_what_the_line_has(text, message):
    """strict=True refuses a line with notes, saying which; without it the
    line is read as the files are."""
    with pytest.raises(ValueError) as raised:
        raa.parse_partition(text, strict=True)
    assert str(raised.value) == "not a clean partition line: " + message
    assert len(raa.parse_partition(text)) == 20


def test_strict_parse_of_a_clean_line():
    for text in ["dayhoff6 AGPST C DENQ FWY HKR ILMV\n", "C AGPST DENQ FWY HKR ILMV"]:
        assert raa.parse_partition(text, strict=True) == raa.parse_partition(text)
    with pytest.raises(TypeError, match="^strict is True or False, not str$"):
        raa.parse_partition("ILMV", strict="yes")
    with pytest.raises(ValueError, match="newline before its end"):
        raa.parse_partition("ILMV\nFWY", strict=True)


def test_line_report_repr(tmp_path):
    path = tmp_path / "mine.txt"
    path.write_bytes(b"murphy2 AGPST C DENQ FWY HKR\n")
    [line] = raa.inspect_partitions(path)
    # The letters not named join the first subset.
    assert repr(line) == (
        "LineReport(line=1, name='murphy2', subsets=5, "
        "partition='AGILMPSTV RHK NDQE C FWY', notes='missing=ILMV')"
    )


@pytest.mark.parametrize("read", [raa.read_partitions, raa.inspect_partitions])
def test_gzip_files_read_as_the_plain_ones(read, tmp_path):
    """Unlike raa-condense, which reads its file as it is, the module reads
    an alphabet file compressed by Python's gzip as the plain file."""
    packed = tmp_path / "published.txt.gz"
    packed.write_bytes(gzip.compress((EXAMPLES / "published.txt").read_bytes()))
    assert list(map(repr, read(packed))) == list(map(repr, read(EXAMPLES / "published.txt")))


@pytest.mark.parametrize("read", [raa.read_partitions, raa.inspect_partitions])
def test_files_that_cannot_be_read_are_os_errors(read, tmp_path):
    # As raa-inspect reads them: raa-condense's message for a directory is
    # its own.
    for path in [tmp_path / "no such file.txt", tmp_path]:
        expected = run("inspect", path, status=255).stderr
        with pytest.raises(OSError) as error:
            read(path)
        assert type(error.value) is OSError
        # The tool's line is the message after its " ERROR : ".
        assert " ERROR : " + str(error.value) + "\n" == expected.decode()


def test_a_lower_case_word_of_letters_is_said_to_be_the_name():
    # As raa-reduce warns: S and T in lower case are the line's name.
    with pytest.warns(raa.PartitionWarning) as caught:
        raa.letter_map("AG C DENQ HKR ILMV FWY P st")
    expected = run("reduce", "--alphabet", "AG C DENQ HKR ILMV FWY P st", "--map").stderr.decode()
    assert str(caught[0].message) == (
        "not a clean partition line: ST never named (notes missing=ST); 'st' is amino-acid "
        "letters in lower case, read as the name: letters are upper case, as 'ST'")
    assert expected.endswith("; 'st' is amino-acid letters in lower case, read as the name: "
                             "letters are upper case, as 'ST'\n")


@pytest.mark.parametrize("read", [raa.inspect_partitions, raa.read_named_partitions])
def test_files_of_another_kind_are_value_errors(read):
    # Refused as raa-inspect refuses them, the kind and the line named; an
    # alignment read as partitions would be lines of nonsense.
    for path in [SOURCE / "tests" / "cli" / "raa-seeds" / "observed-hand" / "hand.sto", EXAMPLES / "blosum62.qij"]:
        expected = run("inspect", path, status=255).stderr
        with pytest.raises(ValueError) as error:
            read(path)
        assert " ERROR : " + str(error.value) + "\n" == expected.decode()
        assert "this looks like " in str(error.value)
    # read_partitions reads any file as raa-condense does.
    assert len(raa.read_partitions(EXAMPLES / "blosum62.qij")) == 23


@pytest.mark.parametrize(
    "call, error",
    [
        (lambda: raa.read_partitions(3), TypeError),
        (lambda: raa.read_partitions(None), TypeError),
        (lambda: raa.read_partitions("a\0b"), ValueError),
        (lambda: raa.inspect_partitions(["a.txt"]), TypeError),
        (lambda: raa.read_named_partitions(None), TypeError),
        (lambda: raa.parse_partition("ILMV\nFWY"), ValueError),
        (lambda: raa.parse_partition("ILMV FWY\n\n"), ValueError),
        (lambda: raa.parse_partition(["ILMV", "FWY"]), TypeError),
        (lambda: raa.parse_partition(None), TypeError),
    ],
)
def test_bad_arguments(call, error):
    with pytest.raises(error) as raised:
        call()
    assert type(raised.value) is error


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


# Every function that takes a partition, called with one.
TAKE_A_PARTITION = [
    raa.normalize,
    raa.max_partition,
    raa.subset_matrix,
    raa.subsets_text,
    raa.eval_partition,
    raa.information,
    raa.letter_map,
    lambda p: raa.equals(p, DAYHOFF6),
    lambda p: raa.condense([DAYHOFF6, p]).option_line,
    lambda p: raa.reduce_sequence("MKVLAW", p),
    lambda p: raa.reduced_matrix(p).text(),
]


def test_every_function_takes_a_line():
    """A line of an alphabet file, str or bytes, is the partition its row
    is, for every function that takes a partition."""
    line = "dayhoff6 AGPST C DENQ FWY HKR ILMV"
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        for call in TAKE_A_PARTITION:
            expected = lists(call(DAYHOFF6))
            assert lists(call(line)) == expected
            assert lists(call(line.encode())) == expected
            assert lists(call(bytearray(line.encode()))) == expected


def test_a_line_with_notes_warns_and_is_read_as_the_files_are():
    # W is never named, and so joins the first subset, as in a file.
    line = "AST RQEK ND C G H ILMV FY P"
    with pytest.warns(raa.PartitionWarning) as caught:
        score = raa.eval_partition(line)
    assert [str(w.message) for w in caught] == ["not a clean partition line: W never named (notes missing=W)"]
    assert caught[0].filename == __file__
    assert score == raa.eval_partition("ASTW RQEK ND C G H ILMV FY P")
    with warnings.catch_warnings():
        warnings.simplefilter("error", raa.PartitionWarning)
        with pytest.raises(raa.PartitionWarning, match="repeated=A"):
            raa.letter_map(line + " W A")
        # Rows never warn, whatever their labels.
        raa.eval_partition([0] * 20)
    assert issubclass(raa.PartitionWarning, UserWarning)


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
    # dayhoff6, as doc/raa-inspect.md prints it.
    assert f"{raa.eval_partition(DAYHOFF6):.6f}" == "0.533240"
    assert raa.subsets_text(DAYHOFF6) == "AGPST RHK NDQE C ILMV FWY"
    # Labels of more than 20 subsets are renumbered, not lost.
    assert raa.subsets_text([100 + k for k in range(20)]) == " ".join(raa.AA)


@pytest.mark.parametrize(
    "row, error",
    [
        (None, TypeError),
        (5, TypeError),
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
    for call in TAKE_A_PARTITION:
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
        raa.eval_partition(DAYHOFF6, lists(raa.BLOSUM62.f))


@pytest.mark.parametrize(
    "call, error, message",
    [
        (lambda: raa.normalize(1.5), TypeError, "row is a line of an alphabet file (str or bytes), "
         "a row of 20 integer labels or a ScoredPartition, not float"),
        (lambda: raa.equals("ILMV FWY", 3), TypeError, "q is a line of an alphabet file (str or bytes), "
         "a row of 20 integer labels or a ScoredPartition, not int"),
        (lambda: raa.eval_partition([0] * 19 + [0.5]), TypeError, "row[V] is an integer, not float"),
        (lambda: raa.subsets_text([0] * 21), ValueError,
         "row has 20 integer labels, one per letter of ARNDCQEGHILKMFPSTWYV, not 21"),
        (lambda: raa.parse_partition(7), TypeError, "text is a str or bytes, not int"),
        (lambda: raa.read_partitions(3), TypeError, "path is a str, bytes or os.PathLike, not int"),
        (lambda: raa.inspect_partitions(None), TypeError, "path is a str, bytes or os.PathLike, not NoneType"),
        (lambda: raa.condense("ILMV FWY"), TypeError, "rows is a sequence of partitions, not str"),
        (lambda: raa.condense(["ILMV FWY", 2]), TypeError, "rows[1] is a line of an alphabet file "
         "(str or bytes), a row of 20 integer labels or a ScoredPartition, not int"),
        (lambda: raa.compare_partitions([None]), TypeError, "partitions[0] is a line of an alphabet file "
         "(str or bytes), a row of 20 integer labels or a ScoredPartition, not NoneType"),
        (lambda: raa.Tables.read(EXAMPLES / "blosum62.qij", background=1), TypeError,
         "background is a str, bytes, os.PathLike or None, not int"),
        (lambda: raa.letter_map({}), TypeError, "partition is a line of an alphabet file (str or bytes), "
         "a row of 20 integer labels or a ScoredPartition, not dict"),
    ],
)
def test_a_wrong_argument_names_its_parameter(call, error, message):
    with pytest.raises(error) as raised:
        call()
    assert type(raised.value) is error
    assert str(raised.value) == message


def test_results_that_hold_a_partition_are_taken_as_one():
    """A ScoredPartition of a search and a LineReport of inspect_partitions
    stand for their partition wherever one is taken."""
    best = raa.best_partitions(subsets=[4, 8])
    lines = raa.inspect_partitions(EXAMPLES / "published.txt")
    for result in [*best, *lines]:
        assert raa.subsets_text(result) == result.partition
        assert raa.eval_partition(result) == raa.eval_partition(result.partition)
        assert raa.letter_map(result) == raa.letter_map(result.partition)
        assert raa.equals(result, result.row)
    assert raa.condense(best).option_line == raa.condense([b.partition for b in best]).option_line
    [compared] = raa.compare_partitions([best[1]])
    assert compared.gap == 0
    assert raa.reduce_sequence("MKVLAT", best[0]) == raa.reduce_sequence("MKVLAT", best[0].partition)
    assert raa.reduced_matrix(best[1]).text() == raa.reduced_matrix(best[1].partition).text()

