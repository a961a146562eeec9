# The best score of k subsets for uniform.mat (2 on the diagonal, -1 off
# it), by the sizes of the subsets alone. Its implied background is uniform
# and lambda = ln x with x = (sqrt(77) - 1) / 2 (see raa-tables' case
# uniform-matrix), so f = x^2 / 400 for a letter with itself, 1 / (400 x)
# for two letters, and b = 1 / 400 for every pair. A subset of n letters
# weighs F = n x^2 / 400 + n (n - 1) / (400 x) against B = n^2 / 400 and
# adds F ln(F / B); the best k subsets of n letters are the best first
# subset of s letters and k - 1 subsets of the rest, over every s.
function g(n,    f) {
  f = n * x * x / 400 + n * (n - 1) / (400 * x)
  return f * log(f / (n * n / 400))
}
BEGIN {
  x = (sqrt(77) - 1) / 2
  for (n = 1; n <= 20; n++) best[n, 1] = g(n)
  for (k = 2; k <= 20; k++)
    for (n = k; n <= 20; n++)
      for (s = 1; s <= n - k + 1; s++)
        if (!((n, k) in best) || g(s) + best[n - s, k - 1] > best[n, k])
          best[n, k] = g(s) + best[n - s, k - 1]
  print "subsets\tscore"
  for (k = 2; k <= 20; k++) printf "%d\t%.6f\n", k, best[20, k]
}
