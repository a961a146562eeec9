# The scores of the alphabets of published.txt with the joint table of
# blosum62.qij (a lower triangle, scaled to add up to 1 over the 400 ordered
# pairs) and b = p_i p_j for the frequencies of counts.bg, scaled to add up
# to 1: the sum over the subsets of F ln(F / B), F the sum of f over the
# ordered pairs inside the subset, B the square of the sum of its p.
FILENAME ~ /\.qij$/ {
  if ($0 ~ /^[ \t]*#/ || NF == 0) next
  if (!header) { for (j = 1; j <= NF; j++) letter[j] = $j; header = 1; next }
  row++
  for (j = 1; j <= NF; j++) {
    f[letter[row], letter[j]] = f[letter[j], letter[row]] = $j
    total += row == j ? $j : 2 * $j
  }
  next
}
FILENAME ~ /\.bg$/ { if ($0 !~ /^#/ && NF == 2) { p[$1] = $2; sum += $2 } next }
{
  name = ""; s = 0
  for (t = 1; t <= NF; t++) {
    if ($t !~ /[ARNDCQEGHILKMFPSTWYV]/) { name = name (name == "" ? "" : " ") $t; continue }
    F = 0; P = 0
    for (a = 1; a <= length($t); a++) {
      P += p[substr($t, a, 1)] / sum
      for (c = 1; c <= length($t); c++) F += f[substr($t, a, 1), substr($t, c, 1)] / total
    }
    if (F > 0) s += F * log(F / (P * P))
  }
  printf "%s\t%.6f\n", name, s
}
BEGIN { print "name\tscore" }
