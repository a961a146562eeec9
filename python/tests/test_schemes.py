"""raa.Scheme, its model, the database and its adaptive matches, and the
design: each held to raa-seeds' own table on the same input, to the bit,
and LAST's seed files in and out."""

import warnings
from pathlib import Path

import pytest

import raa
from conftest import run, table, text

HMMER = Path("/usr/share/doc/hmmer/examples/tutorial")
UBLAST = Path("/usr/share/doc/last-align/examples/ublast.seed")
MURPHY10 = "A RK NDQE C G H ILMV FWY P ST"
HP2 = "AGPST RNDQEHK CILMFWYV"


def needed(path):
    if not path.exists():
        pytest.skip(f"{path} is missing")
    return path


@pytest.fixture(scope="module")
def families(tmp_path_factory):
    """fn3 and globins4 of hmmer-examples, and a database of their
    sequences, gaps removed."""
    files = [needed(HMMER / "fn3.sto"), needed(HMMER / "globins4.sto")]
    database = tmp_path_factory.mktemp("db") / "db.fa"
    with database.open("w") as out:
        for f in files:
            rows = {}
            for line in f.read_text().splitlines():
                if line and not line.startswith(("#", "//")):
                    name, row = line.split()
                    rows[name] = rows.get(name, "") + row
            for name, row in rows.items():
                out.write(f">{name}\n{''.join(c for c in row if c not in '-.').upper()}\n")
    return files, database


def test_a_scheme_holds_its_symbols_and_patterns():
    s = raa.Scheme("1T1T0T11,11T1", symbols={"T": MURPHY10})
    assert s.patterns == ["1T1T0T11", "11T1"]
    assert s.symbols == [("1", "A R N D C Q E G H I L K M F P S T W Y V"),
                         ("T", MURPHY10), ("0", "ARNDCQEGHILKMFPSTWYV")]
    assert s == raa.Scheme(["1T1T0T11", "11T1"], symbols={"T": MURPHY10})
    assert repr(s).startswith("Scheme(patterns=['1T1T0T11', '11T1'], symbols=[('1', ")
    # The alphabet is 1.
    assert raa.Scheme("11", alphabet=HP2).symbols == [("1", HP2)]
    last = s.to_last(["a comment"])
    assert last.splitlines()[:2] == ["# a comment", "#lastdb -p"]
    assert raa.Scheme.from_last(last) == s
    with pytest.raises(ValueError) as raised:
        raa.Scheme("0T1", symbols={"T": MURPHY10})
    assert str(raised.value) == ("pattern 0T1 begins with 0, which groups every letter: a "
                                 "pattern begins and ends with a symbol that is not free")
    with pytest.raises(ValueError) as raised:
        raa.Scheme.from_last("1 A A\n1\n")
    assert str(raised.value) == "seed file:1: symbol 1 has A in two groups"


def test_lasts_ublast_seed_reads_as_the_tool_reads_it():
    scheme = raa.Scheme.from_last(needed(UBLAST).read_text())
    assert scheme.patterns == ["1011101"]
    [row] = table("--scheme", UBLAST)
    s = raa.scheme_statistics(scheme)
    assert row["seed"] == "1011101"
    assert row["chance_hits"] == "%.3e" % s.chance_hits
    assert row["sensitivity"] == "%.6f" % s.sensitivity
    assert s.symbols[0][0] == "1" and "%.6f" % s.symbols[0][1] == row["match"]


def test_the_model_of_a_set_to_the_tools_bits():
    rows = table("--symbol", "T=" + MURPHY10, "--seed", "1T1T0T11",
                 "--seed", "11T1,1T0T1", "--seed", "1101", "--length", "40")
    stats = raa.seed_statistics(raa.Scheme("11").symbols[0][1],
                                ["1T1T0T11", "11T1,1T0T1", "1101"],
                                symbols={"T": MURPHY10}, length=40)
    assert [r["seed"] for r in rows] == [s.seed for s in stats]
    for row, s in zip(rows, stats):
        assert row["chance_hits"] == "%.3e" % s.chance_hits
        assert row["sensitivity"] == "%.6f" % s.sensitivity
    assert stats[1].weight is None and rows[1]["weight"] == "4,4"
    scheme = raa.Scheme("11T1,1T0T1", symbols={"T": MURPHY10})
    whole = raa.scheme_statistics(scheme, length=40)
    assert whole.sensitivity == stats[1].sensitivity
    assert whole.chance_hits == sum(whole.pattern_chance)


def test_adaptive_counts_to_the_tools_bits(families):
    files, database_file = families
    rows = table("--scheme", needed(UBLAST), "--database", database_file,
                 "--max-matches", "3,10", *files)
    scheme = raa.Scheme.from_last(UBLAST.read_text())
    database = raa.SeedDatabase(database_file)
    assert database.letters == sum(database.composition.values())
    index = raa.SeedIndex(scheme, database, threads=2)
    assert index.memory >= 4 * database.letters
    for row in rows:
        m = int(row["max_matches"])
        o = raa.observed_scheme(scheme, files, index=index, max_matches=m)
        assert (int(row["pairs"]), int(row["found"])) == (o.pairs, o.found)
        assert row["cost"] == "%.6f" % o.cost
        assert row["mean_length"] == "%.6f" % o.mean_length
        model = raa.adaptive_model(scheme, database, m)
        assert row["model_chance"] == "%.3e" % model.chance
        assert row["model_cost"] == "%.3e" % model.cost
        assert row["model_sensitivity"] == text(model.sensitivity, "%.6f")
        assert row["model_length"] == "%.6f" % model.fractional_lengths[0]
    # With the database in place of the index, the same; M from 10.
    again = raa.observed_scheme(scheme, files, database=database)
    assert again.max_matches == 10 and again.found == int(rows[1]["found"])
    # One query's initial matches, as lastal counts them at -m3.
    match = index.adaptive(0, "MKVLAAGIV", max_matches=3)
    assert match is None or (match[0] >= 1 and 1 <= match[1] <= 3)


def test_the_design_to_the_tools_bits(families):
    files, _ = families
    [row] = table("--design", "9", "--chance", "1e-6", "--symbol", "T=" + MURPHY10, *files)
    d = raa.design_seeds(9, chance=1e-6, symbols={"T": MURPHY10}, alignments=files)
    assert d.scheme.patterns == row["seed"].split(",")
    assert d.value == int(row["found"])
    [model] = table("--design", "9", "--chance", "1e-6", "--design-set", "2")
    m = raa.design_seeds(9, chance=1e-6, patterns=2)
    assert ",".join(m.scheme.patterns) == model["seed"]
    assert "%.6f" % m.value == model["sensitivity"] and m.sets > 0


def test_observed_seeds_take_a_list_and_a_budget(families):
    files, _ = families
    both = raa.observed_seeds(MURPHY10, ["11011", "111"], files)
    assert [o.seed for o in both] == ["11011", "111"]
    budget = raa.observed_seeds(MURPHY10, None, files, chance=1e-7)
    assert budget.seed == raa.seed_statistics(MURPHY10, chance=1e-7).seed
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        assert both[1].chance_hits == both[1].observed_chance_hits
    assert [w.category for w in caught] == [DeprecationWarning]
    assert "observed_chance_hits" in str(caught[0].message)


@pytest.mark.parametrize("call,error,message", [
    (lambda: raa.design_seeds(40, chance=1e-7), ValueError, "span is from 1 to 32, not 40"),
    (lambda: raa.design_seeds(8), ValueError,
     "span needs a budget: chance, or a database and its M"),
    (lambda: raa.design_seeds(8, chance=1e-7, patterns=4), ValueError,
     "patterns is from 1 to 3, not 4"),
    (lambda: raa.observed_scheme(raa.Scheme("11"), "/no/such.sto", max_matches=5),
     ValueError, "max_matches needs a database or an index"),
    (lambda: raa.scheme_statistics("11"), TypeError, "scheme is a raa.Scheme, not str"),
    (lambda: raa.SeedDatabase("/no/such.fa"), OSError,
     "cannot open /no/such.fa (reading mode)"),
])
def test_errors_in_pythons_voice(call, error, message):
    with pytest.raises(error) as raised:
        call()
    assert str(raised.value) == message
