"$RAA" --tables ../../../../examples/blosum62.qij \
  --background ../tables-background-file/counts.bg \
  ../../../../examples/published.txt
