# vellora_warnings(<target>): the project's warning set; errors when VELLORA_WERROR is on.
function(vellora_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual
    -Wnull-dereference -Wimplicit-fallthrough -Wformat=2)
  if(VELLORA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
