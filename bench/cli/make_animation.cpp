// Writes an animated GIF for gif_frames.sh: FRAMES frames of WIDTH x HEIGHT, each a band that moves
// over a patterned background, drawn whole with disposal "keep".
#include "image_files.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char* argv[]) {
    const QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // Exactly FILE, FRAMES, WIDTH and HEIGHT must follow the program's name; anything else prints
    // the usage and exits with 2.
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: make_animation FILE FRAMES WIDTH HEIGHT\n");
        return 2;
    }
    const int frames = args[2].toInt();
    const int width = args[3].toInt();
    const int height = args[4].toInt();
    std::vector<trimconv::image_files::GifFrame> list;
    for (int k = 0; k < frames; ++k) {
        trimconv::image_files::GifFrame frame{0, 0, width, height, 1, -1, 4, {}};
        frame.indices.reserve(static_cast<std::size_t>(width) * height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // The band covers 16 of every 64 columns and moves 3 pixels left per frame: in
                // frame 1 it covers x 0-12 and 61-63.
                const bool band = (x + k * 3) % 64 < 16;
                // Background pixels cycle through indices 0-3 in 4 x 4 blocks along the diagonals
                // (x 4, y 0 gives 1), and the band takes index 0.
                frame.indices.push_back(static_cast<unsigned char>(band ? 0 : (x / 4 + y / 4) % 4));
            }
        }
        list.push_back(std::move(frame));
    }
    QFile out(args[1]);
    const QByteArray bytes = trimconv::image_files::animatedGif(width, height, list);
    // A write shorter than the encoded bytes fails like a file that will not open.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "make_animation: cannot write %s\n", qPrintable(args[1]));
        return 1;
    }
    return 0;
}
