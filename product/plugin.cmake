# Dunlo.clap: the plug-in module. Its sources, all but the entry, form the static
# library dunlo_product, which tests and benchmarks link directly.
add_library(dunlo_product STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Dunlo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DunloParams.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DunloProcess.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FactoryPresets.cpp)
# The editor layout needs kit_ui; without the editor an empty buildView stands in.
if(DUNLO_EDITOR)
  target_sources(dunlo_product PRIVATE ${CMAKE_CURRENT_LIST_DIR}/DunloEditor.cpp)
else()
  target_sources(dunlo_product PRIVATE ${CMAKE_CURRENT_LIST_DIR}/DunloView.cpp)
endif()
target_link_libraries(dunlo_product PUBLIC kit)
if(TARGET dunlo_dsp)
  target_link_libraries(dunlo_product PUBLIC dunlo_dsp)
endif()
kit_warnings(dunlo_product)

# A module with no "lib" prefix in the build folder's root, exporting clap_entry and the
# VST3 entry points (GetPluginFactory and the platform's module entry and exit).
add_library(dunlo_clap MODULE ${CMAKE_CURRENT_LIST_DIR}/DunloEntry.cpp ${KIT_VST3_MODULE_ENTRY})
target_link_libraries(dunlo_clap PRIVATE dunlo_product kit_vst3)
set_target_properties(dunlo_clap PROPERTIES
  OUTPUT_NAME Dunlo
  PREFIX ""
  SUFFIX ".clap"
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
if(NOT WIN32)
  set(dunlo_exports ${CMAKE_CURRENT_LIST_DIR}/exports.map)
  target_link_options(dunlo_clap PRIVATE -Wl,--version-script=${dunlo_exports})
  set_property(TARGET dunlo_clap APPEND PROPERTY LINK_DEPENDS ${dunlo_exports})
endif()
kit_warnings(dunlo_clap)
include(${CMAKE_CURRENT_LIST_DIR}/vst3-bundle.cmake)
