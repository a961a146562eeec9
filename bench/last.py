#!/usr/bin/python3
"""LAST as the yardstick of raa's seeding schemes: the set, the runs, the
measures and the report of bench/last.sh (doc/last.md says what each means).

The stages of `last.py all`, in order:
  set       hmmer-examples' eight protein families and rndseq400-10 as one
            set of query sequences (set.fa, labelled by family), and the set
            with 125 composition-keeping shuffles of every sequence as a
            second database (decoys.fa), deterministic from SHUFFLE_SEED;
  schemes   raa's schemes as LAST seed files, from raa-search's and
            raa-seeds' output, and the design protocol's schemes, made from
            one group of families' alignments alone (raa-seeds --design,
            and the best alphabets of the group's tables), unless folders of
            seed files are given;
  run       lastdb and lastal -mM -D5 -fBlastTab+ for every scheme, M and
            database under cachegrind (instructions), with LAST's own count
            of initial matches (lastal -vv), and blastp the same way; each
            run's found pairs kept, so that a run is done once;
  predict   raa-seeds' predictions of every scheme: its adaptive counts on
            each database at every M, and the model sensitivity and the pairs
            found on the families' alignments at the chance budget's weight
            (the baseline), unless tables of predictions are given;
  report    the tables: blastp, at matched cost with the family bootstrap,
            per M, Spearman between prediction and measurement, and the
            design protocol on held-out families.
`last.py report TABLE` prints the report again from a table of runs, and
`last.py figure-data TABLE DIR` writes the data of doc/last.sh.
Only the Python standard library: the shuffles and the bootstrap use a
generator of their own, so that every figure is the same on any Python.
"""
import argparse
import concurrent.futures
import gzip
import hashlib
import math
import os
import re
import shutil
import subprocess
import sys

HMMER = "/usr/share/doc/hmmer/examples"
UBLAST_SEED = "/usr/share/doc/last-align/examples/ublast.seed"
# The families in the order of every table, and the files that hold them.
FAMILIES = [
    ("fn3", ["tutorial/fn3.sto"]),
    ("Pkinase", ["tutorial/Pkinase.sto"]),
    ("globins", ["tutorial/globins4.sto", "tutorial/globins45.fa"]),
    ("RRM_1", ["testsuite/RRM_1.sto.gz"]),
    ("LuxC", ["testsuite/LuxC.sto.gz"]),
    ("Patched", ["testsuite/Patched.sto.gz"]),
    ("Caudal_act", ["testsuite/Caudal_act.sto.gz"]),
    ("SMC_N", ["testsuite/SMC_N.sto.gz"]),
]
FAMILY_NAMES = [name for name, _ in FAMILIES]
RANDOM_FILE = "testsuite/rndseq400-10.fa.gz"
# The design protocol's two groups: design on one, measure on the other.
GROUPS = {
    "tutorial": ["fn3", "Pkinase", "globins"],
    "testsuite": ["RRM_1", "LuxC", "Patched", "Caudal_act", "SMC_N"],
}
SHUFFLES = 125
SHUFFLE_SEED = 1
BOOTSTRAP_SEED = 2
BOOTSTRAP_SAMPLES = 10000
MAX_EVALUE = 0.01
# lastal -m: LAST's default 10 and the -m30 of the matched costs among them.
MAX_MATCHES = [3, 4, 5, 7, 10, 14, 20, 30, 50, 70, 100]
DEFAULT_M, HIGH_M = 10, 30
DATABASES = ["set", "decoys"]
# The chance budget of the fixed-weight predictions (raa-seeds --chance), and the
# span of raa-seeds' best spaced pattern.
CHANCE = 1e-7
SPAN = 16
LETTERS = "ARNDCQEGHILKMFPSTWYV"
# LAST's three, by the lastdb options that give them.
LAST_SCHEMES = [
    ("default", [], "1"),
    ("MURPHY10", ["-uMURPHY10"], "1"),
    ("ublast", ["-u" + UBLAST_SEED], "1011101"),
]
LAST_NAMES = [name for name, _, _ in LAST_SCHEMES]
# The groupings of LAST's built-in MURPHY10 and of its exact matches, for
# the predictions of LAST's own schemes.
MURPHY10 = "ILMV FWY A C G H P KR ST DENQ"
EXACT = " ".join(LETTERS)


class SplitMix64:
    """SplitMix64: a few lines, the same stream on every platform."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFFFFFFFFFF

    def next(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & 0xFFFFFFFFFFFFFFFF
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & 0xFFFFFFFFFFFFFFFF
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & 0xFFFFFFFFFFFFFFFF
        return z ^ (z >> 31)

    def below(self, n):
        # The bias of the modulo, n / 2^64, is far below anything measured.
        return self.next() % n


def die(message):
    sys.stderr.write("last.py: " + message + "\n")
    sys.exit(1)


def text_of(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] == b"\x1f\x8b":
        data = gzip.decompress(data)
    return data.decode("ascii")


def stockholm_rows(path):
    """Each name's aligned row, blocks joined, in order of first appearance
    (gaps and case kept)."""
    seqs = {}
    for line in text_of(path).splitlines():
        if not line.strip() or line.startswith("#") or line.startswith("//"):
            continue
        name, row = line.split()
        seqs[name] = seqs.get(name, "") + row
    return seqs


def read_stockholm(path):
    """Names in order of first appearance, sequences ungapped and upper-cased
    (the inserts of profile-HMM tools' lower case are residues too)."""
    seqs = stockholm_rows(path)
    return {n: "".join(c for c in s if c.isalpha()).upper() for n, s in seqs.items()}


def read_fasta(path):
    seqs, name = {}, None
    for line in text_of(path).splitlines():
        if line.startswith(">"):
            name = line[1:].split()[0]
            seqs[name] = []
        elif name is not None:
            seqs[name].append(line.strip())
    return {n: "".join(s).upper() for n, s in seqs.items()}


def read_sequences(path):
    return read_stockholm(path) if ".sto" in path else read_fasta(path)


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


# ---------------------------------------------------------------- the set


def build_set(work):
    """set.fa: q0001... with the family and the original name after the id;
    decoys.fa: the set, then d0001.001... the shuffles of each."""
    entries = []
    for family, files in FAMILIES + [("random", [RANDOM_FILE])]:
        names = set()
        for path in files:
            for name, seq in read_sequences(os.path.join(HMMER, path)).items():
                if name in names:
                    die(f"{name} twice in {family}")
                names.add(name)
                entries.append((family, name, seq))
    bad = {c for _, _, s in entries for c in s if c not in LETTERS}
    if bad:
        die("letters outside the 20 in the set: " + "".join(sorted(bad)))
    os.makedirs(work, exist_ok=True)
    ids = [f"q{i + 1:04d}" for i in range(len(entries))]
    with open(os.path.join(work, "set.fa"), "w") as out:
        for qid, (family, name, seq) in zip(ids, entries):
            out.write(f">{qid} {family} {name}\n{seq}\n")
    with open(os.path.join(work, "families.tsv"), "w") as out:
        out.write("id\tfamily\tname\tlength\n")
        for qid, (family, name, seq) in zip(ids, entries):
            out.write(f"{qid}\t{family}\t{name}\t{len(seq)}\n")
    rng = SplitMix64(SHUFFLE_SEED)
    with open(os.path.join(work, "decoys.fa"), "w") as out:
        for qid, (_, _, seq) in zip(ids, entries):
            out.write(f">{qid}\n{seq}\n")
        for qid, (_, _, seq) in zip(ids, entries):
            letters = list(seq)
            for k in range(SHUFFLES):
                # Fisher-Yates on the last shuffle: each is uniform.
                for i in range(len(letters) - 1, 0, -1):
                    j = rng.below(i + 1)
                    letters[i], letters[j] = letters[j], letters[i]
                out.write(f">d{qid[1:]}.{k + 1:03d}\n{''.join(letters)}\n")
    write_set_summary(work, entries)


def write_set_summary(work, entries):
    lines = []
    for family in FAMILY_NAMES + ["random"]:
        seqs = [s for f, _, s in entries if f == family]
        n = len(seqs)
        pairs = n * (n - 1) // 2 if family != "random" else 0
        lines.append(f"{family}\t{n}\t{sum(map(len, seqs))}\t{pairs}")
    letters = sum(len(s) for _, _, s in entries)
    with open(os.path.join(work, "set-summary.tsv"), "w") as out:
        out.write("family\tsequences\tletters\thomolog_pairs\n")
        out.write("\n".join(lines) + "\n")
        out.write(f"# set: {len(entries)} sequences, {letters} letters, sha256 "
                  f"{sha256(os.path.join(work, 'set.fa'))}\n")
        out.write(f"# decoys: {len(entries) * (SHUFFLES + 1)} sequences, "
                  f"{letters * (SHUFFLES + 1)} letters, sha256 "
                  f"{sha256(os.path.join(work, 'decoys.fa'))}\n")


def read_families(work):
    family = {}
    with open(os.path.join(work, "families.tsv")) as f:
        next(f)
        for line in f:
            qid, fam = line.split("\t")[:2]
            family[qid] = fam
    return family


# ---------------------------------------------------------------- schemes


def columns(text):
    """A tab-separated table with a header as a list of dicts."""
    lines = [l for l in text.splitlines() if l and not l.startswith("#")]
    header = lines[0].split("\t")
    return [dict(zip(header, l.split("\t"))) for l in lines[1:]]


def tool(raa, name, *args):
    done = subprocess.run([os.path.join(raa, name), *args], capture_output=True, text=True)
    if done.returncode != 0:
        die(f"{name} {' '.join(args)}: {done.stderr.strip()}")
    return columns(done.stdout)


def write_seed(path, comment, grouping, pattern):
    """A seed file lastdb -p -u reads: the grouping as symbol 1, all the
    letters in one group as 0 where the pattern has a 0."""
    with open(path, "w") as out:
        for line in comment:
            out.write(f"# {line}\n")
        out.write(f"1  {grouping}\n")
        if "0" in pattern:
            out.write(f"0  {LETTERS}\n")
        out.write(f"{pattern}\n")


def best_pattern(raa, grouping, tables):
    rows = tool(raa, "raa-seeds", "--alphabet", grouping, "--chance", str(CHANCE),
                "--patterns", str(SPAN), "--threads", "1", *tables)
    return rows[0]["seed"]


def write_schemes(raa, out):
    """Today's raa schemes: the best alphabets by score (8 to 16 subsets)
    and by seeds (weights 6 to 10 at 1e-7 chance), each contiguous and in
    ublast's shape 1011101; the 20 letters in that shape; the 12-subset
    alphabet by score and the weight-8 one by seeds with raa-seeds' best
    spaced pattern."""
    os.makedirs(out, exist_ok=True)
    alphabets = []
    for row in tool(raa, "raa-search", "--subsets", "8,10,12,14,16", "--threads", "1"):
        alphabets.append((f"score{row['subsets']}", row["partition"],
                          f"raa-search --subsets {row['subsets']}"))
    for weight in range(6, 11):
        (row,) = tool(raa, "raa-search", "--objective", "seeds", "--weight",
                      str(weight), "--chance", str(CHANCE), "--best", "--threads", "1")
        alphabets.append((f"seeds{weight}", row["partition"],
                          f"raa-search --objective seeds --weight {weight} "
                          f"--chance {CHANCE:g} --best ({row['subsets']} subsets)"))
    for name, grouping, how in alphabets:
        for pattern in ["1", "1011101"]:
            write_seed(os.path.join(out, f"{name}-{pattern}.seed"), [how], grouping, pattern)
    write_seed(os.path.join(out, "letters20-1011101.seed"), ["the 20 letters apart"],
               EXACT, "1011101")
    for name, grouping, how in alphabets:
        if name in ("score12", "seeds8"):
            pattern = best_pattern(raa, grouping, [])
            write_seed(os.path.join(out, f"{name}-{pattern}.seed"),
                       [how, f"raa-seeds --chance {CHANCE:g} --patterns {SPAN}"],
                       grouping, pattern)


def write_design(raa, out, work):
    """Today's stand-in for the design protocol, until raa-seeds designs
    schemes itself: each group's own tables (counted on its alignments
    alone) choose the 12-subset alphabet by score and the weight-8 one by
    seeds, and raa-seeds' best spaced pattern for each."""
    for group, families in GROUPS.items():
        folder = os.path.join(out, group)
        os.makedirs(folder, exist_ok=True)
        files = [p for name, paths in FAMILIES if name in families
                 for p in paths if ".sto" in p]
        alignments = os.path.join(work, f"{group}.sto")
        with open(alignments, "w") as f:
            for path in files:
                f.write(text_of(os.path.join(HMMER, path)))
        tables = ["--tables", alignments]
        (score,) = tool(raa, "raa-search", "--subsets", "12", "--threads", "1", *tables)
        (seeds,) = tool(raa, "raa-search", "--objective", "seeds", "--weight", "8",
                        "--chance", str(CHANCE), "--best", "--threads", "1", *tables)
        for name, grouping in [("score12", score["partition"]), ("seeds8", seeds["partition"])]:
            pattern = best_pattern(raa, grouping, tables)
            write_seed(os.path.join(folder, f"{name}-{pattern}.seed"),
                       [f"designed on {', '.join(families)} ({' '.join(files)})",
                        "by their tables alone: raa-search and raa-seeds --patterns"],
                       grouping, pattern)


# raa-seeds --design's runs of the design protocol: the symbols beside 1 (the
# 20 letters apart) and 0, MURPHY10's groups as a symbol of their own as
# ublast.seed has them, the span, and the M of the budget on the database:
# LAST's default -m10 and -m30 for one pattern, and half of them for a set
# of two, whose initial matches are about those of one pattern at twice M.
# T7b counts each family's first BALANCED sequences alone, so that fn3's
# 4,753 pairs and RRM_1's 3,081 do not decide the design by themselves.
DESIGNS = [
    ("T7", ["--symbol", "T=" + MURPHY10, "--design", "7"], (DEFAULT_M, HIGH_M), False),
    ("T6x2", ["--symbol", "T=" + MURPHY10, "--design", "6", "--design-set", "2"], (5, 14), False),
    ("T7b", ["--symbol", "T=" + MURPHY10, "--design", "7"], (DEFAULT_M, HIGH_M), True),
]
BALANCED = 20
DESIGN_DATABASE = "decoys"


def design_schemes(raa, out, work, jobs):
    """raa-seeds --design on each group's alignments alone, the adaptive
    matches of the database within each M of DESIGNS: the pattern or set
    that finds the most of the group's pairs, written by --write-scheme as
    GROUP/design-NAME-mM.seed. A design takes minutes on 10^7 letters, so a
    file already written is kept."""
    alignments = family_alignments()
    for group, families in GROUPS.items():
        folder = os.path.join(out, group)
        os.makedirs(folder, exist_ok=True)
        files = [p for f in families for p in alignments[f]]
        balanced = []
        for path in files:
            balanced.append(os.path.join(work, f"first{BALANCED}-" + os.path.basename(path)
                                         .replace(".gz", "")))
            write_first_rows(path, balanced[-1], BALANCED)
        for name, options, budgets, first in DESIGNS:
            for m in budgets:
                path = os.path.join(folder, f"design-{name}-m{m}.seed")
                if os.path.exists(path):
                    continue
                tool(raa, "raa-seeds", *options, "--database",
                     os.path.join(work, f"{DESIGN_DATABASE}.fa"), "--max-matches", str(m),
                     "--threads", str(jobs), "--write-scheme", path + ".tmp",
                     *(balanced if first else files))
                os.replace(path + ".tmp", path)


def write_first_rows(path, out_path, rows):
    """The first `rows` sequences of a Stockholm alignment, as they are
    aligned (gaps and case kept), as a Stockholm file of one block."""
    seqs = stockholm_rows(path)
    with open(out_path, "w") as out:
        out.write("# STOCKHOLM 1.0\n")
        for name in list(seqs)[:rows]:
            out.write(f"{name} {seqs[name]}\n")
        out.write("//\n")


def parse_seed(path):
    """The symbols and patterns of a LAST seed file: a line whose first word
    is one character followed by groups defines a symbol; any other line of
    words is patterns; # starts a comment."""
    symbols, patterns = {}, []
    with open(path) as f:
        for line in f:
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            if len(words[0]) == 1 and len(words) > 1:
                symbols[words[0]] = words[1:]
            else:
                patterns.extend(words)
    return symbols, patterns


class Scheme:
    def __init__(self, name, options, shape, text, designed_on="-"):
        self.name, self.options, self.shape = name, options, shape
        self.text, self.designed_on = text, designed_on


def collect_schemes(scheme_dirs, design_dir):
    schemes = []
    for name, options, shape in LAST_SCHEMES:
        text = open(UBLAST_SEED).read() if name == "ublast" else " ".join(options)
        schemes.append(Scheme(name, options, shape, text))
    def add(folder, designed_on, prefix):
        for entry in sorted(os.listdir(folder)):
            if not entry.endswith(".seed"):
                continue
            path = os.path.abspath(os.path.join(folder, entry))
            _, patterns = parse_seed(path)
            if not patterns:
                die(f"{path}: no pattern")
            schemes.append(Scheme(prefix + entry[:-5], ["-u" + path], " ".join(patterns),
                                  open(path).read(), designed_on))
    for folder in scheme_dirs:
        add(folder, "-", "")
    if design_dir:
        for group in GROUPS:
            folder = os.path.join(design_dir, group)
            if os.path.isdir(folder):
                add(folder, group, f"{group}:")
    names = [s.name for s in schemes]
    if len(set(names)) != len(names):
        die("two schemes of one name: " + " ".join(n for n in names if names.count(n) > 1))
    return schemes


# ---------------------------------------------------------------- runs


def lastal_binary():
    """The binary LAST's dispatcher runs on this processor, so that
    cachegrind counts what a user's lastal executes."""
    flags = open("/proc/cpuinfo").read()
    for simd in ["avx2", "avx", "sse4.1", "ssse3", "sse3", "sse2"]:
        path = f"/usr/lib/last-align/lastal-{simd}"
        if re.search(simd, flags) and os.access(path, os.X_OK):
            return path
    return "/usr/lib/last-align/lastal-plain"


def cachegrind(command, stdout, stderr, log):
    with open(stdout, "w") as out, open(stderr, "w") as err:
        done = subprocess.run(["valgrind", "--tool=cachegrind", "--cache-sim=no",
                               "--cachegrind-out-file=/dev/null", f"--log-file={log}",
                               *command], stdout=out, stderr=err)
    if done.returncode != 0:
        die(f"{' '.join(command)} failed: see {stderr} and {log}")
    match = re.search(r"I\s+refs:\s+([\d,]+)", open(log).read())
    if not match:
        die(f"no instruction count in {log}")
    return int(match.group(1).replace(",", ""))


def found_pairs(path, evalue_column):
    """The (query, subject) pairs of a tabular output at E <= MAX_EVALUE."""
    found = set()
    with open(path) as f:
        for line in f:
            if line.startswith("#"):
                continue
            words = line.split("\t")
            if len(words) > evalue_column and float(words[evalue_column]) <= MAX_EVALUE:
                found.add((words[0], words[1]))
    return found


def write_run(path, instructions, initial, found):
    with open(path + ".tmp", "w") as out:
        out.write(f"# instructions {instructions}\n# initial_matches {initial}\n")
        for q, s in sorted(found):
            out.write(f"{q}\t{s}\n")
    os.replace(path + ".tmp", path)


def run_scheme(work, lastal, database, scheme):
    """lastdb once, then lastal at every M under cachegrind; the index is
    removed after, as 29 schemes of 10^7 letters would hold 1.5 GB."""
    folder = os.path.join(work, "runs", database, scheme.name.replace(":", "-"))
    stamp = os.path.join(folder, "scheme.txt")
    if os.path.exists(stamp) and open(stamp).read() != scheme.text:
        shutil.rmtree(folder)
    os.makedirs(folder, exist_ok=True)
    with open(stamp, "w") as f:
        f.write(scheme.text)
    todo = [m for m in MAX_MATCHES if not os.path.exists(os.path.join(folder, f"m{m}.txt"))]
    if not todo:
        return
    index = os.path.join(folder, "index")
    subprocess.run(["lastdb", "-p", "-P1", *scheme.options, index,
                    os.path.join(work, f"{database}.fa")], check=True)
    for m in todo:
        base = os.path.join(folder, f"m{m}")
        instructions = cachegrind(
            [lastal, "-vv", f"-m{m}", "-D5", "-fBlastTab+", "-P1", index,
             os.path.join(work, "set.fa")], base + ".tab", base + ".err", base + ".log")
        initial = sum(int(x) for x in re.findall(r"initial matches=(\d+)", open(base + ".err").read()))
        write_run(base + ".txt", instructions, initial, found_pairs(base + ".tab", 10))
        for suffix in (".tab", ".err", ".log"):
            os.remove(base + suffix)
    for entry in os.listdir(folder):
        if entry.startswith("index"):
            os.remove(os.path.join(folder, entry))


def run_blastp(work, database):
    folder = os.path.join(work, "runs", database, "blastp")
    result = os.path.join(folder, "run.txt")
    if os.path.exists(result):
        return
    os.makedirs(folder, exist_ok=True)
    index = os.path.join(folder, "index")
    subprocess.run(["makeblastdb", "-in", os.path.join(work, f"{database}.fa"),
                    "-dbtype", "prot", "-out", index], check=True, capture_output=True)
    base = os.path.join(folder, "run")
    instructions = cachegrind(
        ["/usr/bin/blastp", "-query", os.path.join(work, "set.fa"), "-db", index,
         "-evalue", str(MAX_EVALUE), "-max_target_seqs", "1000000",
         "-outfmt", "6 qseqid sseqid evalue", "-num_threads", "1"],
        base + ".tab", base + ".err", base + ".log")
    write_run(result, instructions, "-", found_pairs(base + ".tab", 2))
    for entry in os.listdir(folder):
        if entry != "run.txt":
            os.remove(os.path.join(folder, entry))


def run_all(work, schemes, jobs):
    lastal = lastal_binary()
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        # blastp on the decoys is the longest job: it starts first.
        futures = [pool.submit(run_blastp, work, db) for db in reversed(DATABASES)]
        futures += [pool.submit(run_scheme, work, lastal, db, s)
                    for db in DATABASES for s in schemes]
        for future in futures:
            future.result()
    return lastal


# ---------------------------------------------------------------- the table

TABLE_COLUMNS = (["database", "scheme", "shape", "designed_on", "max_matches",
                  "instructions", "initial_matches", "true_pairs", "false_pairs"]
                 + FAMILY_NAMES)


def count_pairs(path, family):
    """Found pairs of a run: unordered, two distinct sequences, found in
    either direction; true within a family."""
    seen = set()
    instructions = initial = None
    with open(path) as f:
        for line in f:
            if line.startswith("# instructions "):
                instructions = line.split()[2]
            elif line.startswith("# initial_matches "):
                initial = line.split()[2]
            elif not line.startswith("#"):
                q, s = line.split()
                if q != s:
                    seen.add((min(q, s), max(q, s)))
    per_family = dict.fromkeys(FAMILY_NAMES, 0)
    false = 0
    for a, b in seen:
        fa, fb = family.get(a, "decoy"), family.get(b, "decoy")
        if fa == fb and fa in per_family:
            per_family[fa] += 1
        else:
            false += 1
    return instructions, initial, sum(per_family.values()), false, per_family


def write_table(work, schemes, path, lastal):
    family = read_families(work)
    rows = []
    for db in DATABASES:
        for s in schemes:
            folder = os.path.join(work, "runs", db, s.name.replace(":", "-"))
            for m in MAX_MATCHES:
                rows.append((db, s, m, count_pairs(os.path.join(folder, f"m{m}.txt"), family)))
        blast = Scheme("blastp", [], "-", "")
        rows.append((db, blast, "-", count_pairs(os.path.join(work, "runs", db, "blastp", "run.txt"), family)))
    version = subprocess.run(["lastal", "--version"], capture_output=True, text=True).stdout.strip()
    blast_version = subprocess.run(["blastp", "-version"], capture_output=True, text=True).stdout.splitlines()[0]
    with open(path, "w") as out:
        out.write(f"# {version} ({os.path.basename(lastal)}), {blast_version}, "
                  f"instructions by valgrind --tool=cachegrind\n")
        for line in open(os.path.join(work, "set-summary.tsv")):
            if line.startswith("#"):
                out.write(line)
        out.write("\t".join(TABLE_COLUMNS) + "\n")
        for db, s, m, (instructions, initial, true, false, per) in rows:
            out.write("\t".join(map(str, [db, s.name, s.shape, s.designed_on, m, instructions,
                                          initial, true, false] + [per[f] for f in FAMILY_NAMES])) + "\n")


def read_table(path):
    with open(path) as f:
        rows = columns(f.read())
    for row in rows:
        for key in ["instructions", "initial_matches", "true_pairs", "false_pairs"] + FAMILY_NAMES:
            row[key] = None if row[key] == "-" else int(row[key])
        row["max_matches"] = None if row["max_matches"] == "-" else int(row["max_matches"])
    return rows


# ---------------------------------------------------------------- predictions

PREDICTION_COLUMNS = ["predictor", "scheme", "database", "max_matches",
                      "predicted_pairs", "predicted_cost"]


def raa_pattern(symbols, patterns):
    """A scheme as raa-seeds takes it today, (grouping, 1/0 pattern), or
    None: one pattern, over one grouping and 0 (all letters in one)."""
    if len(patterns) != 1:
        return None
    kinds = {}
    for symbol in set(patterns[0]):
        groups = symbols.get(symbol)
        if groups is None:
            return None
        kinds[symbol] = "0" if len(groups) == 1 and sorted(groups[0]) == sorted(LETTERS) else "1"
    ones = [s for s, k in kinds.items() if k == "1"]
    if len(ones) != 1:
        return None
    return " ".join(symbols[ones[0]]), "".join(kinds[c] for c in patterns[0])


def cyclic_prefix(pattern, weight):
    """The pattern repeated as LAST repeats it, up to its weight-th 1."""
    out, ones, i = [], 0, 0
    while ones < weight:
        c = pattern[i % len(pattern)]
        out.append(c)
        ones += c == "1"
        i += 1
    return "".join(out)


def scheme_as_raa(scheme):
    if scheme.name == "default":
        return EXACT, "1"
    if scheme.name == "MURPHY10":
        return MURPHY10, "1"
    path = scheme.options[0][2:]
    return raa_pattern(*parse_seed(path))


def predict(raa, work, schemes, jobs, out_path):
    """Both predictions of every scheme, fixed and adaptive, as one table."""
    fixed, skipped = predict_fixed(raa, work, schemes)
    adaptive = predict_adaptive(raa, work, schemes, jobs)
    with open(out_path, "w") as out:
        out.write(f"# model, observed: raa-seeds at the weight of --chance {CHANCE:g}, BLOSUM62's "
                  f"tables, on the families' alignments (globins: globins4 alone)\n")
        if skipped:
            out.write("# not expressible as one pattern over one grouping: " + " ".join(skipped) + "\n")
        out.write("# adaptive, adaptive-model: raa-seeds --database DB.fa --max-matches "
                  + ",".join(map(str, MAX_MATCHES)) + " on the same alignments\n")
        out.write("\t".join(PREDICTION_COLUMNS) + "\n")
        for line in fixed + adaptive:
            out.write("\t".join(map(str, line)) + "\n")


def predict_fixed(raa, work, schemes):
    """What raa-seeds gives at a fixed weight for each scheme it can express
    as one pattern over one grouping: the
    pattern at the weight of the chance budget (the contiguous seed of
    --chance, or the scheme's pattern repeated to that weight); the model
    sensitivity times the set's homolog pairs, with the model's chance hits
    per query letter as the cost, and the pairs found on the families'
    alignments, with the chance hits observed between them. The same for
    every M and database, the baseline of the adaptive counts."""
    alignments = [p for paths in family_alignments().values() for p in paths]
    letters = {db: letter_count(os.path.join(work, f"{db}.fa")) for db in DATABASES}
    homologs = homolog_pairs(work)
    lines, skipped = [], []
    for scheme in schemes:
        expressed = scheme_as_raa(scheme)
        if expressed is None:
            skipped.append(scheme.name)
            continue
        grouping, pattern = expressed
        (row,) = tool(raa, "raa-seeds", "--alphabet", grouping, "--chance", str(CHANCE),
                      "--threads", "1")
        seed = cyclic_prefix(pattern, int(row["weight"]))
        (row,) = tool(raa, "raa-seeds", "--alphabet", grouping, "--seed", seed,
                      "--threads", "1", *alignments)
        for db in DATABASES:
            model_cost = float(row["chance_hits"]) * letters[db]
            observed_cost = ("-" if row["observed_chance"] == "-"
                             else f"{float(row['observed_chance']) * letters[db]:.6g}")
            for m in MAX_MATCHES:
                lines.append(["model", scheme.name, db, m,
                              f"{float(row['sensitivity']) * homologs:.6g}", f"{model_cost:.6g}"])
                lines.append(["observed", scheme.name, db, m, row["found"], observed_cost])
    return lines, skipped


def raa_scheme_arguments(scheme):
    """raa-seeds' arguments for a scheme: LAST's built-in two as an alphabet
    and the pattern 1, which raa-seeds repeats as LAST does; a seed file as
    it is."""
    if scheme.name == "default":
        return ["--alphabet", EXACT, "--seed", "1"]
    if scheme.name == "MURPHY10":
        return ["--alphabet", MURPHY10, "--seed", "1"]
    return ["--scheme", scheme.options[0][2:]]


def family_alignments():
    """The families' alignments raa-seeds counts on (globins: globins4, as
    globins45 is not aligned), by family."""
    return {name: [os.path.join(HMMER, p) for p in paths if ".sto" in p]
            for name, paths in FAMILIES}


def predict_adaptive(raa, work, schemes, jobs):
    """raa-seeds' adaptive counts of every scheme at every M on each
    database, on the eight families' alignments: predictor adaptive, its
    found pairs and its cost (the database occurrences of the queries'
    adaptive matches per query letter, what LAST reports as initial
    matches); and adaptive-model, the model sensitivity at the adaptive
    length a Bernoulli database of that size implies, times the set's
    homolog pairs, with the model's cost."""
    alignments = [p for paths in family_alignments().values() for p in paths]
    homologs = homolog_pairs(work)
    lines = []
    for scheme in schemes:
        for db in DATABASES:
            rows = tool(raa, "raa-seeds", *raa_scheme_arguments(scheme), "--database",
                        os.path.join(work, f"{db}.fa"), "--max-matches",
                        ",".join(map(str, MAX_MATCHES)), "--threads", str(jobs), *alignments)
            for row in rows:
                m = int(row["max_matches"])
                lines.append(["adaptive", scheme.name, db, m, row["found"], row["cost"]])
                lines.append(["adaptive-model", scheme.name, db, m,
                              f"{float(row['model_sensitivity']) * homologs:.6g}",
                              row["model_cost"]])
    return lines


def homolog_pairs(work):
    return sum(int(l.split("\t")[3]) for l in open(os.path.join(work, "set-summary.tsv"))
               if not l.startswith(("#", "family")))


def merge_predictions(paths, out_path):
    """The tables given, as one: their comments, one header, their rows."""
    comments, rows = [], []
    for path in paths:
        with open(path) as f:
            lines = f.read().splitlines()
        comments += [l for l in lines if l.startswith("#")]
        body = [l for l in lines if l and not l.startswith("#")]
        if not body or body[0].split("\t") != PREDICTION_COLUMNS:
            die(f"{path}: the header is not " + " ".join(PREDICTION_COLUMNS))
        rows += body[1:]
    with open(out_path, "w") as out:
        out.write("".join(l + "\n" for l in comments + ["\t".join(PREDICTION_COLUMNS)] + rows))


def letter_count(path):
    with open(path) as f:
        return sum(len(l) - 1 for l in f if not l.startswith(">"))


def read_predictions(paths):
    """predictor -> (scheme, database, M) -> (pairs, cost or None)."""
    out = {}
    for path in paths:
        with open(path) as f:
            rows = columns(f.read())
        for row in rows:
            missing = [c for c in PREDICTION_COLUMNS if c not in row]
            if missing:
                die(f"{path}: no column {missing[0]}")
            cost = None if row["predicted_cost"] == "-" else float(row["predicted_cost"])
            key = (row["scheme"], row["database"], int(row["max_matches"]))
            out.setdefault(row["predictor"], {})[key] = (float(row["predicted_pairs"]), cost)
    return out


# ---------------------------------------------------------------- analysis


def spearman(xs, ys):
    """Spearman's rho: Pearson's correlation of the ranks, ties averaged."""
    if len(xs) < 3:
        return None
    def ranks(v):
        order = sorted(range(len(v)), key=lambda i: v[i])
        r = [0.0] * len(v)
        i = 0
        while i < len(v):
            j = i
            while j + 1 < len(v) and v[order[j + 1]] == v[order[i]]:
                j += 1
            for k in range(i, j + 1):
                r[order[k]] = (i + j) / 2
            i = j + 1
        return r
    rx, ry = ranks(xs), ranks(ys)
    mx, my = sum(rx) / len(rx), sum(ry) / len(ry)
    sxy = sum((a - mx) * (b - my) for a, b in zip(rx, ry))
    sxx = sum((a - mx) ** 2 for a in rx)
    syy = sum((b - my) ** 2 for b in ry)
    if sxx == 0 or syy == 0:
        return None
    return sxy / math.sqrt(sxx * syy)


class Curves:
    """Each scheme's points over M on one database, and where it stands at a
    matched cost: between the two M whose costs bracket it, linearly in log
    cost, the same weights for every family's count."""

    def __init__(self, rows, database, cost):
        self.cost = cost
        self.points = {}
        for row in rows:
            if row["database"] == database and row["max_matches"] is not None:
                self.points.setdefault(row["scheme"], []).append(row)
        for points in self.points.values():
            points.sort(key=lambda r: r["max_matches"])

    def at(self, scheme, target):
        """[(row, weight)] whose weighted counts give the scheme at cost
        target, or None outside its range of M."""
        points = self.points[scheme]
        for lo, hi in zip(points, points[1:]):
            a, b = lo[self.cost], hi[self.cost]
            if a == target:
                return [(lo, 1.0)]
            if min(a, b) < target <= max(a, b):
                t = (math.log(target) - math.log(a)) / (math.log(b) - math.log(a))
                return [(lo, 1 - t), (hi, t)]
        if points[-1][self.cost] == target:
            return [(points[-1], 1.0)]
        return None

    def value(self, scheme, target, key):
        weights = self.at(scheme, target)
        return None if weights is None else sum(r[key] * w for r, w in weights)

    def default_cost(self, m):
        return next(r[self.cost] for r in self.points["default"] if r["max_matches"] == m)


def bootstrap(per_family, families, rivals, samples=BOOTSTRAP_SAMPLES):
    """The 95 % percentile interval of a scheme's true pairs over the best
    rival's, minus 1, the families drawn with replacement; per_family holds
    each scheme's matched-cost count of every family."""
    rng = SplitMix64(BOOTSTRAP_SEED)
    gains = []
    for _ in range(samples):
        draw = [families[rng.below(len(families))] for _ in families]
        ours = sum(per_family["__scheme"][f] for f in draw)
        best = max(sum(per_family[r][f] for f in draw) for r in rivals)
        if best > 0:
            gains.append(ours / best - 1)
    gains.sort()
    if not gains:
        return None
    return gains[int(0.025 * len(gains))], gains[min(len(gains) - 1, int(0.975 * len(gains)))]


def percent(x):
    return "-" if x is None else f"{100 * x:+.0f} %"


def count(x):
    return "-" if x is None else f"{x:,.0f}"


def matched(curves, schemes, families, target):
    """Each scheme's true pairs on each family at the target cost, or None
    where the target is outside the scheme's range of M."""
    per = {}
    for s in schemes:
        values = {f: curves.value(s, target, f) for f in families}
        per[s] = None if any(v is None for v in values.values()) else values
    return per


def gain(per, scheme, families):
    """The total, its gain over the best of LAST's three and the family
    bootstrap interval of the gain (none for LAST's own), as table cells."""
    if per[scheme] is None:
        return ["-", "-", "-"]
    rivals = [r for r in LAST_NAMES if per.get(r)]
    total = sum(per[scheme].values())
    best = max(sum(per[r].values()) for r in rivals)
    interval = None
    if scheme not in LAST_NAMES:
        interval = bootstrap(dict(per, __scheme=per[scheme]), families, rivals)
    return [count(total), percent(total / best - 1 if best else None),
            "-" if interval is None else f"{percent(interval[0])} to {percent(interval[1])}"]


def matched_table(per, schemes, families, out):
    """One row a scheme: its true pairs on each family at the matched cost,
    the total and the gain over the best of LAST's three."""
    out.write("| scheme | " + " | ".join(families) + " | total | vs best of LAST's | 95 % interval |\n")
    out.write("|---|" + "---:|" * (len(families) + 3) + "\n")
    for s in schemes:
        cells = ["-"] * len(families) if per[s] is None else [count(per[s][f]) for f in families]
        out.write(f"| {s} | " + " | ".join(cells + gain(per, s, families)) + " |\n")


def matched_totals(pers, schemes, out):
    """The totals and gains of matched_table, at the two costs side by side."""
    out.write("| scheme | at the default's | vs best | 95 % interval | at -m30's | vs best | 95 % interval |\n")
    out.write("|---|---:|---:|---:|---:|---:|---:|\n")
    for s in schemes:
        out.write(f"| {s} | " + " | ".join(c for per in pers for c in gain(per, s, FAMILY_NAMES)) + " |\n")


def per_m_table(rows, database, schemes, key, scale, out):
    out.write("| scheme | " + " | ".join(f"-m{m}" for m in MAX_MATCHES) + " |\n")
    out.write("|---|" + "---:|" * len(MAX_MATCHES) + "\n")
    for s in schemes:
        values = {r["max_matches"]: r[key] for r in rows
                  if r["database"] == database and r["scheme"] == s and r["max_matches"]}
        out.write(f"| {s} | " + " | ".join(scale(values[m]) for m in MAX_MATCHES) + " |\n")


def predicted_at(prediction, curves, scheme, database, target):
    """The prediction where the measurement is matched: the same weights on
    the rows of the two M that bracket the target cost."""
    weights = curves.at(scheme, target)
    if weights is None:
        return None
    total = 0.0
    for row, w in weights:
        p = prediction.get((scheme, database, row["max_matches"]))
        if p is None:
            return None
        total += p[0] * w
    return total


def at_own_cost(prediction, scheme, database, target):
    """A prediction's pairs where its own predicted cost is target, linearly
    in log cost between the two M that bracket it, as Curves.at does with
    LAST's costs: the matched cost a designer without LAST would take."""
    points = [prediction.get((scheme, database, m)) for m in MAX_MATCHES]
    if any(p is None or p[1] is None or p[1] <= 0 for p in points):
        return None
    for (pa, ca), (pb, cb) in zip(points, points[1:]):
        if ca == target:
            return pa
        if min(ca, cb) < target <= max(ca, cb):
            t = (math.log(target) - math.log(ca)) / (math.log(cb) - math.log(ca))
            return pa * (1 - t) + pb * t
    return points[-1][0] if points[-1][1] == target else None


def prediction_report(rows, predictions, schemes, out):
    """Spearman between each predictor and LAST's true pairs over the
    schemes, over all of them and within each pattern shape: at the two
    matched costs, and at each M alone (the median and range over the M);
    and over every scheme and M pooled, with the predicted cost against
    LAST's initial matches, where the prediction changes with M."""
    shape_of = {r["scheme"]: r["shape"] for r in rows}
    groups = [("all schemes", schemes)] + [
        (f"shape {shape}", [s for s in schemes if shape_of[s] == shape])
        for shape in shapes(schemes, shape_of)]
    for predictor, prediction in predictions.items():
        out.write(f"\n#### {predictor}\n\n")
        out.write("| database | where | " + " | ".join(g for g, _ in groups) + " |\n")
        out.write("|---|---|" + "---:|" * len(groups) + "\n")
        for db in DATABASES:
            curves = Curves(rows, db, "instructions")
            for label, m in [("at the default's cost", DEFAULT_M), ("at -m30's cost", HIGH_M)]:
                target = curves.default_cost(m)
                pairs = {}
                for s in schemes:
                    p = predicted_at(prediction, curves, s, db, target)
                    v = curves.value(s, target, "true_pairs")
                    if p is not None and v is not None:
                        pairs[s] = (p, v)
                cells = [rho_cell([pairs[s] for s in members if s in pairs]) for _, members in groups]
                out.write(f"| {db} | {label} | " + " | ".join(cells) + " |\n")
                own = prediction.get(("default", db, m))
                if own is None or own[1] is None or not varies_with_m(prediction, schemes, db):
                    continue
                # The prediction matched by its own cost, against LAST matched
                # by instructions and by initial matches, which the cost counts.
                initial = Curves(rows, db, "initial_matches")
                for how, measured, at in [("", curves, target),
                                          (" in initial matches", initial, initial.default_cost(m))]:
                    pairs = {}
                    for s in schemes:
                        p = at_own_cost(prediction, s, db, own[1])
                        v = measured.value(s, at, "true_pairs")
                        if p is not None and v is not None:
                            pairs[s] = (p, v)
                    cells = [rho_cell([pairs[s] for s in members if s in pairs])
                             for _, members in groups]
                    out.write(f"| {db} | {label}{how}, as predicted | " + " | ".join(cells) + " |\n")
            cells = []
            for _, members in groups:
                each = []
                for m in MAX_MATCHES:
                    pairs = [(prediction[(s, db, m)][0], r["true_pairs"]) for s in members
                             for r in curves.points[s]
                             if r["max_matches"] == m and (s, db, m) in prediction]
                    rho = spearman([p for p, _ in pairs], [v for _, v in pairs])
                    if rho is not None:
                        each.append(rho)
                each.sort()
                cells.append(f"{each[len(each) // 2]:.2f} ({each[0]:.2f} to {each[-1]:.2f})"
                             if each else "-")
            out.write(f"| {db} | at each M alone | " + " | ".join(cells) + " |\n")
        out.write("\n")
        for db in DATABASES:
            if not varies_with_m(prediction, schemes, db):
                out.write(f"{db}: the prediction is the same at every M, so only the matched "
                          f"costs and each M alone compare it.\n")
                continue
            pooled = [(prediction[(s, db, r["max_matches"])], r) for s in schemes
                      for r in Curves(rows, db, "instructions").points[s]
                      if (s, db, r["max_matches"]) in prediction]
            pairs_rho = rho_cell([(p[0], r["true_pairs"]) for p, r in pooled])
            cost_rho = rho_cell([(p[1], r["initial_matches"]) for p, r in pooled if p[1] is not None])
            out.write(f"{db}, every scheme and M pooled: Spearman {pairs_rho} between the "
                      f"predicted and LAST's true pairs, {cost_rho} between the predicted cost "
                      f"and LAST's initial matches.\n")
            # Within one M: how well the cost ranks LAST's initial matches, and
            # how well those rank LAST's instructions, the matched cost.
            by_m = {}
            for p, r in pooled:
                if p[1] is not None:
                    by_m.setdefault(r["max_matches"], []).append((p[1], r))
            cost_each = [spearman([c for c, _ in v], [r["initial_matches"] for _, r in v])
                         for v in by_m.values()]
            last_each = [spearman([r["initial_matches"] for _, r in v],
                                  [r["instructions"] for _, r in v]) for v in by_m.values()]
            if by_m:
                out.write(f"{db}, at each M alone: Spearman {median_range(cost_each)} between the "
                          f"predicted cost and LAST's initial matches; {median_range(last_each)} "
                          f"between LAST's initial matches and its instructions.\n")


def median_range(values):
    values = sorted(v for v in values if v is not None)
    if not values:
        return "-"
    return f"{values[len(values) // 2]:.2f} ({values[0]:.2f} to {values[-1]:.2f})"


def varies_with_m(prediction, schemes, database):
    return not all(len({prediction.get((s, database, m)) for m in MAX_MATCHES}) == 1
                   for s in schemes)


def shapes(schemes, shape_of):
    """The pattern shapes that three schemes or more share."""
    counts = {}
    for s in schemes:
        counts[shape_of[s]] = counts.get(shape_of[s], 0) + 1
    return [shape for shape, n in counts.items() if n >= 3]


def rho_cell(pairs):
    rho = spearman([p for p, _ in pairs], [v for _, v in pairs])
    return "-" if rho is None else f"{rho:.2f} ({len(pairs)})"


def report(table, prediction_paths, out):
    rows = read_table(table)
    predictions = read_predictions(prediction_paths)
    schemes, designed_on = [], {}
    for r in rows:
        if r["max_matches"] is not None and r["scheme"] not in designed_on:
            schemes.append(r["scheme"])
            designed_on[r["scheme"]] = r["designed_on"]
    general = [s for s in schemes if designed_on[s] == "-"]
    with open(table) as f:
        out.write("".join(l[2:] for l in f if l.startswith("# ")) + "\n")
    out.write("### blastp\n\n| database | " + " | ".join(FAMILY_NAMES) +
              " | true pairs | false pairs | instructions |\n")
    out.write("|---|" + "---:|" * (len(FAMILY_NAMES) + 3) + "\n")
    for r in rows:
        if r["scheme"] == "blastp":
            out.write(f"| {r['database']} | " + " | ".join(count(r[f]) for f in FAMILY_NAMES) +
                      f" | {count(r['true_pairs'])} | {count(r['false_pairs'])} | "
                      f"{r['instructions'] / 1e9:.1f} G |\n")
    queries = letter_total(table)
    costs = [("LAST's default cost", DEFAULT_M), ("LAST's -m30 cost", HIGH_M)]
    for db in DATABASES:
        curves = Curves(rows, db, "instructions")
        for label, m in costs:
            target = curves.default_cost(m)
            out.write(f"\n### Database {db}, at {label} ({target / 1e9:.2f} G instructions)\n\n")
            matched_table(matched(curves, general, FAMILY_NAMES, target), general, FAMILY_NAMES, out)
        curves = Curves(rows, db, "initial_matches")
        targets = [curves.default_cost(m) for _, m in costs]
        out.write(f"\n### Database {db}, at LAST's default and -m30 costs in initial matches "
                  f"({targets[0]:,} and {targets[1]:,})\n\n")
        matched_totals([matched(curves, general, FAMILY_NAMES, t) for t in targets], general, out)
        for key, what, scale in [
                ("true_pairs", "true pairs", count),
                ("instructions", "instructions (G)", lambda x: f"{x / 1e9:.2f}"),
                ("initial_matches", "initial matches per query letter", lambda x: f"{x / queries:.2f}"),
                ("false_pairs", "false pairs", count)]:
            out.write(f"\n### Database {db}: {what} by -m\n\n")
            per_m_table(rows, db, general, key, scale, out)
    if predictions:
        out.write("\n### Prediction against LAST: Spearman over the schemes\n")
        prediction_report(rows, predictions, general, out)
    for group, families in GROUPS.items():
        designed = [s for s in schemes if designed_on[s] == group]
        if not designed:
            continue
        held_out = [f for f in FAMILY_NAMES if f not in families]
        for db in DATABASES:
            curves = Curves(rows, db, "instructions")
            for label, m in costs:
                target = curves.default_cost(m)
                out.write(f"\n### Designed on {', '.join(families)}; measured on "
                          f"{', '.join(held_out)}: database {db}, at {label}\n\n")
                matched_table(matched(curves, LAST_NAMES + designed, held_out, target),
                              LAST_NAMES + designed, held_out, out)


def letter_total(table):
    """The query letters of a run, from the table's line on the set."""
    with open(table) as f:
        for line in f:
            match = re.match(r"# set: \d+ sequences, (\d+) letters", line)
            if match:
                return int(match.group(1))
    die(f"{table}: no line on the set")


# The kinds of curve and point of doc/last.svg, by number.
KINDS = ["default", "MURPHY10", "ublast", "contiguous", "1011101", "spaced",
         "designed", "by tables"]
# The predictors of the figure's last row, where the table has them.
FIGURE_PREDICTORS = ["model", "adaptive"]


def kind_of(scheme, shape):
    if scheme in LAST_NAMES:
        return KINDS.index(scheme) + 1
    if ":" in scheme:
        return KINDS.index("designed" if ":design-" in scheme else "by tables") + 1
    return KINDS.index(shape if shape in ("1011101",) else
                       "contiguous" if shape == "1" else "spaced") + 1


def figure_data(table, prediction_paths, out_dir):
    """The data files of doc/last.sh: each scheme's curve on each database
    (G instructions, true pairs, true pairs over LAST's default's at that
    cost or ? outside its range), a block each after a line '# NAME KIND',
    LAST's three last so that they are drawn on top; blastp's true pairs
    and G instructions; and each predictor's points (predicted, LAST's true
    pairs, kind) at the -m30 cost of the decoys database, a block each
    after '# PREDICTOR RHO'. Designed schemes are left out of these: they
    are measured on held-out families, in designs-GROUP.dat, the curves of
    each group's designs and LAST's three on the other group's families
    with the shuffles."""
    rows = read_table(table)
    predictions = read_predictions(prediction_paths)
    shape = {r["scheme"]: r["shape"] for r in rows}
    schemes = []
    for r in rows:
        if r["max_matches"] is not None and r["designed_on"] == "-" and r["scheme"] not in schemes:
            schemes.append(r["scheme"])
    schemes = [s for s in schemes if s not in LAST_NAMES] + LAST_NAMES
    for db in DATABASES:
        curves = Curves(rows, db, "instructions")
        with open(os.path.join(out_dir, f"curves-{db}.dat"), "w") as out:
            for s in schemes:
                out.write(f"# {s}\t{kind_of(s, shape[s])}\n")
                for r in curves.points[s]:
                    default = curves.value("default", r["instructions"], "true_pairs")
                    ratio = "?" if default is None else f"{r['true_pairs'] / default:.4f}"
                    out.write(f"{r['instructions'] / 1e9:.4f}\t{r['true_pairs']}\t{ratio}\n")
                out.write("\n\n")
        blast = next(r for r in rows if r["database"] == db and r["scheme"] == "blastp")
        with open(os.path.join(out_dir, f"blastp-{db}.txt"), "w") as out:
            out.write(f"{blast['true_pairs']}\t{blast['instructions'] / 1e9:.1f}\n")
    curves = Curves(rows, "decoys", "instructions")
    for group, families in GROUPS.items():
        designed = [s for s in shape if s.startswith(group + ":")]
        held_out = [f for f in FAMILY_NAMES if f not in families]
        with open(os.path.join(out_dir, f"designs-{group}.dat"), "w") as out:
            for s in designed + LAST_NAMES:
                out.write(f"# {s}\t{kind_of(s, shape[s])}\n")
                for r in curves.points[s]:
                    out.write(f"{r['instructions'] / 1e9:.4f}\t{sum(r[f] for f in held_out)}\n")
                out.write("\n\n")
    target = curves.default_cost(HIGH_M)
    with open(os.path.join(out_dir, "predictions.dat"), "w") as out:
        for predictor in [p for p in FIGURE_PREDICTORS if p in predictions]:
            prediction = predictions[predictor]
            points = []
            for s in schemes:
                p = predicted_at(prediction, curves, s, "decoys", target)
                v = curves.value(s, target, "true_pairs")
                if p is not None and v is not None:
                    points.append((p, v, kind_of(s, shape[s])))
            rho = spearman([p for p, _, _ in points], [v for _, v, _ in points])
            out.write(f"# {predictor}\t{'-' if rho is None else f'{rho:.2f}'}\n")
            for p, v, k in points:
                out.write(f"{p:.6g}\t{v:.1f}\t{k}\n")
            out.write("\n\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    sub = parser.add_subparsers(dest="stage", required=True)
    p = sub.add_parser("all")
    p.add_argument("--raa", required=True, help="the folder of raa's tools")
    p.add_argument("--out", required=True)
    p.add_argument("--schemes", action="append", default=[],
                   help="a folder of seed files (repeatable); default: raa's schemes of raa-search and raa-seeds")
    p.add_argument("--design", help="a folder with tutorial/ and testsuite/ of designed seed files")
    p.add_argument("--predictions", action="append", default=[],
                   help="a table of predictions (repeatable); default: raa-seeds' own")
    p.add_argument("--jobs", type=int, default=6)
    p = sub.add_parser("report")
    p.add_argument("table")
    p.add_argument("--predictions", action="append", default=[])
    p = sub.add_parser("figure-data")
    p.add_argument("table")
    p.add_argument("out")
    p.add_argument("--predictions", action="append", default=[])
    args = parser.parse_args()
    if args.stage == "report":
        report(args.table, args.predictions, sys.stdout)
    elif args.stage == "figure-data":
        figure_data(args.table, args.predictions, args.out)
    else:
        run_benchmark(args)


def run_benchmark(args):
    out = os.path.abspath(args.out)
    work = os.path.join(out, "work")
    if not os.path.exists(os.path.join(work, "set-summary.tsv")):
        build_set(work)
    scheme_dirs = args.schemes
    if not scheme_dirs:
        scheme_dirs = [os.path.join(out, "schemes")]
        write_schemes(args.raa, scheme_dirs[0])
    design = args.design
    if not design:
        design = os.path.join(out, "design")
        write_design(args.raa, design, work)
        design_schemes(args.raa, design, work, args.jobs)
    schemes = collect_schemes(scheme_dirs, design)
    lastal = run_all(work, schemes, args.jobs)
    table = os.path.join(out, "last.tsv")
    write_table(work, schemes, table, lastal)
    predictions = os.path.join(out, "predictions.tsv")
    if args.predictions:
        merge_predictions(args.predictions, predictions)
    else:
        predict(args.raa, work, schemes, args.jobs, predictions)
    with open(os.path.join(out, "report.md"), "w") as f:
        report(table, [predictions], f)
    sys.stdout.write(open(os.path.join(out, "report.md")).read())


if __name__ == "__main__":
    main()
