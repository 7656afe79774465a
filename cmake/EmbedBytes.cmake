# Writes the bytes of IN as a C++ array definition to OUT:
#   cmake -DIN=file -DOUT=file.inc -DNAME=kArray -P EmbedBytes.cmake
file(READ "${IN}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE "${OUT}.tmp"
  "// Generated from ${IN}; do not edit.\n"
  "constexpr unsigned long ${NAME}Size = ${size};\n"
  "constexpr unsigned char ${NAME}[${size} + 1] = {\n${bytes}0};\n")
file(RENAME "${OUT}.tmp" "${OUT}")
