# Warning flags shared by every target of the project.
add_library(rastelle_warnings INTERFACE)
target_compile_options(rastelle_warnings INTERFACE -Wall -Wextra)
if(RASTELLE_WERROR)
  target_compile_options(rastelle_warnings INTERFACE -Werror)
endif()
