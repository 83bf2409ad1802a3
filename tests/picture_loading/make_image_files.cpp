// Writes the hostile and the large legitimate image files into a folder, one line each:
// NAME<TAB>HOW<TAB>EXPECTED-ERROR, HOW being "frames" for a file read frame by frame, else "picture".
// bench/picture_loading/hostile_files.sh measures loading them.
#include "image_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

int main(int argc, char* argv[]) {
    const QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: make_image_files FOLDER\n");
        return 2;
    }
    const QDir dir(args[1]);
    auto files = trimconv::image_files::hostileFiles();
    for (auto& file : trimconv::image_files::largeFiles()) {
        files.push_back(std::move(file));
    }
    for (const auto& file : files) {
        QFile out(dir.filePath(file.name));
        if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes) != file.bytes.size()) {
            std::fprintf(stderr, "make_image_files: cannot write %s\n", qPrintable(out.fileName()));
            return 1;
        }
        std::printf("%s\t%s\t%s\n", qPrintable(file.name), file.everyFrame ? "frames" : "picture",
                    qPrintable(file.error));
    }
    return 0;
}
