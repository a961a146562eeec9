sed -n '1p;3,9p' ../default/stdout
