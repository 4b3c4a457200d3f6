#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

// These tests need a display; they run inside the private test session, which provides an Xvfb
// one. Without it they are skipped instead of looking for the user's own display.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) {
        std::fprintf(stderr, "no private display (run under scripts/with-test-session.sh); "
                             "skipping the widget tests\n");
        ::testing::GTEST_FLAG(filter) = "-*";
        return RUN_ALL_TESTS();
    }
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
