# Warnings for our own targets; third-party code (GoogleTest) is left alone.
add_library(nivra_warnings INTERFACE)
target_compile_options(nivra_warnings INTERFACE -Wall -Wextra -Werror)

if(NIVRA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(NIVRA_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(NIVRA_FUZZ)
  # Coverage feedback for libFuzzer in the library too; the harness links libFuzzer itself.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(WIN32)
  # Programs and DLLs must run on a bare Windows: no runtime DLLs beside them.
  add_link_options(-static -static-libgcc -static-libstdc++)
endif()
