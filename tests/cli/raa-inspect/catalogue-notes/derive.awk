# Derives the line, name, subsets and notes columns that raa-inspect --strict
# must print for examples/catalogue.txt from the notes of the sources, written
# by hand from the papers and libraries, without reading the groupings
# (stdout.cmd runs it):
#
#   awk -f derive.awk ../../../../examples/catalogue-sources.tsv \
#       ../../../../examples/catalogue.txt
#
# - subsets: the "N subsets" of the note;
# - "valid partition": nothing missing or repeated; "INVALID" comes with a
#   "check:" giving missing=LETTERS and repeated=LETTERS ("-" for none);
# - "same partition as NAME": same_as the line of NAME when NAME is in the
#   catalogue (a coincidence with a grouping outside it, "also in DECIPHER",
#   "in RAACBook id N", is no same_as within the file);
# - nothing is ignored and no line is empty: each line is a lower-case name,
#   then the subsets (doc/raa-condense.md, on the catalogue).
# Only the catalogue's first token is read, for the name and the order.
BEGIN { FS = "\t" }
FNR == NR {
  if (FNR > 1) note[$1] = $4
  next
}
{
  split($0, token, " ")
  name = token[1]
  if (!(name in note)) fail("no note for " name)
  if (name in line_of) fail(name " twice in the catalogue")
  line_of[name] = FNR
  name_at[FNR] = name
  lines = FNR
}
END {
  if (failed) exit 1
  # The one coincidence the notes describe without the words "same
  # partition": raacbook_prlic_2000_17 is peterson_hsdm17 "with D where the
  # second P is". Both are single-letter tokens, so as read (the second P
  # counts, D joins the first token, left empty) and as meant alike, the
  # grouping is that of peterson_hsdm17.
  link("raacbook_prlic_2000_17", "peterson_hsdm17")
  for (i = 1; i <= lines; ++i) {
    text = note[name_at[i]]
    rest = text
    while (match(rest, /same partition as [a-z0-9_]+/)) {
      other = substr(rest, RSTART + 18, RLENGTH - 18)
      if (other in line_of) link(name_at[i], other)
      rest = substr(rest, RSTART + RLENGTH)
    }
  }
  # The first line of each group of links: relax until nothing changes.
  for (i = 1; i <= lines; ++i) first[i] = i
  do {
    changed = 0
    for (k = 1; k <= links; ++k) {
      a = link_a[k]; b = link_b[k]
      if (first[a] < first[b]) { first[b] = first[a]; changed = 1 }
      if (first[b] < first[a]) { first[a] = first[b]; changed = 1 }
    }
  } while (changed)

  print "line\tname\tsubsets\tnotes"
  for (i = 1; i <= lines; ++i) {
    text = note[name_at[i]]
    if (!match(text, /[0-9]+ subsets/)) fail("no subset count for " name_at[i])
    subsets = substr(text, RSTART, RLENGTH - 8)
    if (match(substr(text, RSTART + RLENGTH), /[0-9]+ subsets/))
      fail("two subset counts for " name_at[i])
    notes = ""
    valid = text ~ /valid partition/
    invalid = text ~ /INVALID/
    if (valid == invalid) fail("valid or not? " name_at[i])
    if (invalid) {
      if (!match(text, /check: .*/)) fail("no check for " name_at[i])
      check = substr(text, RSTART, RLENGTH)
      add(field(check, "missing"), "missing")
      add(field(check, "repeated"), "repeated")
    }
    if (first[i] < i) add(first[i], "same_as")
    print i "\t" name_at[i] "\t" subsets "\t" notes
  }
}
function link(a, b) {
  ++links
  link_a[links] = line_of[a]
  link_b[links] = line_of[b]
}
function field(check, key) {
  if (!match(check, key "=[^ ;]+")) fail("no " key "= in " check)
  return substr(check, RSTART + length(key) + 1, RLENGTH - length(key) - 1)
}
function add(value, key) {
  if (value == "-") return
  notes = notes (notes == "" ? "" : ",") key "=" value
}
function fail(message) {
  print "derive.awk: " message > "/dev/stderr"
  failed = 1
  exit 1
}
