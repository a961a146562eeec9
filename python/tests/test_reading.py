"""Reading alphabet files and partition strings, checked against what
raa-condense and raa-inspect print for the same files."""

import warnings

import pytest

import raa
from conftest import AA, EXAMPLES, alphabet_files, run, visible

PRINTED = b"* PRINTED (normalized) : \n"
COMMAND_LINE = b"* COMMAND LINE : \n"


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
    assert raa.subsets_text(first.partition) == "AGPST RHK NDQE C ILMV FWY"
    assert (second.missing, second.notes) == ("WYV", "missing=WYV")
    assert (third.name, third.repeated, third.nul) == ("caf\xe9", "A", 4)
    assert (third.notes, third.clean) == ("repeated=A,nul=4", False)
    # A name that is not UTF-8 gives its bytes back.
    assert fourth.name.encode("utf-8", "surrogateescape") == b"\xff"
    assert (fourth.same_as, fourth.notes) == (1, "same-as=1")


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
def test_files_that_cannot_be_read_are_os_errors(read, tmp_path):
    for path in [tmp_path / "no such file.txt", tmp_path]:
        expected = run("condense", path, status=255).stderr
        with pytest.raises(OSError) as error:
            read(path)
        assert type(error.value) is OSError
        # The tool's line is the message after its " ERROR : ".
        assert " ERROR : " + str(error.value) + "\n" == expected.decode()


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
