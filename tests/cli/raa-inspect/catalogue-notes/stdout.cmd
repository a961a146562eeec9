# The line, name, subsets and notes columns as the notes of the sources give
# them, not as any run of the tool did (doc/raa-condense.md).
awk -f derive.awk ../../../../examples/catalogue-sources.tsv ../../../../examples/catalogue.txt
