"""The search and the greedy chain against raa-search's table, and the
interpreter lock let go while the search runs."""

import math
import threading
import time

import pytest

import raa
from conftest import EXAMPLES, plain_score, qij_text, run, visible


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
    """raa-search --compare rebuilt: each line against the best partition of
    its size, a gap within rounding of 0 written as 0, and the line's notes."""
    text = "line\tname\tsubsets\tscore\tinformation\tbest\tgap\tbest-partition\tnotes\n"
    for line in raa.inspect_partitions(path):
        score = raa.eval_partition(line.partition, tables)
        information = raa.information(line.partition, tables)
        top = best[line.subsets - 1]
        gap = top.value - score
        if -1e-12 < gap < 0:
            gap = 0.0
        text += (
            f"{line.line}\t{visible(line.name)}\t{line.subsets}\t{score:.6f}\t"
            f"{information:.6f}\t{top.value:.6f}\t{gap:.6f}\t{top.partition}\t"
            f"{line.notes}\n"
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
        ({"objective": "entropy"}, ValueError, "objective is 'score' or 'information', not 'entropy'"),
        ({"objective": 1}, TypeError, "objective is 'score' or 'information', not int"),
        ({"threads": 1.5}, TypeError, "threads is an integer, not float"),
        ({"threads": "2"}, TypeError, "threads is an integer, not str"),
        ({"subsets": [2, 21]}, ValueError, "a number of subsets is from 1 to 20, not 21"),
        ({"subsets": "2-8"}, TypeError, "subsets is an int or an iterable of ints from 1 to 20, not str"),
        ({"subsets": 2.0}, TypeError, "subsets is an int or an iterable of ints from 1 to 20, not float"),
        ({"subsets": [2.0]}, TypeError, "a number of subsets is an integer, not float"),
        ({"tables": "BLOSUM62"}, TypeError, "tables is a raa.Tables or None, not str"),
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
