hand=../../raa-tables/alignment-stockholm/hand.sto
"$RAA_TABLES" --lowercase aligned --pseudocount 0.5 "$hand" |
  "$RAA" --alphabet 'AST RQEKH ND C G ILMVFYP W' --score-matrix --tables - |
  sed 's|^# Tables: standard input$|# Tables: alignments ../../raa-tables/alignment-stockholm/hand.sto (single linkage at 62% identity, pseudocount 0.5, lower case read as upper case)|'
