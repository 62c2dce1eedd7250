# Dunlo.vst3: the VST3 bundle of the same module file, byte for byte, with
# Contents/Resources/moduleinfo.json written from the Linux module's factory.
#   Linux:   Dunlo.vst3/Contents/x86_64-linux/Dunlo.so
#   Windows: Dunlo.vst3/Contents/x86_64-win/Dunlo.vst3
# The Windows module runs here only under Wine, so a cross-build copies the
# moduleinfo.json of a Linux build (KIT_VST3_MODULEINFO); the class and its texts are
# the same on both platforms.
set(dunlo_bundle ${CMAKE_BINARY_DIR}/Dunlo.vst3)
if(WIN32)
  set(dunlo_bundle_module ${dunlo_bundle}/Contents/x86_64-win/Dunlo.vst3)
else()
  set(dunlo_bundle_module ${dunlo_bundle}/Contents/x86_64-linux/Dunlo.so)
endif()
set(dunlo_moduleinfo ${dunlo_bundle}/Contents/Resources/moduleinfo.json)

if(NOT CMAKE_CROSSCOMPILING)
  add_custom_command(OUTPUT ${dunlo_bundle_module} ${dunlo_moduleinfo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dunlo_bundle}/Contents/Resources
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:dunlo_clap> ${dunlo_bundle_module}
    COMMAND $<TARGET_FILE:vst3_moduleinfo> ${dunlo_bundle_module} ${dunlo_moduleinfo}
    DEPENDS dunlo_clap vst3_moduleinfo
    COMMENT "Dunlo.vst3 bundle"
    VERBATIM)
else()
  set(KIT_VST3_MODULEINFO ${PROJECT_SOURCE_DIR}/build/release/Dunlo.vst3/Contents/Resources/moduleinfo.json
      CACHE FILEPATH "moduleinfo.json of a Linux build, for the Windows bundle")
  set(copy_moduleinfo "")
  if(EXISTS ${KIT_VST3_MODULEINFO})
    set(copy_moduleinfo COMMAND ${CMAKE_COMMAND} -E copy ${KIT_VST3_MODULEINFO} ${dunlo_moduleinfo})
  else()
    message(STATUS "No ${KIT_VST3_MODULEINFO}: the Windows bundle has no moduleinfo.json (build the release preset first)")
  endif()
  add_custom_command(OUTPUT ${dunlo_bundle_module}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dunlo_bundle}/Contents/Resources
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:dunlo_clap> ${dunlo_bundle_module}
    ${copy_moduleinfo}
    DEPENDS dunlo_clap
    COMMENT "Dunlo.vst3 bundle"
    VERBATIM)
endif()
add_custom_target(dunlo_vst3 ALL DEPENDS ${dunlo_bundle_module})
