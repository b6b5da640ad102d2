# cmake -DIN=PNG -DOUT=CPP -P window_icon_bytes.cmake: the PNG's bytes as
# window_icon_png.
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUT} "// Made by the build from desktop/icons (cmake/window_icon_bytes.cmake).\n"
  "#include \"platform/host/window_icon.h\"\n\n"
  "extern const unsigned char window_icon_png[] = {\n${bytes}\n};\n"
  "extern const size_t window_icon_png_size = ${size};\n")
