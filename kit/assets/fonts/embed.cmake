# cmake -DOUTPUT=file.cpp -DINPUTS=a.ttf;b.txt -P embed.cmake
# Writes each input as a constant byte array kit::assets::<stem> (dots and dashes
# become underscores) with its length kit::assets::<stem>_size, the text files
# followed by a terminating zero so they can be read as C strings.
set(out "// Generated from kit/assets/fonts by embed.cmake: do not edit.\n#include <cstddef>\n\nnamespace kit::assets {\n")
foreach(input IN LISTS INPUTS)
  get_filename_component(name ${input} NAME)
  string(MAKE_C_IDENTIFIER "${name}" id)
  string(REGEX REPLACE "_(ttf|txt)$" "" id "${id}")
  file(READ ${input} hex HEX)
  file(SIZE ${input} size)
  if(name MATCHES "\\.txt$")
    string(APPEND hex "00")
  endif()
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # Line breaks every 32 bytes keep the generated source readable for compilers.
  string(REGEX REPLACE "((0x..,){32})" "\\1\n" bytes "${bytes}")
  string(APPEND out "extern const unsigned char ${id}[];\nextern const std::size_t ${id}_size;\n"
                    "const unsigned char ${id}[] = {\n${bytes}};\nconst std::size_t ${id}_size = ${size};\n\n")
endforeach()
string(APPEND out "} // namespace kit::assets\n")
file(WRITE ${OUTPUT} "${out}")
