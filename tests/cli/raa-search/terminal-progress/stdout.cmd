cat ../default/stdout
echo "progress shown"
