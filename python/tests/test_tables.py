"""Pair tables: the built-in BLOSUM62, tables read from files and tables
built from Python numbers, checked against raa-inspect --tables; score
matrices read as tables, and backgrounds, against a matrix worked out by
hand, BLAST's published figures for ncbi-data's BLOSUM62, and the tools
reading the same files."""

import gzip
import math
from pathlib import Path

import pytest

import raa
from conftest import AA, EXAMPLES, SOURCE, lists, qij_text, run

PUBLISHED = EXAMPLES / "published.txt"
INSPECT_CASES = SOURCE / "tests" / "cli" / "raa-inspect"
TABLES_CASES = SOURCE / "tests" / "cli" / "raa-tables"
UNIFORM = TABLES_CASES / "uniform-matrix"
NCBI = Path("/usr/share/ncbi/data")
EMBOSS = Path("/usr/share/EMBOSS/data")


def inspect_scores(*args):
    """The score column of raa-inspect on published.txt."""
    lines = run("inspect", *args, PUBLISHED).stdout.decode().splitlines()[1:]
    return [line.split("\t")[3] for line in lines]


def scores(tables):
    return [f"{raa.eval_partition(row, tables):.6f}" for row in raa.read_partitions(PUBLISHED)]


def lower_triangle(path):
    """The numbers of a .qij file in lower-triangle form, mirrored into a
    20 x 20 square in AA order."""
    lines = [line for line in path.read_text().splitlines() if line.strip() and line.strip()[0] != "#"]
    header = lines[0].split()
    square = [[0.0] * 20 for _ in range(20)]
    for i, line in enumerate(lines[1:]):
        for j, number in enumerate(line.split()):
            a, b = AA.index(header[i]), AA.index(header[j])
            square[a][b] = square[b][a] = float(number)
    return square


def test_blosum62_is_the_built_in_table():
    # Entries of the published tables, A with A and W with Y.
    assert raa.BLOSUM62.f[0][0] == 0.0214976
    assert raa.BLOSUM62.b[0][0] == 0.0055080
    assert raa.BLOSUM62.f[17][18] == raa.BLOSUM62.f[18][17] == 0.0008874
    numpy = pytest.importorskip("numpy")
    for table in (raa.BLOSUM62.f, raa.BLOSUM62.b):
        assert (type(table), table.shape, table.dtype) == (numpy.ndarray, (20, 20), numpy.float64)
    assert raa.BLOSUM62.frequencies.shape == (20,)
    assert raa.BLOSUM62.source == "BLOSUM62, built in"


def test_arrays_are_read_only_views_of_the_tables():
    """f, b and frequencies show the tables' own numbers, which no one can
    change through them, and keep the tables alive."""
    pytest.importorskip("numpy")
    tables = raa.Tables([[float(i == j) for j in range(20)] for i in range(20)])
    f, p = tables.f, tables.frequencies
    for array in (f, tables.b, p, raa.BLOSUM62.f):
        assert not array.flags.writeable
        with pytest.raises(ValueError, match="read-only"):
            array[0] = 1
    del tables
    assert f[0, 0] == 0.05 and p[19] == 0.05


def test_read_tables_score_as_raa_inspect():
    for case in ["tables-square-reversed-crlf", "tables-zero-row"]:
        path = INSPECT_CASES / case / "tables.qij"
        assert scores(raa.Tables.read(path)) == inspect_scores("--tables", path), case


def test_gzip_files_read_as_the_plain_ones(tmp_path):
    """A table and a background compressed by Python's gzip read as the
    plain files do, as every file of the tools."""
    qij = EXAMPLES / "blosum62.qij"
    background = INSPECT_CASES / "tables-background-file" / "counts.bg"
    packed = {}
    for path in (qij, background):
        packed[path] = tmp_path / (path.name + ".gz")
        packed[path].write_bytes(gzip.compress(path.read_bytes()))
    plain = raa.Tables.read(qij, background=background)
    read = raa.Tables.read(packed[qij], background=packed[background])
    assert (lists(read.f), lists(read.b)) == (lists(plain.f), lists(plain.b))
    assert list(read.frequencies) == list(plain.frequencies)


def test_a_file_of_another_kind_says_what_it_looks_like():
    clustal = TABLES_CASES / "other-formats" / "hand.aln"
    with pytest.raises(ValueError) as raised:
        raa.Tables.read(clustal)
    assert str(raised.value) == (
        f"{clustal}:1: this looks like a Clustal alignment; tables are read as pair "
        "frequencies or counts, or as a score matrix"
    )


def test_tables_from_numbers_are_those_of_the_same_file(tmp_path):
    """Counts given as nested lists or a NumPy array, and written as a file
    for raa-inspect, score alike; the weights of blosum62.qij give the tables
    that reading it gives, to the bit."""
    qij = EXAMPLES / "blosum62.qij"
    weights = lower_triangle(qij)
    read = raa.Tables.read(qij)
    built = raa.Tables(weights)
    assert (lists(built.f), lists(built.b)) == (lists(read.f), lists(read.b))

    # Counts: whole numbers, and letters that weigh nothing.
    counts = [[(7 * i + 3 * j + 11 * i * j) % 41 for j in range(20)] for i in range(20)]
    counts = [[counts[max(i, j)][min(i, j)] for j in range(20)] for i in range(20)]
    counts[4] = [0] * 20
    for row in counts:
        row[4] = 0
    path = tmp_path / "counts.qij"
    path.write_text(qij_text(counts))
    expected = inspect_scores("--tables", path)
    assert scores(raa.Tables(counts)) == expected
    assert scores(raa.Tables(tuple(map(tuple, counts)))) == expected
    numpy = pytest.importorskip("numpy")
    assert scores(raa.Tables(numpy.array(counts, dtype=numpy.int64))) == expected
    assert scores(raa.Tables(numpy.array(counts, dtype=float))) == expected


def test_tables_of_equal_weights():
    # Every pair 1/400; every letter 1/20, so every background pair 1/400.
    tables = raa.Tables([[3] * 20 for _ in range(20)])
    assert all(value == 1 / 400 for row in lists(tables.f) for value in row)
    assert all(value == pytest.approx(1 / 400, rel=1e-15) for row in lists(tables.b) for value in row)


def test_no_negative_zero(tmp_path):
    """-0 weighs what 0 does, and no entry handed to Python keeps its sign,
    from numbers or from a file."""
    weights = [[-0.0] * 20 for _ in range(20)]
    weights[0][0], weights[1][1] = 1.0, 3.0
    path = tmp_path / "zeros.qij"
    path.write_text(qij_text(weights))
    for tables in [raa.Tables(weights), raa.Tables.read(path)]:
        assert tables.f[0][0] == 0.25 and tables.b[1][1] == 0.5625
        for table in (tables.f, tables.b):
            assert all(math.copysign(1.0, v) == 1.0 for row in lists(table) for v in row)


def bad_table_cases():
    for case in sorted(INSPECT_CASES.glob("tables-*")):
        status = case / "status"
        if status.exists() and status.read_text().strip() == "255":
            yield case


@pytest.mark.parametrize("case", bad_table_cases(), ids=lambda case: case.name)
def test_bad_table_files(case, monkeypatch):
    """Each bad table of raa-inspect's cases: ValueError, or OSError for a
    file that cannot be read, with raa-inspect's message."""
    command = (case / "cmd").read_text().split()
    name = command[command.index("--tables") + 1]
    expected = run("inspect", "--tables", name, PUBLISHED, status=255, cwd=case).stderr
    monkeypatch.chdir(case)
    error = OSError if case.name in {"tables-directory", "tables-missing-file"} else ValueError
    with pytest.raises(error) as raised:
        raa.Tables.read(name)
    assert type(raised.value) is error
    # The tool's line is the message after its " ERROR : ".
    assert " ERROR : " + str(raised.value) + "\n" == expected.decode()


def square(value=1.0, at=(0, 0)):
    table = [[1.0] * 20 for _ in range(20)]
    table[at[0]][at[1]] = value
    return table


@pytest.mark.parametrize(
    "weights, error, message",
    [
        (square(-1.0), ValueError, "weights[A][A] is negative: -1"),
        (square(-2.5, at=(19, 19)), ValueError, "weights[V][V] is negative: -2.5"),
        (square(math.nan), ValueError, "weights[A][A] is not finite: nan"),
        (square(math.inf, at=(1, 0)), ValueError, "weights[R][A] is not finite: inf"),
        (
            square(2.0, at=(3, 5)),
            ValueError,
            "weights[D][Q] is 2 but weights[Q][D] is 1: the weights are not symmetric",
        ),
        ([[0] * 20 for _ in range(20)], ValueError, "the weights are all 0"),
        ([[1] * 20 for _ in range(19)], ValueError, "weights has 20 rows of 20 numbers, not 19"),
        (
            [[1] * 20 for _ in range(19)] + [[1] * 21],
            ValueError,
            "weights[V] has 20 numbers, not 21",
        ),
        (square(2**2000), ValueError, "weights[A][A] is beyond the range of a double"),
        (None, TypeError, "weights is a 20 x 20 sequence or array of numbers, not NoneType"),
        ("weights", TypeError, "weights is a 20 x 20 sequence or array of numbers, not str"),
        ([1.0] * 20, TypeError, "weights[A] is a sequence of 20 numbers, not float"),
        (square("1"), TypeError, "weights[A][A] is a number, not str"),
        (square(None, at=(0, 4)), TypeError, "weights[A][C] is a number, not NoneType"),
        (square(1j), TypeError, "weights[A][A] is a number, not complex"),
        (
            {k: [1.0] * 20 for k in range(20)},
            TypeError,
            "weights is a 20 x 20 sequence or array of numbers, not dict",
        ),
    ],
)
def test_bad_weights(weights, error, message):
    """The first entry at fault, by its letters, as weights[i][j]."""
    with pytest.raises(error) as raised:
        raa.Tables(weights)
    assert type(raised.value) is error
    assert str(raised.value) == message


def test_bad_weights_in_an_array():
    numpy = pytest.importorskip("numpy")
    weights = numpy.ones((20, 20))
    weights[2, 7] = -3
    with pytest.raises(ValueError, match=r"^weights\[N\]\[G\] is negative: -3$"):
        raa.Tables(weights)
    with pytest.raises(ValueError, match=r"^weights has 20 rows of 20 numbers, not 3$"):
        raa.Tables(numpy.ones((3, 20)))


def test_tables_where_other_objects_are_given():
    """An array or a list where Tables are expected: a TypeError of one line
    that names the type, never the numbers."""
    numpy = pytest.importorskip("numpy")
    row = [0] * 20
    for given, kind in [(numpy.ones((20, 20)), "numpy.ndarray"), (lists(raa.BLOSUM62.f), "list")]:
        for call in [
            lambda: raa.eval_partition(row, given),
            lambda: raa.condense([row], given),
            lambda: raa.greedy_partitions(given),
            lambda: raa.best_partitions(given),
        ]:
            with pytest.raises(TypeError) as raised:
                call()
            assert str(raised.value) == f"tables is a raa.Tables or None, not {kind}"


def test_repr_shows_the_corners_of_both_tables():
    def corners(t):
        return f"[[{t[0][0]!r}, {t[0][1]!r}, ..., {t[0][19]!r}], ..., [{t[19][0]!r}, ..., {t[19][19]!r}]]"

    # Each letter with itself alone: f_ii = 1/20 and b_ii = 1/400, so the
    # relative entropy is 20 (1/20) ln 20.
    diagonal = raa.Tables([[float(i == j) for j in range(20)] for i in range(20)])
    assert repr(diagonal) == (
        f"Tables(source='weights given in Python', entropy={math.log(20)!r}, "
        f"f=[[0.05, 0.0, ..., 0.0], ..., [0.0, ..., 0.05]], b={corners(diagonal.b)})"
    )
    for tables in [diagonal, raa.BLOSUM62]:
        assert repr(tables) == (
            f"Tables(source={tables.source!r}, entropy={tables.entropy!r}, "
            f"f={corners(tables.f)}, b={corners(tables.b)})"
        )


def test_bad_paths():
    with pytest.raises(TypeError):
        raa.Tables.read(None)
    with pytest.raises(TypeError):
        raa.Tables()


def needs(path):
    """Skips, naming the Debian package, where a matrix file is missing."""
    if not path.exists():
        package = "ncbi-data" if NCBI in path.parents else "emboss-data"
        pytest.skip(f"{path} is missing: install the Debian package {package}")
    return path


def relative_entropy(tables):
    """sum f ln(f / b) over the 400 ordered pairs with f above 0."""
    return sum(
        f * math.log(f / b)
        for f_row, b_row in zip(tables.f, tables.b)
        for f, b in zip(f_row, b_row)
        if f > 0
    )


def test_uniform_matrix_worked_by_hand():
    """2 with itself, -1 with any other, every frequency 1/20: with
    x = e^lambda, (20 x^2 + 380 / x) / 400 = 1, so x^3 - 20 x + 19 = 0 and
    x = (sqrt(77) - 1) / 2; q_ii = x^2 / 400 and H = lambda (40 x^2 - 380 / x)
    / 400. The implied background is the uniform one (tests/cli/raa-tables
    /uniform-matrix/check.awk)."""
    x = (math.sqrt(77) - 1) / 2
    lam = math.log(x)
    for background in [str(UNIFORM / "uniform.bg"), UNIFORM / "uniform.bg", None, "implied"]:
        tables = raa.Tables.read(UNIFORM / "uniform.mat", background=background)
        assert tables.lambda_ == pytest.approx(lam, rel=1e-12)
        assert tables.entropy == pytest.approx(lam * (40 * x * x - 380 / x) / 400, rel=1e-12)
        assert tables.expected_score == pytest.approx(-0.85, rel=1e-12)
        assert tables.frequencies == pytest.approx([0.05] * 20, rel=1e-12)
        assert tables.f[3][3] == pytest.approx(x * x / 400, rel=1e-12)
        assert tables.f[3][7] == pytest.approx(1 / (400 * x), rel=1e-12)
    read = raa.Tables.read(UNIFORM / "uniform.mat")
    assert read.background == "implied"
    assert repr(read).startswith(
        f"Tables(source='{UNIFORM / 'uniform.mat'}', background='implied', lambda_={read.lambda_!r}, "
        f"expected_score={read.expected_score!r}, entropy={read.entropy!r}, f=[["
    )


def test_blosum62_with_robinson_meets_the_published_figures():
    """BLAST's ungapped lambda and H for BLOSUM62 on Robinson's background."""
    tables = raa.Tables.read(needs(NCBI / "BLOSUM62"), background="robinson")
    assert round(tables.lambda_, 4) == 0.3176
    assert round(tables.entropy, 4) == 0.4012
    assert tables.background == "robinson"
    assert tables.frequencies[0] == 0.07805


def test_ncbi_and_emboss_blosum62_are_the_same_tables():
    ncbi = raa.Tables.read(needs(NCBI / "BLOSUM62"))
    emboss = raa.Tables.read(needs(EMBOSS / "EBLOSUM62"))
    assert (lists(ncbi.f), lists(ncbi.b), ncbi.lambda_) == (lists(emboss.f), lists(emboss.b), emboss.lambda_)


def test_pam250_implies_no_background():
    path = needs(NCBI / "PAM250")
    with pytest.raises(ValueError) as raised:
        raa.Tables.read(path)
    assert str(raised.value) == (
        f"{path}:27: no lambda gives every letter a frequency above 0 in the "
        "background this matrix implies; give one, such as --background robinson"
    )
    assert raa.Tables.read(path, background="robinson").lambda_ > 0


def test_search_on_a_matrix_is_raa_search_on_it():
    """The best partitions of BLOSUM50, on its implied background and on
    Robinson's, as raa-search --tables prints them."""
    path = needs(NCBI / "BLOSUM50")
    for background in [None, "robinson"]:
        args = ["--tables", path, "--subsets", "4,10"]
        if background:
            args += ["--background", background]
        lines = run("search", *args).stdout.decode().splitlines()[1:]
        best = raa.best_partitions(raa.Tables.read(path, background), subsets=[4, 10])
        assert [f"{r.subsets}\t{r.value:.6f}\t{r.partition}" for r in best] == lines


def test_tables_read_back_from_raa_tables(tmp_path):
    """raa-tables writes the tables of a matrix so that reading them gives
    the same doubles."""
    written = tmp_path / "uniform.qij"
    written.write_bytes(run("tables", UNIFORM / "uniform.mat").stdout)
    direct = raa.Tables.read(UNIFORM / "uniform.mat")
    back = raa.Tables.read(written)
    assert (lists(back.f), lists(back.b)) == (lists(direct.f), lists(direct.b))
    assert back.lambda_ is None and back.background is None


def test_a_background_replaces_that_of_a_table():
    qij = EXAMPLES / "blosum62.qij"
    own = raa.Tables.read(qij)
    robinson = raa.Tables.read(qij, background="robinson")
    assert lists(robinson.f) == lists(own.f)
    p = lists(robinson.frequencies)
    assert lists(robinson.b) == [[p[i] * p[j] for j in range(20)] for i in range(20)]
    assert own.background is None and robinson.background == "robinson"
    assert lists(raa.Tables.read(qij, background="implied").b) == lists(own.b)
    assert own.entropy == pytest.approx(relative_entropy(own), rel=1e-12)
    assert robinson.entropy == pytest.approx(relative_entropy(robinson), rel=1e-12)


def test_bad_backgrounds(tmp_path):
    qij = EXAMPLES / "blosum62.qij"
    with pytest.raises(OSError) as raised:
        raa.Tables.read(qij, background="robison")
    assert str(raised.value) == (
        "cannot open robison (reading mode); "
        "a background is robinson, blosum62, implied or a file"
    )
    bad = tmp_path / "bad.bg"
    bad.write_text("A 1\nB 2\n")
    with pytest.raises(ValueError) as raised:
        raa.Tables.read(qij, background=bad)
    assert str(raised.value) == f"{bad}:2: 'B' is not one of the 20 letters ARNDCQEGHILKMFPSTWYV"
    with pytest.raises(TypeError):
        raa.Tables.read(qij, background=3)


def test_built_in_and_weights_tell_their_entropy():
    assert raa.BLOSUM62.lambda_ is None and raa.BLOSUM62.background is None
    assert raa.BLOSUM62.entropy == pytest.approx(relative_entropy(raa.BLOSUM62), rel=1e-12)
    assert raa.Tables([[1] * 20] * 20).entropy == pytest.approx(0, abs=1e-15)
