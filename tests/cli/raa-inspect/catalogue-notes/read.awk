# Reads the groupings of an alphabet file letter by letter, by the rules of
# doc/raa-condense.md (tokens split at runs of space, tab, comma, semicolon,
# full stop and hyphen-minus; the last token naming a letter holds it;
# letters never named join the first letter token; a token without a letter
# is part of the name), and prints line, name, subsets, partition (normalized) and the
# missing=, repeated= and same_as= notes. It uses none of the project's code,
# and checks the partition and subsets columns of ../catalogue-strict/stdout
# and the notes that derive.awk takes from the sources:
#
#   awk -f read.awk ../../../../examples/catalogue.txt
#
# Only for files whose tokens hold letters or none, no other characters.
BEGIN {
  order = "ARNDCQEGHILKMFPSTWYV"
  print "line\tname\tsubsets\tpartition\tnotes"
}
{
  gsub(/[ \t,;.-]+/, " ")
  count = split($0, token, " ")
  name = ""; first_token = 0
  delete holder; delete named_in
  for (t = 1; t <= count; ++t) {
    if (token[t] !~ /[ARNDCQEGHILKMFPSTWYV]/) {
      name = name (name == "" ? "" : " ") token[t]
      continue
    }
    if (!first_token) first_token = t
    for (c = 1; c <= length(token[t]); ++c) {
      letter = substr(token[t], c, 1)
      if (index(order, letter) == 0) continue
      if (!((letter, t) in seen)) { seen[letter, t] = 1; ++named_in[letter] }
      holder[letter] = t
    }
  }
  missing = ""; repeated = ""
  for (c = 1; c <= 20; ++c) {
    letter = substr(order, c, 1)
    if (!(letter in holder)) { missing = missing letter; holder[letter] = first_token }
    if (named_in[letter] > 1) repeated = repeated letter
  }
  delete seen
  # Normalized: subsets by their first letter along ARND..., letters in order.
  delete subset_of; partition = ""; subsets = 0
  for (c = 1; c <= 20; ++c) {
    letter = substr(order, c, 1)
    if (!(holder[letter] in subset_of)) subset_of[holder[letter]] = ++subsets
    member[subset_of[holder[letter]]] = member[subset_of[holder[letter]]] letter
  }
  for (s = 1; s <= subsets; ++s) {
    partition = partition (s > 1 ? " " : "") member[s]
    member[s] = ""
  }
  notes = ""
  if (missing != "") notes = "missing=" missing
  if (repeated != "") notes = notes (notes == "" ? "" : ",") "repeated=" repeated
  if (partition in line_of)
    notes = notes (notes == "" ? "" : ",") "same_as=" line_of[partition]
  else
    line_of[partition] = NR
  print NR "\t" name "\t" subsets "\t" partition "\t" notes
}
