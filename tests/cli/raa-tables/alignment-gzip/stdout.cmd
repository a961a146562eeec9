sed 's/^# file: hand.sto$/# file: hand.fa.gz/' ../alignment-stockholm/stdout
