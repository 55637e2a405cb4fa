# The platforms there are, the platform folders (below bgi/src/platform) that make each, and what
# each folder's code links. Read by Platforms.cmake and by the include check of tests/layers.
set(RASTELLE_KNOWN_PLATFORMS x11 headless web)

# The folders of each platform, below bgi/src/platform.
set(RASTELLE_PLATFORM_FOLDERS_x11 display/x11 display/linux desktop/x11 desktop/linux)
set(RASTELLE_PLATFORM_FOLDERS_headless display/headless display/linux desktop/headless
                                       desktop/linux)
# The browser (emscripten's toolchain), alone in its build: each window a canvas in the page.
set(RASTELLE_PLATFORM_FOLDERS_web display/web desktop/web)
# What the code of each folder links: pkg-config modules; and the headers of the libraries it
# loads when they are first needed (CUPS, found by CMake's own module; PulseAudio's simple API).
set(RASTELLE_FOLDER_MODULES_display/x11 x11 xext xrender)
set(RASTELLE_FOLDER_MODULES_desktop/x11 x11 cairo)
set(RASTELLE_FOLDER_MODULES_desktop/linux cairo fontconfig)
set(RASTELLE_FOLDER_NEEDS_CUPS_desktop/linux ON)
set(RASTELLE_FOLDER_NEEDS_PULSE_desktop/linux ON)

