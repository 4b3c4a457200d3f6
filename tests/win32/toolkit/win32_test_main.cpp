#include <gtest/gtest.h>

#include <windows.h>

// The program declares itself aware of each screen's dots per inch in its manifest; the tests
// run the windows the same way.
int main(int argc, char** argv) {
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
