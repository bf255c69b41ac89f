# Microsoft's WebView2 kit, as the target webview2. Where it cannot be fetched there is no such target, and no program.

set(kit "${PROJECT_SOURCE_DIR}/build/webview2-kit")
set(fetch "${PROJECT_SOURCE_DIR}/scripts/fetch-webview2-kit")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${fetch}")
execute_process(COMMAND "${fetch}" RESULT_VARIABLE status)
if(status EQUAL 69 AND BUILD_TESTING)
    message(WARNING "Without the WebView2 kit there is no kestrovin.exe. Only the tests that do not need it are built.")
    return()
elseif(NOT status EQUAL 0)
    message(FATAL_ERROR "kestrovin.exe cannot be built without the WebView2 kit")
endif()

# The kit's header asks for this one with capitals that MinGW's does not have.
file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/kit-include/EventToken.h" CONTENT "#include <eventtoken.h>\n")

add_library(webview2 INTERFACE)
target_include_directories(webview2 SYSTEM INTERFACE "${kit}" "${PROJECT_BINARY_DIR}/kit-include")
target_link_libraries(webview2 INTERFACE "${kit}/WebView2Loader.dll.lib")
configure_file("${kit}/WebView2Loader.dll" "${PROJECT_BINARY_DIR}" COPYONLY)

install(FILES "${kit}/WebView2Loader.dll" DESTINATION .)
install(FILES "${kit}/LICENSE.txt" DESTINATION licences RENAME webview2.txt)
install(FILES "${kit}/NOTICE.txt" DESTINATION licences RENAME webview2-notice.txt)
