"""Score matrices read as tables, and backgrounds: against a matrix worked
out by hand, BLAST's published figures for ncbi-data's BLOSUM62, and the
tools reading the same files."""

import math
from pathlib import Path

import pytest

import raa
from conftest import EXAMPLES, SOURCE, run

TABLES_CASES = SOURCE / "tests" / "cli" / "raa-tables"
UNIFORM = TABLES_CASES / "uniform-matrix"
NCBI = Path("/usr/share/ncbi/data")
EMBOSS = Path("/usr/share/EMBOSS/data")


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
        f"Tables(background='implied', lambda_={read.lambda_!r}, "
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
    assert (ncbi.f, ncbi.b, ncbi.lambda_) == (emboss.f, emboss.b, emboss.lambda_)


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
        assert [f"{r.subsets}\t{r.score:.6f}\t{r.partition}" for r in best] == lines


def test_tables_read_back_from_raa_tables(tmp_path):
    """raa-tables writes the tables of a matrix so that reading them gives
    the same doubles."""
    written = tmp_path / "uniform.qij"
    written.write_bytes(run("tables", UNIFORM / "uniform.mat").stdout)
    direct = raa.Tables.read(UNIFORM / "uniform.mat")
    back = raa.Tables.read(written)
    assert (back.f, back.b) == (direct.f, direct.b)
    assert back.lambda_ is None and back.background is None


def test_a_background_replaces_that_of_a_table():
    qij = EXAMPLES / "blosum62.qij"
    own = raa.Tables.read(qij)
    robinson = raa.Tables.read(qij, background="robinson")
    assert robinson.f == own.f
    p = robinson.frequencies
    assert robinson.b == [[p[i] * p[j] for j in range(20)] for i in range(20)]
    assert own.background is None and robinson.background == "robinson"
    assert raa.Tables.read(qij, background="implied").b == own.b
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
