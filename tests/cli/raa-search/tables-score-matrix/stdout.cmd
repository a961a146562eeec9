awk -f sizes.awk
