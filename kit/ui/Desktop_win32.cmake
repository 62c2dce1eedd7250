# The editor's Windows desktop bridges (dropped files, clipboard, file dialog) as one
# small library; kit_ui links it on Windows. Included once, from wherever needs it first.
if(TARGET kit_ui_desktop)
  return()
endif()
add_library(kit_ui_desktop STATIC
  ${CMAKE_CURRENT_LIST_DIR}/DropTarget_win32.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DropRegistration_win32.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Clipboard_win32.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileDialog_win32.cpp)
target_include_directories(kit_ui_desktop PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kit_ui_desktop PUBLIC ole32 shell32 comctl32 uuid)
kit_warnings(kit_ui_desktop)
