awk -f score.awk ../../../../examples/blosum62.qij counts.bg ../../../../examples/published.txt
