# The project's own targets build warning-free; third-party headers are SYSTEM includes.
function(zentutv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
endfunction()
