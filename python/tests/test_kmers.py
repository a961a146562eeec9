"""raa.kmer_features and raa-kmers against a plain count written here from
the rules alone, and raa-kmers' files read by their real clients:
scikit-learn's load_svmlight_file and numpy.load."""

import contextlib
import gzip
import io
import random
import re
import warnings
from pathlib import Path

import numpy
import pytest

import raa
from conftest import AA, SOURCE, run

HMMER = Path("/usr/share/doc/hmmer/examples")
TEN = "AST RQEK ND C G H ILMV FY P W"
THREE = "ARCQEGHILKMPSTVD N FWY"


def plain_groups(line):
    """Each byte of a clean alphabet line to its group's representative, or
    None: the rules of raa-reduce's letter map, read off the line itself."""
    tokens = [t for t in re.split(r"[ \t,;.\-]+", line) if t]
    representative = {}
    for token in tokens:
        first = min(token, key=AA.index)
        for letter in token:
            representative[letter] = first
    groups = {}
    for letter in AA:
        groups[letter] = representative[letter]
    for code, (a, b) in {"B": "DN", "Z": "EQ", "J": "IL"}.items():
        if representative[a] == representative[b]:
            groups[code] = representative[a]
    groups["U"] = representative["C"]
    groups["O"] = representative["K"]
    for letter in list(groups):
        groups[letter.lower()] = groups[letter]
    return groups, sorted(set(representative.values()), key=AA.index)


def plain_count(sequence, line, ks=(), gaps=()):
    """The features of one sequence, as names to counts, with its length
    and the total of each block: blanks skipped, every other byte a
    position, a k-mer K positions each in a group."""
    groups, letters = plain_groups(line)
    residues = [c for c in sequence if c not in " \t\r\n\v\f"]
    reduced = [groups.get(c) for c in residues]
    counts, totals = {}, []
    for k in ks:
        for name in map("".join, __import__("itertools").product(letters, repeat=k)):
            counts[name] = 0
        total = 0
        for i in range(len(reduced) - k + 1):
            window = reduced[i : i + k]
            if None not in window:
                counts["".join(window)] += 1
                total += 1
        totals.append(total)
    for g in gaps:
        for a in letters:
            for b in letters:
                counts[f"{a}.{{{g}}}{b}"] = 0
        total = 0
        for i in range(len(reduced) - g - 1):
            a, b = reduced[i], reduced[i + g + 1]
            if a is not None and b is not None:
                counts[f"{a}.{{{g}}}{b}"] += 1
                total += 1
        totals.append(total)
    return counts, len(residues), totals


# Hand-made sequences that each show a rule: X inside a k-mer, a sequence
# shorter than k, the codes B, Z, J, U and O, lower case, blanks and line
# breaks inside, a stop, digits, an empty one.
RULES = ["ANFWANFW", "AAXAAX", "A", "BZJUObzjuo", "mkvlaaGS", "AN FW\tAN\r\nFW",
         "FF*FF", "AA11AA", "", "X", "MVLSPADKTNVKAAWGKVGAHAGEYGAEALERMFLSFPTTK"]


@pytest.mark.parametrize("line", [TEN, THREE, "A R N D C Q E G H I L K M F P S T W Y V"])
def test_features_are_the_plain_count(line):
    features = raa.kmer_features(RULES, line, k=[1, 2, 3], gaps=[0, 2])
    assert features.ids == [str(i) for i in range(len(RULES))]
    for row, sequence in enumerate(RULES):
        counts, length, totals = plain_count(sequence, line, (1, 2, 3), (0, 2))
        assert features.names == list(counts)
        assert features.matrix[row].tolist() == list(counts.values())
        assert features.lengths[row] == length
        assert features.totals[row].tolist() == totals
    assert features.total_names == ["kmers_k1", "kmers_k2", "kmers_k3",
                                    "kmers_g0", "kmers_g2"]


def random_fasta(rng, records):
    """FASTA such as databases hold, with what users' files bring: lower
    case, X, the codes, CRLF, blank lines, headers without sequence."""
    pieces = list(AA) * 6 + list("XBZJUOxbz*")
    text = []
    for n in range(records):
        newline = "\r\n" if rng.random() < 0.1 else "\n"
        text.append(f">seq{n} description {n}{newline}")
        length = rng.choice([0, 1, 2, 5, 60, 300, 1000])
        sequence = "".join(rng.choice(pieces) for _ in range(length))
        for i in range(0, len(sequence), 60):
            text.append(sequence[i : i + 60] + newline)
        if rng.random() < 0.1:
            text.append(newline)
    return "".join(text)


@pytest.fixture(scope="module")
def random_file(tmp_path_factory):
    path = tmp_path_factory.mktemp("kmers") / "random.fa"
    path.write_text(random_fasta(random.Random(35), 300))
    return path


def test_the_tool_and_the_module_count_alike_for_any_lanes(random_file):
    records = random_file.read_text().split(">")[1:]
    sequences = [r.split("\n", 1)[1] if "\n" in r else "" for r in records]
    expected = raa.kmer_features(sequences, TEN, k=2, gaps=1, threads=1).matrix
    for threads in (1, 2, 5):
        from_file = raa.kmer_features(random_file, TEN, k=2, gaps=1, threads=threads)
        assert numpy.array_equal(from_file.matrix, expected)
        assert from_file.ids == [f"seq{n}" for n in range(300)]
    table = run("kmers", "--alphabet", TEN, "-k", "2", "--gap", "1", random_file).stdout
    lines = table.decode().splitlines()
    assert lines[0].split("\t")[4:] == from_file.names
    rows = numpy.array([line.split("\t")[4:] for line in lines[1:]], dtype=numpy.uint32)
    assert numpy.array_equal(rows, expected)


def test_scikit_learn_reads_the_svmlight_output(random_file, tmp_path):
    sklearn = pytest.importorskip("sklearn.datasets",
                                  reason="scikit-learn is not installed (Debian: python3-sklearn)")
    labels = tmp_path / "labels.txt"
    labels.write_text("".join(f"seq{n}\t{n % 3}\n" for n in range(300)))
    features = raa.kmer_features(random_file, TEN, k=[1, 2], gaps=[0, 3],
                                 frequencies=True, sparse=True)
    for frequencies in (False, True):
        path = tmp_path / "x.svm"
        path.write_bytes(run("kmers", "--alphabet", TEN, "-k", "1-2", "--gap", "0,3",
                             "--svmlight", "--labels", labels,
                             *(["--frequencies"] if frequencies else []),
                             random_file).stdout)
        x, y = sklearn.load_svmlight_file(str(path), n_features=len(features.names),
                                          dtype=numpy.float32)
        assert y.tolist() == [n % 3 for n in range(300)]
        module = raa.kmer_features(random_file, TEN, k=[1, 2], gaps=[0, 3],
                                   frequencies=frequencies, sparse=True).matrix
        # The same values to the bit: float32 frequencies read back as such.
        assert (x != module.astype(numpy.float32)).nnz == 0


def test_numpy_loads_the_npy_output_with_its_names(random_file, tmp_path):
    for frequencies, dtype in ((False, numpy.uint32), (True, numpy.float32)):
        path = tmp_path / "m.npy"
        run("kmers", "--alphabet-file", SOURCE / "examples" / "published.txt", "-k", "2",
            "--npy", path, *(["--frequencies"] if frequencies else []), random_file)
        matrix = numpy.load(path)
        assert matrix.dtype == dtype
        lines = (SOURCE / "examples" / "published.txt").read_text().splitlines()
        module = raa.kmer_features(random_file, lines, k=2, frequencies=frequencies)
        assert numpy.array_equal(matrix, module.matrix)
        names = (tmp_path / "m.features.tsv").read_text().splitlines()
        assert names == ["feature"] + module.names
        rows = [line.split("\t") for line in (tmp_path / "m.rows.tsv").read_text().splitlines()]
        assert rows[0][:2] == ["id", "length"] and rows[0][2:] == module.total_names
        assert [r[0] for r in rows[1:]] == module.ids
        assert [int(r[1]) for r in rows[1:]] == module.lengths.tolist()


def test_frequencies_are_the_float_of_the_quotient():
    features = raa.kmer_features(RULES, TEN, k=2, gaps=1, frequencies=True)
    counts = raa.kmer_features(RULES, TEN, k=2, gaps=1)
    blocks = numpy.repeat(numpy.arange(2), 100)
    for row in range(len(RULES)):
        for column in range(200):
            total = counts.totals[row][blocks[column]]
            count = int(counts.matrix[row][column])
            expected = numpy.float32(count / total) if total else numpy.float32(0)
            assert features.matrix[row][column] == expected


def test_each_attribute_is_made_once():
    features = raa.kmer_features(RULES, TEN, k=2, gaps=1, frequencies=True)
    for name in ("matrix", "names", "ids", "lengths", "totals", "total_names"):
        assert getattr(features, name) is getattr(features, name), name
    # The frequencies of the dense matrix are the CSR's to the bit.
    sparse = pytest.importorskip("scipy.sparse", reason="SciPy is not installed (Debian: python3-scipy)")
    csr = raa.kmer_features(RULES, TEN, k=2, gaps=1, frequencies=True, sparse=True).matrix
    assert isinstance(csr, sparse.csr_matrix)
    assert features.matrix.dtype == csr.dtype == numpy.float32
    assert features.matrix.tobytes() == csr.toarray().tobytes()


def test_several_alphabets_are_named_apart():
    features = raa.kmer_features(["ACNW"], ["hp2 AGTSNQDEHRKP CMFILVWY", THREE], k=1)
    assert features.names == ["hp2:A", "hp2:C", "line2:A", "line2:N", "line2:F"]
    assert features.total_names == ["hp2:kmers", "line2:kmers"]
    assert features.matrix.tolist() == [[2, 2, 2, 1, 1]]


def test_seqrecords_keep_their_ids():
    SeqIO = pytest.importorskip("Bio.SeqIO", reason="Biopython is not installed")
    path = HMMER / "tutorial" / "globins45.fa"
    if not path.exists():
        pytest.skip(f"{path} is missing (Debian: hmmer-examples)")
    records = list(SeqIO.parse(str(path), "fasta"))
    from_records = raa.kmer_features(records, TEN, k=3, sparse=True)
    from_file = raa.kmer_features(path, TEN, k=3, sparse=True)
    assert from_records.ids == [r.id for r in records] == from_file.ids
    assert (from_records.matrix != from_file.matrix).nnz == 0
    assert from_records.lengths.tolist() == [len(r.seq) for r in records]


@pytest.mark.parametrize("sequence", ["MK-VL", "MK.VL"])
def test_gaps_are_refused(sequence):
    with pytest.raises(ValueError, match=r"sequence 1 \('1'\) holds a gap '[-.]' at position 2"):
        raa.kmer_features(["MKVL", sequence], TEN, k=1)


@pytest.mark.parametrize("arguments, error, message", [
    (dict(k=0), ValueError, "k is from 1 to 24, not 0"),
    (dict(k=25), ValueError, "k is from 1 to 24, not 25"),
    (dict(gaps=1001), ValueError, "gaps is from 0 to 1000, not 1001"),
    (dict(k="2"), TypeError, "k is an int, an iterable of ints or None, not str"),
    (dict(k=1.5), TypeError, "k is an int, an iterable of ints or None, not float"),
    (dict(), ValueError, "nothing to count: give k, gaps or both"),
    (dict(k=6), ValueError, r"k-mers of length 6 of 20 groups are 20\^6 = 64000000 features"),
    (dict(k=1, threads=-1), ValueError, "threads is from 1 to 4096"),
])
def test_bad_requests(arguments, error, message):
    with pytest.raises(error, match=message):
        raa.kmer_features(["MKV"], "A R N D C Q E G H I L K M F P S T W Y V", **arguments)


def test_bad_inputs(tmp_path):
    stockholm = tmp_path / "a.sto"
    stockholm.write_text("# STOCKHOLM 1.0\nseq MKV\n//\n")
    with pytest.raises(ValueError, match="a.sto:1: this looks like a Stockholm alignment"):
        raa.kmer_features(stockholm, TEN, k=1)
    with pytest.raises(OSError, match="cannot open"):
        raa.kmer_features(tmp_path / "missing.fa", TEN, k=1)
    with pytest.raises(TypeError, match="sequences is a FASTA path or an iterable"):
        raa.kmer_features(3, TEN, k=1)
    dna = tmp_path / "dna.fa.gz"
    dna.write_bytes(gzip.compress(b">d\nACGTACGTAC\n"))
    with pytest.warns(raa.NucleotideWarning, match="100% of its residues"):
        raa.kmer_features(dna, TEN, k=1)


def test_repr_and_sparse():
    pytest.importorskip("scipy.sparse", reason="SciPy is not installed (Debian: python3-scipy)")
    features = raa.kmer_features(RULES, TEN, k=2, sparse=True)
    assert repr(features) == "KmerFeatures(rows=11, features=100, frequencies=False, sparse=True)"
    assert len(features) == 11
    dense = raa.kmer_features(RULES, TEN, k=2).matrix
    assert numpy.array_equal(features.matrix.toarray(), dense)
    assert features.matrix.dtype == numpy.uint32


def test_readme_example(monkeypatch):
    """The README's session with raa-kmers' features prints what the README
    says it prints."""
    pytest.importorskip("sklearn", reason="scikit-learn is not installed (Debian: python3-sklearn)")
    pytest.importorskip("Bio", reason="Biopython is not installed (Debian: python3-biopython)")
    if not (HMMER / "tutorial" / "fn3.sto").exists():
        pytest.skip("hmmer-examples is not installed")
    readme = (SOURCE / "README.md").read_text()
    section = readme[readme.index("<!-- python/tests/test_kmers.py::test_readme_example -->"):]
    match = re.search(r"```python\n(.*?)```\n\n((?:    [^\n]*\n)+)", section, re.S)
    code, output = match.groups()
    expected = "".join(line[4:] + "\n" for line in output.splitlines())
    printed = io.StringIO()
    with contextlib.redirect_stdout(printed):
        exec(compile(code, "README.md", "exec"), {})
    assert printed.getvalue() == expected
