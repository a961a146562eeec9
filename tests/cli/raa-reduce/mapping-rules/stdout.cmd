grep -v '^#' rules.txt | cut -d'|' -f3
