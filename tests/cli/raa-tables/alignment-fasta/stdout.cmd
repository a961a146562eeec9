sed 's/^# file: hand.sto$/# file: hand.fa/' ../alignment-stockholm/stdout
