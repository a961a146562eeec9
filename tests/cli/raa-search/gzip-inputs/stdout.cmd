"$RAA" --compare ../../../../examples/published.txt \
  --tables ../../../../examples/blosum62.qij \
  --background ../../raa-inspect/tables-background-file/counts.bg
