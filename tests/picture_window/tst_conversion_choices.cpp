// What a conversion is asked to do has one owner: it says `changed` once for each real change and
// never for a value it already holds (the controls set it back from its own signal, so an echo
// would loop), converts with the preparation only while it is in use, and outlives the window.
#include "fixtures.h"

#include "conversion_choices.h"
#include "preparation.h"

#include <QSignalSpy>
#include <QTest>

using trimconv::ConversionChoices;
using trimconv::Dither;
using trimconv::Preparation;

class ConversionChoicesTest : public QObject {
    Q_OBJECT
private slots:
    void init() { fixtures::forgetSettings(); }

    void onlyRealChangesAreAnnounced() {
        ConversionChoices choices;
        QSignalSpy changed(&choices, &ConversionChoices::changed);
        Preparation diffused;
        diffused.dither = Dither::FloydSteinberg;
        const std::function<void()> steps[] = {
            [&] { choices.setColorMode(1); },
            [&] { choices.setColorMode(1); },
            [&] { choices.setColorMode(7); }, // any value but 0 is TCP, so no change
            [&] { choices.setTarget(1); },
            [&] { choices.setTarget(1); },
            [&] { choices.setLabel(QStringLiteral("Hero")); },
            [&] { choices.setLabel(QStringLiteral("Hero")); },
            [&] { choices.setAdjustment(diffused, false); },
            [&] { choices.setAdjustment(diffused, false); },
            [&] { choices.setAdjustmentInUse(true); },
            [&] { choices.setAdjustmentInUse(true); },
        };
        const int expected[] = {1, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5};
        for (std::size_t i = 0; i < std::size(steps); ++i) {
            steps[i]();
            QCOMPARE(changed.count(), expected[i]);
        }
        QCOMPARE(choices.ColorMode(), 1);
        QCOMPARE(choices.Target(), 1);
    }

    // Off, the values wait and the conversion is the plain one.
    void thePreparationConvertsOnlyInUse() {
        ConversionChoices choices;
        Preparation diffused;
        diffused.dither = Dither::Atkinson;
        choices.setAdjustment(diffused, false);
        QCOMPARE(choices.settings().preparation, Preparation{});
        QCOMPARE(choices.adjustment(), diffused);
        choices.setAdjustmentInUse(true);
        QCOMPARE(choices.settings().preparation, diffused);
        choices.setLabel(QStringLiteral("Sprite"));
        choices.setColorMode(1);
        choices.setTarget(1);
        const trimconv::ConversionSettings settings = choices.settings();
        QCOMPARE(settings.name, std::string("Sprite"));
        QCOMPARE(settings.ColorMode, 1);
        QCOMPARE(settings.Target, 1);
    }

    // Options and the preparation are stored as they change; the label's keystrokes wait for save().
    void choicesComeBackFromTheSettings() {
        Preparation diffused;
        diffused.dither = Dither::Ordered;
        {
            ConversionChoices choices;
            choices.setColorMode(1);
            choices.setAdjustment(diffused, true);
            choices.setLabel(QStringLiteral("Typed"));
        }
        {
            ConversionChoices choices;
            QSignalSpy changed(&choices, &ConversionChoices::changed);
            choices.load();
            QCOMPARE(changed.count(), 1);
            QCOMPARE(choices.ColorMode(), 1);
            QCOMPARE(choices.adjustment(), diffused);
            QVERIFY(choices.adjustmentInUse());
            QCOMPARE(choices.label(), QStringLiteral("Name"));
            choices.setLabel(QStringLiteral("Kept"));
            choices.save();
        }
        ConversionChoices choices;
        choices.load();
        QCOMPARE(choices.label(), QStringLiteral("Kept"));
    }
};

QTEST_MAIN(ConversionChoicesTest)
#include "tst_conversion_choices.moc"
