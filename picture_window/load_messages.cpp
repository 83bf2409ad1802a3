/*
 * Turns a LoadError into the reason sentence the window shows, and wraps that reason with the
 * file's path for the full message. japaneseLoadReason picks a text by error.kind and fills its
 * numbered placeholders from error.args in order. loadErrorMessage calls it and puts the path and
 * the reason into one template. Every text is looked up through QCoreApplication::translate under
 * the same "trimconv::LoadMessages" context, so a loaded translation can replace any of them.
 */
#include "load_messages.h"

#include <QCoreApplication>
#include <QDir>

namespace trimconv {

QString japaneseLoadReason(const LoadError& error) {
    // Gives argument i, or an empty QString when the error carries fewer arguments. A kind built
    // with too few arguments then shows empty gaps in its sentence instead of indexing past the
    // list.
    const auto arg = [&error](int i) { return i < error.args.size() ? error.args[i] : QString(); };
    switch (error.kind) {
    case LoadErrorKind::NoSuchFile:
        return QCoreApplication::translate("trimconv::LoadMessages", "ファイルがありません");
    case LoadErrorKind::Folder:
        return QCoreApplication::translate("trimconv::LoadMessages", "画像ファイルではなくフォルダーです");
    case LoadErrorKind::NotRegularFile:
        return QCoreApplication::translate("trimconv::LoadMessages", "通常のファイルではありません");
    case LoadErrorKind::EmptyFile:
        return QCoreApplication::translate("trimconv::LoadMessages", "ファイルが空です");
    case LoadErrorKind::PermissionDenied:
        return QCoreApplication::translate("trimconv::LoadMessages", "ファイルを読む権限がありません");
    case LoadErrorKind::OpenFailed:
        // The single argument is the detail that goes inside the parentheses.
        return QCoreApplication::translate("trimconv::LoadMessages", "ファイルを開けませんでした（%1）").arg(arg(0));
    case LoadErrorKind::ReadFailed:
        return QCoreApplication::translate("trimconv::LoadMessages", "ファイルを読み取れませんでした");
    case LoadErrorKind::UnknownFormat:
        return QCoreApplication::translate("trimconv::LoadMessages", "このプログラムが読める形式の画像ではありません");
    case LoadErrorKind::DamagedData:
        return QCoreApplication::translate("trimconv::LoadMessages",
                                           "画像データが壊れているか、不完全か、大きすぎて読み込めません");
    case LoadErrorKind::NotDecoded:
        return QCoreApplication::translate("trimconv::LoadMessages", "画像を読み込めませんでした");
    case LoadErrorKind::NoPixels:
        return QCoreApplication::translate("trimconv::LoadMessages", "画像に画素がありません");
    case LoadErrorKind::OutOfMemory:
        return QCoreApplication::translate("trimconv::LoadMessages", "画像を読み込むためのメモリが足りません");
    case LoadErrorKind::EndsBeforePixels:
        return QCoreApplication::translate("trimconv::LoadMessages",
                                           "画像データが不完全です。画素の前でファイルが終わっています");
    case LoadErrorKind::EndsInsidePixels:
        return QCoreApplication::translate("trimconv::LoadMessages",
                                           "画像データが不完全です。画素がそろう前にファイルが終わっています");
    case LoadErrorKind::TooLarge:
        // The multi-argument arg fills %1 to %3 in one pass, and %3 appears twice, so one limit
        // fills both sides. For example, args {"20000", "300", "16384"} give an image of 20000 ×
        // 300 and a limit of 16384 × 16384.
        return QCoreApplication::translate("trimconv::LoadMessages",
                                           "画像は %1 × %2 ピクセルです。開けるのは %3 × %3 ピクセルまでです")
            .arg(arg(0), arg(1), arg(2));
    case LoadErrorKind::GifTooLarge:
        return QCoreApplication::translate("trimconv::LoadMessages",
                                           "画像は %1 × %2 ピクセルです。GIF で開けるのは %3 × %3 ピクセルまでです")
            .arg(arg(0), arg(1), arg(2));
    case LoadErrorKind::TooMuchMemory:
        return QCoreApplication::translate("trimconv::LoadMessages",
                                           "読み込みに約 %1 MiB のメモリが要ります。使えるのは %2 MiB までです")
            .arg(arg(0), arg(1));
    case LoadErrorKind::TooManyScans:
        // %1 appears twice, so the scan count named and the limit both come from arg(0).
        return QCoreApplication::translate("trimconv::LoadMessages",
                                           "JPEG のスキャンが %1 を超えています。開けるのは %1 スキャンまでです")
            .arg(arg(0));
    case LoadErrorKind::SvgTooLong:
        return QCoreApplication::translate("trimconv::LoadMessages",
                                           "SVG のテキストが %1 MiB を超えています。開けるのは %1 MiB までです")
            .arg(arg(0));
    case LoadErrorKind::SvgTooLongUnpacked:
        return QCoreApplication::translate(
                   "trimconv::LoadMessages",
                   "展開した SVG のテキストが %1 MiB を超えています。開けるのは %1 MiB までです")
            .arg(arg(0));
    case LoadErrorKind::VectorNeedsWindow:
        return QCoreApplication::translate("trimconv::LoadMessages",
                                           "ベクター画像（SVG）はウィンドウのあるプログラムでだけ開けます");
    case LoadErrorKind::TooManyFrames:
        return QCoreApplication::translate("trimconv::LoadMessages",
                                           "ファイルのコマは %1 です。開けるのは %2 コマまでです")
            .arg(arg(0), arg(1));
    case LoadErrorKind::FramesTooLarge:
        // Five arguments in order: the frame count, the frame width, the frame height, the pixels
        // they make together, and the limit on a file's total pixels.
        return QCoreApplication::translate(
                   "trimconv::LoadMessages",
                   "%1 コマ（%2 × %3 ピクセル）で %4 ピクセルになります。ファイルのコマは合わせて "
                   "%5 ピクセルまでです")
            .arg(arg(0), arg(1), arg(2), arg(3), arg(4));
    case LoadErrorKind::FrameAreasTooLarge:
        return QCoreApplication::translate(
                   "trimconv::LoadMessages",
                   "%1 コマの画像を合わせると %2 ピクセルになります。ファイルのコマは合わせて %3 ピクセルまでです")
            .arg(arg(0), arg(1), arg(2));
    case LoadErrorKind::MngAnimation:
        return QCoreApplication::translate("trimconv::LoadMessages",
                                           "MNG のアニメーションはコマとして読めません。このファイルの画像は %1 枚です")
            .arg(arg(0));
    // Count is not a real kind. It, and any value outside the enum, falls through to the empty
    // string below.
    case LoadErrorKind::Count:
        break;
    }
    return QString();
}

QString loadErrorMessage(const QString& path, const LoadError& error) {
    // toNativeSeparators shows the path with the platform's separators, for example backslashes on
    // Windows. The path comes first, then a blank line, then the reason.
    return QCoreApplication::translate("trimconv::LoadMessages", "画像を開けませんでした：\n%1\n\n理由：%2")
        .arg(QDir::toNativeSeparators(path), japaneseLoadReason(error));
}

} // namespace trimconv
