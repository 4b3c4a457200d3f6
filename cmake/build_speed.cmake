# The build's time goes mostly into the test programs: each file parses the toolkit's and the
# test framework's headers again and instantiates the framework's templates again.

# Headers that most files of a target include, parsed once per target instead of once per file.
option(NUVRA_PRECOMPILE_HEADERS "Precompile the headers most files of a target include" ON)
function(nuvra_precompile_headers target)
    if(NUVRA_PRECOMPILE_HEADERS)
        target_precompile_headers(${target} PRIVATE ${ARGN})
    endif()
endfunction()

# A test program's files compiled a few at a time as one, which shares the framework's template
# instances between them: less than half the compiler's time. Batches of eight keep both cores
# busy. Only test programs: the program's own files stay apart, each compiled as written.
option(NUVRA_UNITY_TESTS "Compile each test program's files in batches" ON)
function(nuvra_compile_test_files_together target)
    if(NUVRA_UNITY_TESTS)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    endif()
endfunction()

# LLVM's linker links the Qt programs in a quarter of GNU ld's time. Debian: lld.
option(NUVRA_FAST_LINKER "Link with lld where the compiler can use it" ON)
if(NUVRA_FAST_LINKER AND NOT WIN32)
    include(CheckLinkerFlag)
    check_linker_flag(CXX "-fuse-ld=lld" NUVRA_LLD_WORKS)
    if(NUVRA_LLD_WORKS)
        add_link_options(-fuse-ld=lld)
    endif()
endif()
