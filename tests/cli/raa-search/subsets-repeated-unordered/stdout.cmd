# A set: each row once, in increasing order, as in the table of every k.
sed -n '1p;3,4p' ../default/stdout
