# The best score for every number of subsets from 1 to 20, by enumeration:
# the four weighted letters (the first four rows of four.qij) are cut into j
# subsets in all 15 ways; the 16 letters that weigh nothing go anywhere, and
# fill up to 16 subsets of their own, so k subsets score the best j for j
# from k - 16 to min(k, 4).
function score(labels,    g, i, j, f, b, s) {
  s = 0
  for (g = 0; g < 4; g++) {
    f = 0; b = 0
    for (i = 1; i <= 4; i++) for (j = 1; j <= 4; j++) {
      if (substr(labels, i, 1) == g && substr(labels, j, 1) == g) {
        f += w[i, j] / total; b += p[i] * p[j] / total / total
      }
    }
    if (f > 0 && b > 0) s += f * log(f / b)
  }
  return s
}
/^#/ || NF == 0 { next }
!header { header = 1; next }
{ row++; for (j = 1; j <= NF; j++) if (row <= 4) w[row, j] = w[j, row] = $j }
END {
  for (i = 1; i <= 4; i++) for (j = 1; j <= 4; j++) total += w[i, j]
  for (i = 1; i <= 4; i++) for (j = 1; j <= 4; j++) p[i] += w[i, j]
  # Restricted growth strings of four letters.
  for (a = 0; a < 1; a++) for (b = 0; b <= 1; b++)
    for (c = 0; c <= (b > a ? b : a) + 1; c++)
      for (d = 0; d <= ((c > b ? c : b) > a ? (c > b ? c : b) : a) + 1; d++) {
        labels = a b c d; used = 0
        for (i = 1; i <= 4; i++) if (substr(labels, i, 1) + 1 > used) used = substr(labels, i, 1) + 1
        s = score(labels)
        if (!(used in best) || s > best[used]) best[used] = s
      }
  print "subsets\tscore"
  for (k = 1; k <= 20; k++) {
    top = ""
    for (j = (k > 16 ? k - 16 : 1); j <= (k < 4 ? k : 4); j++)
      if (top == "" || best[j] > top) top = best[j]
    printf "%d\t%.6f\n", k, top
  }
}
