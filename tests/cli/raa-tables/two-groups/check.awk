# Checks raa-tables' output for two-groups.mat against the case worked by
# hand. Each row of q adds up to its p_i: p_i c_i + (1 - p_i) / 2 = 1 for c_i
# = 1 / (2 p_i) + 1 / 2, that is 53/6 for p = 0.06 and 13 for p = 0.04. So at
# lambda = ln 2 (the scores are in bits), sum_j p_j exp(lambda S_ij) = 1 for
# every i: p solves A p = 1 and adds up to 1, the implied background (there
# is only one). H = sum q ln(q / pp) = 0.318 ln(53/6) + 0.208 ln 13 - 0.474
# ln 2, the weights 10 * 0.06^2 * 53/6, 10 * 0.04^2 * 13 and (1 - sum p^2) /
# 2; the expected score is 0.036 log2(53/6) + 0.016 log2(13) - 0.948.
function check(what, got, want) {
  if (got - want > 1e-12 * (want < 0 ? -want : want) ||
      want - got > 1e-12 * (want < 0 ? -want : want)) {
    printf "%s is %.17g, not %.17g\n", what, got, want
    bad++
  }
}
BEGIN { ln2 = log(2) }
/^# background: / { print }
/^# lambda: / { check("lambda", $3, ln2) }
/^# relative entropy: / {
  check("H", $4, 0.318 * log(53 / 6) + 0.208 * log(13) - 0.474 * ln2)
}
/^# expected score: / {
  check("the expected score", $4, (0.036 * log(53 / 6) + 0.016 * log(13)) / ln2 - 0.948)
}
/^# [A-Z] / {
  check("the frequency of " $2, $3, index("ARNDCQEGHI", $2) ? 0.06 : 0.04)
  frequencies++
}
/^#/ || !header++ { next }
{
  row++
  pi = row <= 10 ? 0.06 : 0.04
  for (j = 1; j <= NF; j++) {
    pj = j <= 10 ? 0.06 : 0.04
    check("f of " row ", " j, $j, j == row ? pi * pi * (1 / (2 * pi) + 0.5) : pi * pj / 2)
    entries++
  }
}
END {
  print frequencies " frequencies, " entries " entries"
  print (bad ? bad " numbers differ" : "every number is the one worked by hand")
}
