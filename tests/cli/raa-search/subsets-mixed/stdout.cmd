sed -n '1p;3,5p;11p;21p' ../default/stdout
