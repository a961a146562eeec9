"""The search and the greedy chain against raa-search's table, and the
interpreter lock let go while the search runs."""

import math
import threading
import time

import pytest

import raa
from conftest import EXAMPLES, SOURCE, plain_score, qij_text, run, visible


def table(results, column="score"):
    """raa-search's table of the results."""
    text = f"subsets\t{column}\tpartition\n"
    for result in results:
        text += f"{result.subsets}\t{result.value:.6f}\t{result.partition}\n"
    return text.encode()


@pytest.fixture(scope="module")
def best():
    return raa.best_partitions()


@pytest.fixture(scope="module")
def best_information():
    return raa.best_partitions(objective="information")


def test_best_partitions_are_raa_search_table(best):
    assert table(best) == run("search").stdout
    assert [result.subsets for result in best] == list(range(1, 21))
    for result in best:
        assert raa.normalize(result.row) == result.row
        assert raa.subsets_text(result.row) == result.partition
        assert result.value == plain_score(result.row, raa.BLOSUM62)


def test_repr_is_a_line_of_raa_search(best):
    lines = run("search").stdout.decode().splitlines()[1:]
    for result, line in zip(best, lines, strict=True):
        subsets, score, partition = line.split("\t")
        assert repr(result) == (
            f"ScoredPartition(subsets={subsets}, objective='score', value={score}, partition='{partition}')"
        )
    assert repr(best[9]) == (
        "ScoredPartition(subsets=10, objective='score', value=0.633351, "
        "partition='AST RQEK ND C G H ILMV FY P W')"
    )


def test_results_name_their_objective(best, best_information):
    """value is under the objective the result names; score, its former
    name, says so as it gives the same."""
    for results, objective, value in [
        (best, "score", raa.eval_partition),
        (best_information, "information", raa.information),
        (raa.greedy_partitions(subsets=3, objective="information"), "information", raa.information),
    ]:
        for result in results:
            assert result.objective == objective
            assert result.value == value(result.partition)
            with pytest.warns(DeprecationWarning, match=r"^ScoredPartition\.score is value"):
                assert result.score == result.value
    assert repr(best_information[1]).startswith("ScoredPartition(subsets=2, objective='information', value=0.149136,")


def test_greedy_chain_is_raa_search_greedy():
    chain = raa.greedy_partitions()
    assert table(chain) == run("search", "--greedy").stdout
    for result in chain:
        assert result.value == plain_score(result.row, raa.BLOSUM62)


@pytest.mark.parametrize(
    "subsets, listed",
    [(4, "4"), ([8, 2], "2,8"), (range(2, 9), "2-8"), ((20, 1, 1), "1,20"), ([], None)],
)
def test_chosen_numbers_of_subsets(subsets, listed):
    """As raa-search --subsets chooses them: in increasing order, each once.
    The greedy chain is quick; the search chooses the same way."""
    chosen = raa.greedy_partitions(subsets=subsets)
    if listed is None:
        assert chosen == []
    else:
        assert table(chosen) == run("search", "--greedy", "--subsets", listed).stdout


def test_chosen_best_partitions_on_three_threads(best):
    chosen = raa.best_partitions(raa.BLOSUM62, subsets=[8, 2], threads=3)
    assert table(chosen) == run("search", "--subsets", "2,8").stdout
    assert [(r.row, r.value) for r in chosen] == [(r.row, r.value) for r in (best[1], best[7])]


def test_search_and_chain_with_a_table_are_raa_search_tables(tmp_path):
    """Counts of whole numbers, C weighing nothing, through a table file for
    raa-search --tables and as numbers for Tables."""
    counts = [[(5 * max(i, j) + 3 * min(i, j) + i * j) % 17 for j in range(20)] for i in range(20)]
    counts[4] = [0] * 20
    for row in counts:
        row[4] = 0
    path = tmp_path / "counts.qij"
    path.write_text(qij_text(counts))
    tables = raa.Tables(counts)
    assert table(raa.best_partitions(tables)) == run("search", "--tables", path).stdout
    chain = raa.greedy_partitions(tables)
    assert table(chain) == run("search", "--greedy", "--tables", path).stdout


def compare_text(path, best, tables=None):
    """raa-search --compare rebuilt: each line, its partition, against the
    best partition of its size, a gap within rounding of 0 written as 0, and
    the line's notes."""
    text = (
        "line\tname\tsubsets\tscore\tinformation\tpartition\tbest_score\t"
        "gap_score\tbest_partition\tnotes\n"
    )
    for line in raa.inspect_partitions(path):
        score = raa.eval_partition(line.partition, tables)
        information = raa.information(line.partition, tables)
        top = best[line.subsets - 1]
        gap = top.value - score
        if -1e-12 < gap < 0:
            gap = 0.0
        text += (
            f"{line.line}\t{visible(line.name)}\t{line.subsets}\t{score:.6f}\t"
            f"{information:.6f}\t{line.partition}\t{top.value:.6f}\t{gap:.6f}\t"
            f"{top.partition}\t{line.notes}\n"
        )
    return text.encode()


def test_comparison_is_raa_search_compare(best):
    qij = EXAMPLES / "blosum62.qij"
    read = raa.Tables.read(qij)
    best_read = raa.best_partitions(read)
    for path in [EXAMPLES / "published.txt", EXAMPLES / "catalogue.txt"]:
        assert compare_text(path, best) == run("search", "--compare", path).stdout
        expected = run("search", "--compare", path, "--tables", qij).stdout
        assert compare_text(path, best_read, read) == expected


def test_search_with_other_tables():
    """Pairs weigh 1 inside the six groups of dayhoff6 and 0 across them. A
    subset's term is at most the sum of f ln(f / b) over its pairs (the
    log-sum inequality), no pair's own term is below 0, and the six groups
    reach the sum over all pairs, so they are the one best partition into
    six subsets. With N = 76, the sum
    of the squared group sizes 5, 1, 4, 3, 3, 4, a group of n letters has
    f = n^2 / N and b = n^4 / N^2, and the score is the sum of
    (n^2 / N) ln(N / n^2)."""
    groups = ["AGPST", "C", "DENQ", "FWY", "HKR", "ILMV"]
    group = {a: g for g, letters in enumerate(groups) for a in letters}
    weights = [[int(group[a] == group[b]) for b in raa.AA] for a in raa.AA]
    tables = raa.Tables(weights)
    [six] = raa.best_partitions(tables, subsets=6)
    assert six.partition == "AGPST RHK NDQE C ILMV FWY"
    expected = sum(n * n / 76 * math.log(76 / (n * n)) for n in [5, 1, 4, 3, 3, 4])
    assert six.value == pytest.approx(expected, rel=1e-12)
    assert six.value == plain_score(six.row, tables)
    for result in raa.greedy_partitions(tables):
        assert result.value == plain_score(result.row, tables)


def test_search_lets_other_threads_run(best):
    """A search on one thread takes about a second; a Python thread that
    counts meanwhile, from before the search starts until it ends, is never
    held up for long, where it would wait for the whole search if the lock
    were kept."""
    span = {}

    def search():
        span["start"] = time.perf_counter()
        span["results"] = raa.best_partitions(threads=1)
        span["end"] = time.perf_counter()

    worker = threading.Thread(target=search)
    count = 0
    longest = 0.0
    last = time.perf_counter()
    worker.start()
    while worker.is_alive():
        count += 1
        now = time.perf_counter()
        longest = max(longest, now - last)
        last = now
    worker.join()
    took = span["end"] - span["start"]
    # One thread finds what all the cores find.
    assert [(r.row, r.value) for r in span["results"]] == [(r.row, r.value) for r in best]
    assert took > 0.2, "the search was too quick to tell"
    assert longest < took / 4, (longest, took)
    assert count > 1000


def test_best_information_is_raa_search_objective_information(best_information):
    assert table(best_information, "information") == run(
        "search", "--objective", "information"
    ).stdout
    for result in best_information:
        assert result.value == raa.information(result.row)
    # hp2 is the best of two subsets by either objective; its information,
    # worked out by hand from the tables: the two inner cells
    # 0.1464388 + 0.1712672, the two across -0.0842851 each.
    assert best_information[1].partition == "ARNDQEGHKPST CILMFWYV"
    assert best_information[1].value == pytest.approx(0.1491358, abs=1e-7)
    chosen = raa.best_partitions(subsets=[12, 2], threads=2, objective="information")
    assert [(r.row, r.value) for r in chosen] == [
        (r.row, r.value) for r in (best_information[1], best_information[11])
    ]


def test_greedy_under_information_reaches_the_twelve_groups():
    chain = raa.greedy_partitions(objective="information")
    assert table(chain, "information") == run(
        "search", "--greedy", "--objective", "information"
    ).stdout
    assert chain[11].partition == "AST RK ND C QE G H IV LM FY P W"
    for result in chain:
        assert result.value == raa.information(result.row)


def test_information_with_a_table_is_raa_search_tables(tmp_path):
    """Counts in which C weighs nothing, through a table file for raa-search
    --tables --objective information and as numbers for Tables: C goes
    where the tie rule puts it, alike in both."""
    counts = [[(5 * max(i, j) + 3 * min(i, j) + i * j) % 17 for j in range(20)] for i in range(20)]
    counts[4] = [0] * 20
    for row in counts:
        row[4] = 0
    path = tmp_path / "counts.qij"
    path.write_text(qij_text(counts))
    tables = raa.Tables(counts)
    chosen = raa.best_partitions(tables, subsets=[2, 3, 18, 19, 20], objective="information")
    assert table(chosen, "information") == run(
        "search", "--tables", path, "--objective", "information", "--subsets", "2,3,18-20"
    ).stdout
    for result in chosen:
        assert result.value == raa.information(result.row, tables)


@pytest.mark.parametrize(
    "kwargs, error, message",
    [
        ({"objective": "entropy"}, ValueError, "objective is 'score', 'information' or 'seeds', not 'entropy'"),
        ({"objective": 1}, TypeError, "objective is 'score', 'information' or 'seeds', not int"),
        ({"threads": 1.5}, TypeError, "threads is an integer, not float"),
        ({"threads": "2"}, TypeError, "threads is an integer, not str"),
        ({"subsets": [2, 21]}, ValueError, "a number of subsets is from 1 to 20, not 21"),
        ({"subsets": "2-8"}, TypeError, "subsets is an int or an iterable of ints from 1 to 20, not str"),
        ({"subsets": 2.0}, TypeError, "subsets is an int or an iterable of ints from 1 to 20, not float"),
        ({"subsets": [2.0]}, TypeError, "a number of subsets is an integer, not float"),
        ({"tables": "BLOSUM62"}, TypeError, "tables is a raa.Tables or None, not str"),
        ({"weight": 8, "chance": 1e-6}, ValueError, "weight needs objective='seeds'"),
        ({"objective": "information", "chance": 1e-6}, ValueError, "chance needs objective='seeds'"),
        ({"objective": "seeds"}, ValueError, "objective='seeds' needs weight"),
        ({"objective": "seeds", "weight": 8}, ValueError, "objective='seeds' needs chance"),
        ({"apart": "W", "together": "FW"}, ValueError, "W cannot be kept apart and together with F"),
        ({"together": ["IL", "LMV"], "max_size": 3}, ValueError,
         "the letters ILMV kept together are 4, more than the largest subset of 3"),
        ({"together": 4}, TypeError,
         "together is a str of two amino-acid letters or more in upper case, as 'ILMV', or an iterable "
         "of them, not int"),
        ({"together": ["IL", "I"]}, ValueError,
         "a group of together is a str of two amino-acid letters or more in upper case, as 'ILMV', not 'I'"),
        ({"apart": ["C"]}, TypeError, "apart is a str of amino-acid letters in upper case, as 'CW', not list"),
    ],
)
def test_bad_arguments(kwargs, error, message):
    search = lambda: raa.best_partitions(**kwargs)
    greedy = lambda: raa.greedy_partitions(**{k: v for k, v in kwargs.items() if k != "threads"})
    calls = [search, greedy] if "threads" not in kwargs else [search]
    for call in calls:
        with pytest.raises(error) as raised:
            call()
        assert type(raised.value) is error
        assert str(raised.value) == message


def seeds_table(results, weight, subsets=range(1, 21)):
    """raa-search's table under seeds: match, chance, chance hits, and a row
    of '-' for a k within no partition of the budget."""
    by_k = {r.subsets: r for r in results}
    text = "subsets\tmatch\tchance\tchance_hits\tpartition\n"
    for k in subsets:
        r = by_k.get(k)
        if r is None:
            text += f"{k}\t-\t-\t-\t-\n"
        else:
            text += f"{k}\t{r.value:.6f}\t{r.chance:.6f}\t{r.chance ** weight:.3e}\t{r.partition}\n"
    return text.encode()


def test_seeds_are_raa_search_objective_seeds():
    found = raa.best_partitions(objective="seeds", weight=8, chance=1e-6, subsets=range(5, 21))
    expected = run("search", "--objective", "seeds", "--weight", "8", "--chance", "1e-6", "--subsets", "5-20")
    assert seeds_table(found, 8, range(5, 21)) == expected.stdout
    limit = 1e-6 ** (1 / 8)
    for r in found:
        assert r.objective == "seeds"
        assert r.chance <= limit
        # The match and the chance summed pair by pair, as a plain reading of
        # their definition: the same to rounding.
        pairs = [(i, j) for i in range(20) for j in range(20) if r.row[i] == r.row[j]]
        assert r.value == pytest.approx(sum(raa.BLOSUM62.f[i][j] for i, j in pairs), rel=1e-12)
        assert r.chance == pytest.approx(sum(raa.BLOSUM62.b[i][j] for i, j in pairs), rel=1e-12)
    chain = raa.greedy_partitions(objective="seeds", weight=8, chance=1e-6, subsets=range(12, 21))
    greedy = run("search", "--objective", "seeds", "--weight", "8", "--chance", "1e-6", "--greedy",
                 "--subsets", "12-20")
    assert seeds_table(chain, 8, range(12, 21)) == greedy.stdout
    assert raa.best_partitions(subsets=2).pop().chance is None


@pytest.mark.parametrize(
    "search, kwargs, words",
    [
        (raa.best_partitions, {"weight": 4, "chance": 1e-5}, []),
        (raa.best_partitions, {"weight": 4, "chance": 1e-4, "subsets": [2, 3]}, ["--subsets", "2,3"]),
        (raa.greedy_partitions, {"weight": 4, "chance": 1e-4, "together": "ILMV"}, ["--greedy", "--together", "ILMV"]),
    ],
)
def test_a_budget_nothing_meets_warns_as_raa_search(search, kwargs, words):
    # None is left: a BudgetWarning in the words raa-search writes, status 0.
    with pytest.warns(raa.BudgetWarning) as caught:
        assert search(objective="seeds", **kwargs) == []
    expected = run("search", "--objective", "seeds", "--weight", str(kwargs["weight"]),
                   "--chance", repr(kwargs["chance"]), *words)
    assert [" WARNING : " + str(w.message) + "\n" for w in caught] == [expected.stderr.decode()]


def test_what_the_budget_warning_names_is_met():
    with pytest.warns(raa.BudgetWarning) as caught:
        raa.best_partitions(objective="seeds", weight=4, chance=1e-5)
    message = str(caught[0].message)
    # "...; weight 5 meets the budget (...), and so does a chance of C or more"
    weight = int(message.split("; weight ")[1].split()[0])
    chance = float(message.split("a chance of ")[1].split()[0])
    assert weight == 5
    # The greedy chain starts from the 20 letters apart: quick, where the
    # search takes seconds.
    [apart] = raa.greedy_partitions(objective="seeds", weight=weight, chance=1e-5, subsets=20)
    [also] = raa.greedy_partitions(objective="seeds", weight=4, chance=chance, subsets=20)
    assert apart.partition == also.partition == " ".join(raa.AA)
    # The chance is the least of its four digits that meets it.
    with pytest.warns(raa.BudgetWarning):
        raa.greedy_partitions(objective="seeds", weight=4, chance=chance - 1e-8, subsets=20)


def test_constraints_are_raa_search_constraints():
    kwargs = {"apart": "CW", "together": "ILMV", "max_size": 5, "subsets": range(1, 9)}
    found = raa.best_partitions(**kwargs)
    lines = run("search", "--apart", "CW", "--together", "ILMV", "--max-size", "5",
                "--subsets", "1-8").stdout.splitlines(keepends=True)
    assert lines[0] == b"# constraints: apart C W; together ILMV; max-size 5\n"
    rows = b"".join(line for line in lines[2:] if not line.endswith(b"\t-\t-\n"))
    assert table(found)[len(b"subsets\tscore\tpartition\n"):] == rows
    for r in found:
        groups = r.partition.split()
        assert "C" in groups and "W" in groups
        assert any(set("ILMV") <= set(g) for g in groups)
        assert max(map(len, groups)) <= 5
    # Groups given as an iterable, the greedy chain too.
    chain = raa.greedy_partitions(together=["FW", "WY"], subsets=3)
    expected = run("search", "--greedy", "--together", "FW", "--together", "WY", "--subsets", "3")
    assert b"# constraints: together FW WY\n" + table(chain) == expected.stdout


@pytest.mark.parametrize("objective", ["score", "information", "seeds"])
def test_compare_partitions_is_raa_search_compare(objective):
    """raa-search --compare's columns of the objective, rebuilt from
    compare_partitions: the value (and under seeds the chance), the best and
    the gap, and the two partitions."""
    path = EXAMPLES / "published.txt"
    lines = raa.inspect_partitions(path)
    compared = raa.compare_partitions([line.partition for line in lines], objective=objective)
    out = run("search", "--objective", objective, "--compare", path).stdout.decode().splitlines()
    header = out[0].split("\t")
    value = "match" if objective == "seeds" else objective
    assert header[header.index("partition") + 1:header.index("best_partition")] == [
        f"best_{value}", f"gap_{value}"]
    for line, c, row in zip(lines, compared, out[1:]):
        fields = dict(zip(header, row.split("\t")))
        assert c.subsets == line.subsets
        assert c.partition == line.partition == fields["partition"]
        assert f"{c.value:.6f}" == fields[value]
        assert f"{c.best.value:.6f}" == fields[f"best_{value}"]
        assert f"{c.gap:.6f}" == fields[f"gap_{value}"]
        assert c.best.partition == fields["best_partition"]
        assert c.gap >= 0
        if objective == "seeds":
            assert f"{c.chance:.6f}" == fields["chance"]
            assert c.best.chance <= c.chance
        else:
            assert c.chance is None


def test_doc_session():
    """doc/raa-search.md's Python session prints what the page says."""
    import contextlib
    import io
    import re

    page = (SOURCE / "doc" / "raa-search.md").read_text()
    match = re.search(r"```python\n(.*?)```\n\n((?:    [^\n]*\n)+)", page, re.S)
    assert match, "no Python session followed by its output in doc/raa-search.md"
    code, output = match.groups()
    printed = io.StringIO()
    with contextlib.redirect_stdout(printed):
        exec(compile(code, "raa-search.md", "exec"), {})
    assert printed.getvalue() == "".join(line[4:] + "\n" for line in output.splitlines())
