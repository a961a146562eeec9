cat ../help/stdout
