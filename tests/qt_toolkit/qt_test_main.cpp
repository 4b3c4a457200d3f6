#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Skips every test, but leaves them listed: test discovery without a display must still find
// them all, or a listing taken once outside the session would hide them from later runs.
class NoDisplay : public ::testing::Environment {
public:
    void SetUp() override {
        GTEST_SKIP() << "no private display (run under scripts/with-test-session.sh); "
                        "skipping the widget tests";
    }
};

} // namespace

// These tests need a display; they run inside the private test session, which provides an Xvfb
// one. Without it they are skipped instead of looking for the user's own display.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) {
        ::testing::AddGlobalTestEnvironment(new NoDisplay);
        return RUN_ALL_TESTS();
    }
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
