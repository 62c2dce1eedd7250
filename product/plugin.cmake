# Dunlo.clap: the plug-in module. Its sources, all but the entry, form the static
# library dunlo_product, which tests and benchmarks link directly.
add_library(dunlo_product STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Dunlo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DunloParams.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FactoryPresets.cpp)
target_link_libraries(dunlo_product PUBLIC kit_plugin)
# The editor layout and the editor's installation need kit_ui and kit_shot; without the
# editor an empty buildView stands in and the plug-in has no GUI.
if(DUNLO_EDITOR)
  target_sources(dunlo_product PRIVATE ${CMAKE_CURRENT_LIST_DIR}/DunloEditor.cpp ${CMAKE_CURRENT_LIST_DIR}/DunloStage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DunloMeters.cpp)
  target_link_libraries(dunlo_product PUBLIC kit_ui kit_shot)
else()
  target_sources(dunlo_product PRIVATE ${CMAKE_CURRENT_LIST_DIR}/DunloWithoutEditor.cpp)
endif()
if(TARGET dunlo_dsp)
  target_link_libraries(dunlo_product PUBLIC dunlo_dsp)
endif()
kit_warnings(dunlo_product)

# A module with no "lib" prefix in the build folder's root, exporting clap_entry and the
# VST3 entry points (GetPluginFactory and the platform's module entry and exit).
add_library(dunlo_clap MODULE ${CMAKE_CURRENT_LIST_DIR}/DunloEntry.cpp ${KIT_VST3_MODULE_ENTRY})
target_link_libraries(dunlo_clap PRIVATE dunlo_product kit_vst3)
kit_clap_module(dunlo_clap OUTPUT_NAME Dunlo EXPORTS ${CMAKE_CURRENT_LIST_DIR}/exports.map
  OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
include(${CMAKE_CURRENT_LIST_DIR}/vst3-bundle.cmake)
