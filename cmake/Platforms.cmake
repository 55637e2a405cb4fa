# The platforms that a build has. A platform is one row of the display backends' table
# (platform/display/backend.h) and one row of the desktop services' table
# (platform/desktop/services.h), chosen together at run time by RASTELLE_BACKEND; its code lives in
# platform folders of the display and desktop layers (every subfolder there is one), and a folder
# may serve several platforms (linux/: the Linux system's services, for x11 and headless). Only
# the folders of the platforms built are compiled, and only their libraries are looked for and
# linked.
#
# Adding a platform: its folders, its row in each table's source (backend_table.cpp,
# services_table.cpp), and its entries in PlatformTable.cmake.
# A build with emscripten's toolchain is for the browser, whose page is the only display there.
if(EMSCRIPTEN)
  set(RASTELLE_PLATFORMS "web" CACHE STRING "The platforms built in: web alone in the browser")
  if(NOT RASTELLE_PLATFORMS STREQUAL "web")
    message(FATAL_ERROR "RASTELLE_PLATFORMS: a build for the browser has the web platform alone")
  endif()
else()
  set(RASTELLE_PLATFORMS "x11;headless" CACHE STRING
    "The platforms built in (x11, headless); the first is what an unset RASTELLE_BACKEND chooses")
  if("web" IN_LIST RASTELLE_PLATFORMS)
    message(FATAL_ERROR "RASTELLE_PLATFORMS: web is built with emscripten's toolchain (scripts/web.sh)")
  endif()
endif()
include(${CMAKE_CURRENT_LIST_DIR}/PlatformTable.cmake)

if(NOT RASTELLE_PLATFORMS)
  message(FATAL_ERROR "RASTELLE_PLATFORMS names no platform: use some of ${RASTELLE_KNOWN_PLATFORMS}")
endif()
set(RASTELLE_PLATFORM_FOLDERS "")
set(RASTELLE_PLATFORM_MODULES "")
set(RASTELLE_PLATFORM_NEEDS_CUPS OFF)
set(RASTELLE_PLATFORM_NEEDS_PULSE OFF)
set(RASTELLE_PLATFORM_DEFINITIONS "")
foreach(platform ${RASTELLE_PLATFORMS})
  if(NOT platform IN_LIST RASTELLE_KNOWN_PLATFORMS)
    message(FATAL_ERROR
      "RASTELLE_PLATFORMS: no platform \"${platform}\"; use some of ${RASTELLE_KNOWN_PLATFORMS}")
  endif()
  string(TOUPPER ${platform} upper)
  list(APPEND RASTELLE_PLATFORM_DEFINITIONS RASTELLE_PLATFORM_${upper}=1)
  foreach(folder ${RASTELLE_PLATFORM_FOLDERS_${platform}})
    if(folder IN_LIST RASTELLE_PLATFORM_FOLDERS)
      continue()
    endif()
    list(APPEND RASTELLE_PLATFORM_FOLDERS ${folder})
    list(APPEND RASTELLE_PLATFORM_MODULES ${RASTELLE_FOLDER_MODULES_${folder}})
    if(RASTELLE_FOLDER_NEEDS_CUPS_${folder})
      set(RASTELLE_PLATFORM_NEEDS_CUPS ON)
    endif()
    if(RASTELLE_FOLDER_NEEDS_PULSE_${folder})
      set(RASTELLE_PLATFORM_NEEDS_PULSE ON)
    endif()
  endforeach()
endforeach()
list(GET RASTELLE_PLATFORMS 0 RASTELLE_DEFAULT_PLATFORM)
list(APPEND RASTELLE_PLATFORM_DEFINITIONS RASTELLE_DEFAULT_PLATFORM="${RASTELLE_DEFAULT_PLATFORM}")
list(REMOVE_DUPLICATES RASTELLE_PLATFORM_MODULES)
message(STATUS "Platforms: ${RASTELLE_PLATFORMS} (default ${RASTELLE_DEFAULT_PLATFORM})")
