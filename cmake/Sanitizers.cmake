# RASTELLE_SANITIZE=address gives AddressSanitizer with UndefinedBehaviorSanitizer, both halting
# on the first report; RASTELLE_SANITIZE=thread gives ThreadSanitizer. Applied to every target.
if(RASTELLE_SANITIZE STREQUAL "address")
  set(_rastelle_san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
elseif(RASTELLE_SANITIZE STREQUAL "thread")
  set(_rastelle_san -fsanitize=thread -fno-omit-frame-pointer)
elseif(NOT RASTELLE_SANITIZE STREQUAL "")
  message(FATAL_ERROR "RASTELLE_SANITIZE must be empty, address or thread")
endif()
if(_rastelle_san)
  add_compile_options(${_rastelle_san})
  add_link_options(${_rastelle_san})
  # The library is C++: a C program linked against it needs the C++ half of the sanitizer
  # runtimes and the C++ library that half calls, which the C driver leaves out.
  add_link_options($<$<LINK_LANGUAGE:C>:-fsanitize-link-c++-runtime> $<$<LINK_LANGUAGE:C>:-lstdc++>)
endif()
