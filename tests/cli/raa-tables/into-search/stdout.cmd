"$RAA_SEARCH" --greedy --tables ../two-groups/two-groups.mat
