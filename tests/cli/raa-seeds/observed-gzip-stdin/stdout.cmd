cat ../observed-hand/stdout
