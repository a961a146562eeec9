awk -F '\t' 'NR == 1 { print "line\tname\tsubsets\tscore\tpartition\tnotes"; next }
  { print $1 "\tbest_score" $1 "\t" $1 "\t" $2 "\t" $3 "\t" }' ../default/stdout
