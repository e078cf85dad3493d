#include <QApplication>
#include <gtest/gtest.h>

// One application object for every widget test of the binary.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) {
        // The build lists the tests with no display and no platform set: no application then.
        return RUN_ALL_TESTS();
    }
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
