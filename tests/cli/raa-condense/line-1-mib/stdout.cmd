# Every token echoed with its tab; the last occurrences of ILMV and of FWY
# carry labels of their own, apart from the 13 letters never named.
printf '* READ : \n'
printf 'ILMV\tFWY\t%.0s' $(seq 116508)
printf 'ILMV\t\n'
printf '* PRINTED (normalized) : \nARNDCQEGHKPST\tILMV\tFWY\t\n'
printf '* COMMAND LINE : \n'
printf ' -A 2 -B 1 -M \\{\\{0,1\\}\\} -f 0.25300,0.74700 -b 0.50847,0.49153\n'
