# Headers as they are, sequence lines mapped as ../mapping-rules/rules.txt
# works out by hand for this alphabet; the last line has no newline.
bash make-input.sh | sed '/^>/!y/ARNDCQEGHILKMFPSTWYV/ARNNCRRGHIIRIFPAAWFI/'
