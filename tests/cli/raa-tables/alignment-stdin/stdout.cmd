sed 's/^# file: hand.sto$/# file: standard input/' ../alignment-stockholm/stdout
