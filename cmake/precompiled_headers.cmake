# The toolkit's and the test framework's headers are most of what each file of a test program
# or a binding compiles: parsed once per target instead of once per file, they halve the build.
option(NUVRA_PRECOMPILE_HEADERS "Precompile the headers most files of a target include" ON)

function(nuvra_precompile_headers target)
    if(NUVRA_PRECOMPILE_HEADERS)
        target_precompile_headers(${target} PRIVATE ${ARGN})
    endif()
endfunction()
