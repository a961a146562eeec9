sed -n '1p;3p;5p;9p' ../default/stdout
