awk -f enumerate.awk four.qij
