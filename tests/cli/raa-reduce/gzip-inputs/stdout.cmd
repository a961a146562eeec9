"$RAA" --alphabet-file ../../../../examples/published.txt --line 3 \
  --score-matrix --tables ../../../../examples/blosum62.qij \
  --background ../../raa-inspect/tables-background-file/counts.bg |
  sed -e 's|^# Tables: ../../../../examples/blosum62.qij|# Tables: standard input|' \
      -e 's|; background ../../raa-inspect/tables-background-file/counts.bg$|; background counts.bg.gz|'
