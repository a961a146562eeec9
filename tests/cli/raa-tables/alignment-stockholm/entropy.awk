# Passes raa-tables' output through, but for the relative entropy, which it
# checks against the entropy of the frequencies printed below it, worked
# out here as a reader of the table would: f over the pairs, b the products
# of f's row sums, sum f ln(f / b), each term as f (ln f - ln p_i - ln p_j)
# so that products below the range of a double take nothing from it, to a
# relative 1e-12. With -v rows=0 the rows of the table are not passed on.
BEGIN { if (rows == "") rows = 1 }
/^# relative entropy: / { nats = $4; bits = $6; next }
/^#/ { print; next }
!header { header = $0; n = NF; if (rows) print; next }
{
  if (rows) print
  row++
  for (j = 1; j <= NF; j++) {
    f[row, j] = $j; f[j, row] = $j
  }
}
END {
  for (i = 1; i <= n; i++) for (j = 1; j <= n; j++) total += f[i, j]
  for (i = 1; i <= n; i++) for (j = 1; j <= n; j++) p[i] += f[i, j] / total
  for (i = 1; i <= n; i++) for (j = 1; j <= n; j++) {
    q = f[i, j] / total
    if (q > 0) h += q * (log(q) - log(p[i]) - log(p[j]))
  }
  ok = (nats - h <= 1e-12 * h && h - nats <= 1e-12 * h &&
        bits * log(2) - h <= 1e-12 * h && h - bits * log(2) <= 1e-12 * h)
  print "relative entropy " (ok ? "as the table gives it" : "off: " nats " nats, " bits " bits, not " h)
}
