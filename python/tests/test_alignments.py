"""Tables counted from alignments: Tables.from_alignments against the hand
derivation, against raa-tables, and against a plain count written here over
alignments that Biopython reads."""

import gzip
import subprocess
from pathlib import Path

import pytest

import raa
from conftest import AA, SOURCE, lists, run, tool

CASES = SOURCE / "tests" / "cli" / "raa-tables"
HAND = CASES / "alignment-stockholm" / "hand.sto"
HMMER = Path("/usr/share/doc/hmmer/examples")


def hmmer_file(name):
    path = HMMER / name
    if not path.exists():
        pytest.skip(f"{path} is missing: install the package hmmer-examples")
    return path


def biopython():
    try:
        from Bio import AlignIO
    except ImportError:
        pytest.skip("Biopython is missing: install the package python3-biopython")
    return AlignIO


def square(unordered):
    """20 x 20 weights from a dict of unordered letter pairs."""
    w = [[0.0] * 20 for _ in range(20)]
    for (x, y), value in unordered.items():
        w[AA.index(x)][AA.index(y)] = w[AA.index(y)][AA.index(x)] = value
    return w


def plain_count(rows, identity=62.0, clustering=True, insert=True):
    """BLOSUM's counting written out plainly: single linkage at identity
    percent over every pair of sequences, then every pair of sequences of
    different clusters in every column, each weighing 1 / (n_a n_b). Lower
    case is an insert residue, which is no letter, or with insert=False
    the letter in upper case."""
    rows = ["".join("-" if c.islower() else c for c in row) if insert else row.upper()
            for row in rows]
    n = len(rows)
    cluster = list(range(n))
    if clustering:
        for i in range(n):
            for j in range(i + 1, n):
                both = sum(1 for x, y in zip(rows[i], rows[j]) if x in AA and y in AA)
                same = sum(1 for x, y in zip(rows[i], rows[j]) if x in AA and x == y)
                if (100 * same / both if both else 0) >= identity:
                    old, new = cluster[j], cluster[i]
                    cluster = [new if c == old else c for c in cluster]
    size = {c: cluster.count(c) for c in cluster}
    w = [[0.0] * 20 for _ in range(20)]
    for i in range(n):
        for j in range(i + 1, n):
            if cluster[i] == cluster[j]:
                continue
            weight = 1 / (size[cluster[i]] * size[cluster[j]])
            for x, y in zip(rows[i], rows[j]):
                if x in AA and y in AA:
                    w[AA.index(x)][AA.index(y)] += weight
                    w[AA.index(y)][AA.index(x)] += weight
    return w, len(size)


def assert_close(got, want, relative=1e-12):
    for i in range(20):
        for j in range(20):
            assert got[i][j] == pytest.approx(want[i][j], rel=relative, abs=0), (AA[i], AA[j])


def tool_tables(*args):
    """raa-tables' output, and the tables raa reads back from it."""
    return run("tables", *args).stdout.decode()


def comment(output, key):
    for line in output.splitlines():
        if line.startswith("# " + key + ": "):
            return line[len(key) + 4 :]
    raise AssertionError(key)


def test_hand_alignment_gives_the_weights_worked_by_hand():
    # The derivation is in tests/api/alignments/pair_counts_test.cpp: with
    # the r of s3 read as upper case, and as an insert residue.
    pairs = {
        ("A", "A"): 1, ("A", "W"): 0.5, ("R", "R"): 2, ("R", "V"): 2,
        ("N", "N"): 2, ("N", "E"): 2, ("D", "D"): 1, ("D", "K"): 1.5,
        ("C", "G"): 2, ("G", "G"): 2, ("Q", "Q"): 1, ("Q", "E"): 1.5,
    }
    aligned = raa.Tables.from_alignments(HAND, lowercase="aligned")
    assert lists(aligned.alignments.weights) == square(pairs)
    assert lists(aligned.f) == [[w / 28 for w in row] for row in square(pairs)]
    assert (aligned.alignments.lowercase, aligned.alignments.insert_residues) == ("aligned", 0)
    hand = square({**pairs, ("R", "R"): 1, ("R", "V"): 1.5})
    tables = raa.Tables.from_alignments(HAND)
    assert lists(tables.alignments.weights) == hand
    assert lists(tables.f) == [[w / 26 for w in row] for row in hand]
    counts = tables.alignments
    assert (counts.alignments, counts.sequences, counts.clusters, counts.columns) == (1, 5, 3, 6)
    assert counts.pair_weight == 26 and counts.alignments_without_pairs == 0
    assert (counts.lowercase, counts.insert_residues) == ("insert", 1)
    assert counts.letters_without_weight == "HILMFPSTY"
    assert counts.files == [str(HAND)]
    # Without clustering, against the plain count.
    rows = ["ARNDCQ", "ARNDC-", "ArEXGQ", "WREDGQ", "-VNKGE"]
    plain, clusters = plain_count(rows, clustering=False)
    counted = raa.Tables.from_alignments([HAND], clustering=False, pseudocount=0.5)
    assert lists(counted.alignments.weights) == [[w + 0.5 for w in row] for row in plain]
    assert counted.alignments.clusters == clusters == 5


def test_the_same_tables_as_raa_tables_reads_back(tmp_path):
    for path in [HAND, hmmer_file("tutorial/Pkinase.sto"), hmmer_file("tutorial/fn3.sto")]:
        output = tool_tables(path)
        written = tmp_path / "counted.qij"
        written.write_text(output)
        read = raa.Tables.read(written)
        counted = raa.Tables.from_alignments(path)
        assert (lists(counted.f), lists(counted.b)) == (lists(read.f), lists(read.b)), path
        nats = float(comment(output, "relative entropy").split()[0])
        assert counted.entropy == nats
        assert counted.alignments.pair_weight == float(comment(output, "pair weight").split()[0])


def test_against_a_plain_count_of_what_biopython_reads():
    align_io = biopython()
    for name, identity in [("tutorial/Pkinase.sto", 35), ("tutorial/fn3.sto", 40),
                           ("tutorial/globins4.sto", 62)]:
        path = hmmer_file(name)
        rows = [str(record.seq) for record in align_io.read(str(path), "stockholm")]
        plain, clusters = plain_count(rows, identity)
        counted = raa.Tables.from_alignments(path, identity=identity)
        assert counted.alignments.clusters == clusters, name
        assert_close(counted.alignments.weights, plain)
    # A gzipped Pfam file of five alignments, read by Biopython through
    # Python's gzip.
    path = hmmer_file("testsuite/minifam.gz")
    with gzip.open(path, "rt") as text:
        alignments = [[str(r.seq) for r in a] for a in align_io.parse(text, "stockholm")]
    total = [[0.0] * 20 for _ in range(20)]
    clusters = 0
    for rows in alignments:
        plain, k = plain_count(rows)
        clusters += k
        total = [[a + b for a, b in zip(x, y)] for x, y in zip(total, plain)]
    counted = raa.Tables.from_alignments(path)
    assert (counted.alignments.alignments, counted.alignments.clusters) == (5, clusters)
    assert_close(counted.alignments.weights, total)


def test_stockholm_fasta_and_gzip_give_one_table(tmp_path):
    """Biopython writes Pkinase.sto out as FASTA (wrapped at 60 columns) and
    Python's gzip compresses it: raa-tables gives the same numbers for all."""
    align_io = biopython()
    path = hmmer_file("tutorial/Pkinase.sto")
    fasta = tmp_path / "Pkinase.fa"
    align_io.convert(str(path), "stockholm", str(fasta), "fasta")
    packed = tmp_path / "Pkinase.sto.gz"
    packed.write_bytes(gzip.compress(path.read_bytes()))

    def numbers(output):
        return [line for line in output.splitlines() if not line.startswith("# file:")]

    expected = numbers(tool_tables(path))
    assert numbers(tool_tables(fasta)) == expected
    assert numbers(tool_tables(packed)) == expected
    tables = [raa.Tables.from_alignments(p) for p in (path, fasta, packed)]
    assert lists(tables[0].f) == lists(tables[1].f) == lists(tables[2].f)


def test_counted_tables_score_partitions_as_raa_search(tmp_path):
    """raa-tables Pkinase.sto | raa-search --tables -, and the search of
    the module on the same tables, give the same best partitions."""
    path = hmmer_file("tutorial/Pkinase.sto")
    written = tmp_path / "pkinase.qij"
    written.write_text(tool_tables(path))
    lines = run("search", "--tables", written, "--subsets", "4-8").stdout.decode().splitlines()
    tables = raa.Tables.from_alignments(path)
    found = raa.best_partitions(tables, subsets=range(4, 9))
    assert len(lines) == 1 + len(found) == 6
    for line, best in zip(lines[1:], found):
        subsets, score, _ = line.split("\t")
        assert int(subsets) == best.subsets
        assert score == f"{best.value:.6f}"


def test_bad_inputs_raise_with_the_tools_message(tmp_path):
    one = tmp_path / "one.fa"
    one.write_text(">only\nACDEF\n")
    with pytest.raises(ValueError, match=r"^no pair counted in 1 alignment of .*one.fa: "):
        raa.Tables.from_alignments(one)
    with pytest.raises(ValueError, match=r"no pair counted"):
        raa.Tables.from_alignments(HAND, identity=20)
    unequal = CASES / "alignment-unequal-lengths" / "unaligned.fa"
    with pytest.raises(ValueError, match=r"sequence 'test2' has 25 columns"):
        raa.Tables.from_alignments(unequal)
    with pytest.raises(OSError, match=r"cannot open"):
        raa.Tables.from_alignments(tmp_path / "missing.sto")
    cut = tmp_path / "cut.gz"
    cut.write_bytes(gzip.compress(HAND.read_bytes())[:40])
    with pytest.raises(OSError, match=r"the gzip stream ends before its end"):
        raa.Tables.from_alignments(cut)
    with pytest.raises(ValueError, match=r"no alignment file"):
        raa.Tables.from_alignments([])


def test_doc_tables_are_what_doc_alignments_prints():
    """doc/raa-tables.md's tables of Pkinase.sto and fn3.sto are the output
    of doc/alignments.sh, run on the tools under test."""
    hmmer_file("tutorial/Pkinase.sto")
    build = Path(tool("tables")).resolve().parents[1]
    script = SOURCE / "doc" / "alignments.sh"
    printed = subprocess.run(["bash", script, build], capture_output=True, check=True)
    page = (SOURCE / "doc" / "raa-tables.md").read_text()
    for table in printed.stdout.decode().split("\n\n"):
        assert table.strip() in page


def test_repr_shows_what_the_count_told():
    # The figures worked by hand above: 1 alignment, 5 sequences in 3
    # clusters, 6 columns, 1 insert residue, a pair weight of 26.
    tables = raa.Tables.from_alignments(HAND)
    counts = (
        f"AlignmentCounts(files=[{str(HAND)!r}], alignments=1, sequences=5, clusters=3, "
        "columns=6, insert_residues=1, pair_weight=26.0, pseudocount=0.0)"
    )
    assert repr(tables.alignments) == counts
    source = f"alignments {HAND} (single linkage at 62% identity)"
    assert repr(tables).startswith(
        f"Tables(source={source!r}, alignments={counts}, entropy={tables.entropy!r}, f=[["
    )


def test_tables_say_they_were_counted_from_alignments(tmp_path):
    """Their source names the files, the first three of more, and how they
    were counted; the reduced matrix's header says it."""
    many = []
    for n in range(5):
        many.append(tmp_path / f"{n}.sto")
        many[-1].write_bytes(HAND.read_bytes())
    for tables, source in [
        (raa.Tables.from_alignments(HAND), f"alignments {HAND} (single linkage at 62% identity)"),
        (
            raa.Tables.from_alignments([HAND, HAND], identity=40.5, pseudocount=0.25),
            f"alignments {HAND}, {HAND} (single linkage at 40.5% identity, pseudocount 0.25)",
        ),
        (
            raa.Tables.from_alignments(many, clustering=False),
            f"alignments {many[0]}, {many[1]}, {many[2]} and 2 more (no clustering)",
        ),
    ]:
        assert tables.source == source
        # Groups that all hold a letter the hand alignment pairs.
        header = raa.reduced_matrix("AST RQEKH ND C G ILMVFYP W", tables).text().splitlines()[1]
        assert header == "# Tables: " + source


@pytest.mark.parametrize(
    "kwargs, error, message",
    [
        ({"paths": 3}, TypeError, "paths is a path or an iterable of paths, not int"),
        ({"paths": [HAND, 3]}, TypeError, "paths[1] is a str, bytes or os.PathLike, not int"),
        ({"identity": "62"}, TypeError, "identity is a number, not str"),
        ({"clustering": "no"}, TypeError, "clustering is True or False, not str"),
        ({"paths": []}, ValueError, "no alignment file given"),
        ({"lowercase": "upper"}, ValueError, "lowercase is 'insert' or 'aligned', not 'upper'"),
        ({"lowercase": True}, TypeError, "lowercase is 'insert' or 'aligned', not bool"),
    ],
)
def test_bad_arguments_say_what_was_expected(kwargs, error, message):
    with pytest.raises(error) as raised:
        raa.Tables.from_alignments(**{"paths": HAND, **kwargs})
    assert type(raised.value) is error
    assert str(raised.value) == message


def test_smc_n_before_and_after_its_insert_residues():
    """HMMER's SMC_N writes most of its residues in lower case, as insert
    residues: read as upper case they gave 86% of the weight. The figures
    of the plain count over Biopython's reading, both ways."""
    align_io = biopython()
    path = hmmer_file("testsuite/SMC_N.sto.gz")
    with gzip.open(path, "rt") as text:
        rows = [str(record.seq) for record in align_io.read(text, "stockholm")]
    for lowercase, insert in [("aligned", False), ("insert", True)]:
        plain, clusters = plain_count(rows, insert=insert)
        counted = raa.Tables.from_alignments(path, lowercase=lowercase).alignments
        assert counted.clusters == clusters
        assert counted.insert_residues == (sum(c.islower() for row in rows for c in row) if insert else 0)
        assert counted.pair_weight == pytest.approx(sum(map(sum, plain)), rel=1e-12)
        assert_close(counted.weights, plain)
    inserts = raa.Tables.from_alignments(path).alignments.pair_weight
    aligned = raa.Tables.from_alignments(path, lowercase="aligned").alignments.pair_weight
    assert 1 - inserts / aligned == pytest.approx(0.86, abs=0.005)


def test_insert_columns_count_as_if_deleted():
    """An alignment with its insert columns in lower case and '.' gives the
    tables of the same alignment with those columns deleted."""
    case = CASES / "alignment-inserts"
    for identity in (62, 80):
        marked = raa.Tables.from_alignments(case / "inserts.sto", identity=identity)
        deleted = raa.Tables.from_alignments(case / "deleted.sto", identity=identity)
        assert lists(marked.f) == lists(deleted.f)
        assert (marked.alignments.insert_residues, deleted.alignments.insert_residues) == (5, 0)


def test_nucleotides_are_counted_with_a_warning():
    dna = CASES / "alignment-nucleotides" / "dna.fa"
    with pytest.warns(raa.NucleotideWarning, match=r"dna.fa: 100% of its residues are A, C, G, T, U or N"):
        counted = raa.Tables.from_alignments(dna, clustering=False)
    assert counted.alignments.letters_without_weight == "RNDQEHILKMFPSWYV"
    assert counted.alignments.pair_weight == 48
