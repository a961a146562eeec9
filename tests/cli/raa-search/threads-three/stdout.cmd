cat ../default/stdout
