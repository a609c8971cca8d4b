# Turns a file's bytes into a C++ source that defines them as an array:
#
#   cmake -DINPUT=in.bin -DOUTPUT=out.cpp -DSYMBOL=name -P embed_bytes.cmake
#
# defines   extern "C" const unsigned char name[]   (aligned to 16 bytes)
# and       extern "C" const uint32_t name_size.
# The source is written beside OUTPUT and renamed over it, so a failed run leaves no
# half-written file for the compiler.
foreach(var INPUT OUTPUT SYMBOL)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "embed_bytes: ${var} is not set")
  endif()
endforeach()
if(NOT EXISTS "${INPUT}")
  message(FATAL_ERROR "embed_bytes: ${INPUT}: no such file")
endif()

file(SIZE "${INPUT}" size)
if(size EQUAL 0)
  message(FATAL_ERROR "embed_bytes: ${INPUT}: empty file")
endif()
file(READ "${INPUT}" hex HEX)

# Sixteen bytes a line, each as 0xNN.
string(REPEAT "[0-9a-f]" 32 line_of_hex)
string(REGEX REPLACE "(${line_of_hex})" "\\1\n" hex "${hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "\n$" "" bytes "${bytes}")

get_filename_component(input_name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${input_name} by embed_bytes.cmake; do not edit.\n"
  "#include <cstdint>\n\n"
  "extern \"C\" alignas(16) const unsigned char ${SYMBOL}[${size}] = {\n${bytes}\n};\n"
  "extern \"C\" const uint32_t ${SYMBOL}_size = ${size};\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
