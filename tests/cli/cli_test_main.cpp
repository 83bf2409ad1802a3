// The main of the tests that run whole command lines in process: the picture module's code is
// linked in, as a test program has no module beside it to load.
#include "gui_picture_module.h"
#include "picture_module_loader.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    trimconv::usePictureModule(trimconv::guiPictureModule());
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
