#include <QCoreApplication>
#include <gtest/gtest.h>

// The end of a program is heard through the event loop, as in the program.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
