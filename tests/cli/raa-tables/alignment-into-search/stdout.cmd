"$RAA_SEARCH" --tables hand-counts.qij --subsets 1-5
