# Writes a C++ source that holds the bytes of a file as an array, so that data the
# program cannot run without is built into it. Arguments: -DIN=file -DOUT=source -DNAME=symbol
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE ${OUT}.tmp
  "// Generated from ${IN} at build time; do not edit.\n"
  "#include <cstddef>\n"
  "namespace tarven {\n"
  "extern const unsigned char ${NAME}[] = {${bytes}};\n"
  "extern const std::size_t ${NAME}Size = ${size};\n"
  "}  // namespace tarven\n")
file(RENAME ${OUT}.tmp ${OUT})
