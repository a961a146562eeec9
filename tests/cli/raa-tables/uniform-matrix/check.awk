# Checks raa-tables' output for uniform.mat against the case worked by hand.
# With every p_i = 1/20 and x = e^lambda, sum p_i p_j e^(lambda S_ij) = 1 is
# (20 x^2 + 380 / x) / 400 = 1, that is x^3 - 20 x + 19 = (x - 1)(x^2 + x -
# 19) = 0, whose root above 1 is x = (sqrt(77) - 1) / 2. Then q_ii = x^2 /
# 400, q_ij = 1 / (400 x), these add up to 1, H = lambda (40 x^2 - 380 / x)
# / 400 and the expected score is (20 * 2 - 380) / 400 = -0.85. By symmetry
# the implied background is the uniform one too, found to a little less.
function off(got, want, tolerance) {
  return got - want > tolerance * (want < 0 ? -want : want) ||
         want - got > tolerance * (want < 0 ? -want : want)
}
function check(what, got, want, tolerance) {
  if (off(got, want, tolerance)) {
    printf "%s is %.17g, not %.17g\n", what, got, want
    bad++
  }
}
BEGIN {
  x = (sqrt(77) - 1) / 2; lambda = log(x)
  if (tolerance == "") tolerance = 1e-12
}
/^# (source|background): / { print }
/^# lambda: / { check("lambda", $3, lambda, tolerance); seen["lambda"] = 1 }
/^# relative entropy: / {
  h = lambda * (40 * x * x - 380 / x) / 400
  check("H in nats", $4, h, tolerance)
  check("H in bits", $6, h / log(2), tolerance)
  seen["entropy"] = 1
}
/^# expected score: / { check("the expected score", $4, -0.85, tolerance); seen["expected"] = 1 }
/^# [A-Z] / { check("the frequency of " $2, $3, 0.05, tolerance); frequencies++ }
/^#/ { next }
!header { header = $0; next }
{
  row++
  if (NF != row) { print "row " row " has " NF " numbers"; bad++ }
  for (j = 1; j <= NF; j++) {
    check("f of " row ", " j, $j, j == row ? x * x / 400 : 1 / (400 * x), tolerance)
    entries++
  }
}
END {
  print "header: " header
  print frequencies " frequencies of 1/20, " row " rows, " entries " entries"
  print (seen["lambda"] && seen["entropy"] && seen["expected"] ? "lambda, H and the expected score are there" : "a figure is missing")
  print (bad ? bad " numbers differ" : "every number is the one worked by hand")
}
