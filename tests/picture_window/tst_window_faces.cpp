// Every window, dialog, menu and tooltip draws Japanese in the gothic faces the main window names,
// in either language, where an 8-pixel bitmap face (fonts-misaki) also covers kanji and the desktop
// sets no language (the test runs under LANG=C.UTF-8), as fontconfig would otherwise pick it.

#include "fixtures.h"

#include "Form3.h"
#include "box_dialog.h"
#include "frames_dialog.h"
#include "preview_window.h"
#include "window_language.h"
#include "window_layout.h"

#include <QApplication>
#include <QDockWidget>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QMenu>
#include <QMessageBox>
#include <QRawFont>
#include <QSet>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>

using trimconv::WindowLanguage;

Q_DECLARE_METATYPE(trimconv::WindowLanguage)

namespace {

// The faces `font` draws a line of the windows' Japanese in: its own, or those it falls back to.
QStringList facesDrawing(const QFont& font) {
    QTextLayout layout(QStringLiteral("変換データ（全体）バイト・ピクセル表示"), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList faces;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        faces.append(run.rawFont().familyName());
    }
    return faces;
}

// Empty when `font` draws Japanese only in faces of the gothic lists; else what it draws it in.
QString strayFaces(const QFont& font) {
    QSet<QString> listed;
    for (const auto face : {trimconv::GothicFace::Proportional, trimconv::GothicFace::Fixed}) {
        for (const QString& family : trimconv::gothicFamilies(face)) {
            listed.insert(family);
        }
    }
    const QStringList faces = facesDrawing(font);
    for (const QString& face : faces) {
        if (!listed.contains(face) || face.startsWith(QLatin1String("Misaki"))) {
            return faces.join(QStringLiteral(", "));
        }
    }
    return {};
}

QString describe(const QWidget* widget) {
    return QStringLiteral("%1 \"%2\"")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName());
}

} // namespace

class WindowFacesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        const QStringList families = QFontDatabase::families();
        const bool misaki = std::any_of(families.cbegin(), families.cend(), [](const QString& family) {
            return family.startsWith(QLatin1String("Misaki"), Qt::CaseInsensitive);
        });
        if (!misaki) {
            QSKIP("fonts-misaki is not installed (scripts/install-deps.sh installs it): no bitmap face covers "
                  "kanji, so a window that strays from the gothic faces would not show here");
        }
        // As the program does once its application exists.
        trimconv::useGothicFacesEverywhere();
    }

    void everyWindowDrawsJapaneseInTheGothicFaces_data() {
        QTest::addColumn<WindowLanguage>("language");
        QTest::newRow("Japanese windows") << WindowLanguage::Japanese;
        QTest::newRow("English windows, with the Japanese of the language menu") << WindowLanguage::English;
    }
    void everyWindowDrawsJapaneseInTheGothicFaces() {
        QFETCH(WindowLanguage, language);
        trimconv::installWindowLanguage(language);
        const auto form = fixtures::makeForm();
        trimconv::FramesDialog frames(form.get(), trimconv::FrameGrid{}, QRect(0, 0, 64, 48), QSize(64, 48));
        trimconv::BoxDialog box(form.get(), QRect(), QSize(64, 48));
        QMessageBox warning(QMessageBox::Warning, QStringLiteral("変換"), QStringLiteral("変換できません"),
                            QMessageBox::Ok, form.get());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->previewWindow()->show();
        auto* dock = form->findChild<QDockWidget*>(QStringLiteral("previewDock"));
        QVERIFY(dock != nullptr);
        auto* languageMenu = form->findChild<QMenu*>(QStringLiteral("mnuLanguage"));
        QVERIFY(languageMenu != nullptr);
        QCOMPARE(languageMenu->title(), QStringLiteral("言語 / Language"));

        // Each window and every control in it, the menus (the language menu among them) included.
        const QList<QWidget*> windows{form.get(), form->form2(), form->form3(), dock, &frames, &box, &warning};
        const auto checkAll = [&windows](const QString& when) {
            for (QWidget* window : windows) {
                QList<QWidget*> widgets = window->findChildren<QWidget*>();
                widgets.prepend(window);
                for (const QWidget* widget : widgets) {
                    const QString stray = strayFaces(widget->font());
                    QVERIFY2(stray.isEmpty(), qPrintable(when + describe(widget) + QStringLiteral(": ") + stray));
                }
            }
        };
        checkAll(QStringLiteral("docked preview: "));
        if (QTest::currentTestFailed()) {
            return;
        }
        // Floated, the preview is a window of its own.
        dock->setFloating(true);
        checkAll(QStringLiteral("floating preview: "));
        if (QTest::currentTestFailed()) {
            return;
        }

        // A tooltip, as the program's controls show them.
        QToolTip::showText(form->mapToGlobal(QPoint(10, 10)), QStringLiteral("変換データ"), form.get());
        QWidget* tip = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->inherits("QTipLabel") && top->isVisible()) {
                tip = top;
            }
        }
        QVERIFY(tip != nullptr);
        QVERIFY2(strayFaces(tip->font()).isEmpty(), qPrintable(strayFaces(tip->font())));
        QToolTip::hideText();
        trimconv::installWindowLanguage(WindowLanguage::Japanese);
    }
};

QTEST_MAIN(WindowFacesTest)
#include "tst_window_faces.moc"
