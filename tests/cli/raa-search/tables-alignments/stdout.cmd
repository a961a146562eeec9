hand=../../raa-tables/alignment-stockholm/hand.sto
"$RAA_TABLES" "$hand" | "$RAA" --tables - --subsets 1-4
"$RAA_TABLES" --lowercase aligned --identity 60 "$hand" |
  "$RAA" --tables - --subsets 1-4
"$RAA_TABLES" /usr/share/doc/hmmer/examples/tutorial/Pkinase.sto |
  "$RAA" --tables - --subsets 8
