"$RAA" --background ../uniform-matrix/uniform.bg ../uniform-matrix/uniform.mat |
  sed -e 's|^# source: ../uniform-matrix/uniform.mat |# source: standard input |' \
      -e 's|^# background: ../uniform-matrix/uniform.bg$|# background: uniform.bg.gz|'
