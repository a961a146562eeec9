"$RAA_INSPECT" --tables ../../../../examples/blosum62.qij ../../../../examples/published.txt
