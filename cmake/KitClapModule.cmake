# A CLAP plug-in module: OUTPUT_NAME.clap with no "lib" prefix, written to
# OUTPUT_DIRECTORY when given. On ELF platforms the version script EXPORTS lists the
# only symbols it exports (on Windows CLAP_EXPORT marks them).
function(kit_clap_module target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "OUTPUT_NAME;EXPORTS;OUTPUT_DIRECTORY" "")
  set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX ".clap")
  if(arg_OUTPUT_NAME)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${arg_OUTPUT_NAME})
  endif()
  if(arg_OUTPUT_DIRECTORY)
    set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${arg_OUTPUT_DIRECTORY})
  endif()
  if(arg_EXPORTS AND NOT WIN32)
    target_link_options(${target} PRIVATE -Wl,--version-script=${arg_EXPORTS})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${arg_EXPORTS})
  endif()
  kit_warnings(${target})
endfunction()
