#include "private_session.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

// The typer's tests that need windows skip themselves outside the private session; the others
// run anywhere, so the application exists only where a display may be opened.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::unique_ptr<QApplication> app;
    if (nuvra::test::inPrivateSession())
        app = std::make_unique<QApplication>(argc, argv);
    return RUN_ALL_TESTS();
}
