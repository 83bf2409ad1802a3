/*
 * Checks the progress window around a conversion run and the whole values its bar shows. Recorder
 * stands between change and the real Form3 and Form2. It forwards every call and logs the order of
 * calls and whether Form3 was visible at each, so one test can pin the whole sequence.
 * PaintCounter watches the bar's paint events to show it repaints during the run only when its
 * value changes. A data-driven test feeds single values and checks the clamped, truncated result.
 */
#include "Form2.h"
#include "Form3.h"
#include "test_support.h"

#include <QEvent>
#include <QTest>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace trimconv;
using namespace trimconv::testing;

namespace {

// Passes every call on to the real windows and notes what the run did and what was on screen.
class Recorder : public ProgressDisplay, public ResultSink {
public:
    // Holds references only, so both windows must outlive the recorder; the tests declare them
    // first.
    Recorder(Form3& form3, Form2& form2) : form3_(form3), form2_(form2) {}

    void setProgressMaximum(int maximum) override {
        log.push_back("maximum " + std::to_string(maximum));
        form3_.setProgressMaximum(maximum);
    }
    // Counts every update, and apart from that those made while Form3 is not visible, to tell
    // values sent before showProgress from the rest.
    void setProgressValue(float value) override {
        ++values;
        if (!form3_.isVisible()) {
            ++valuesWhileHidden;
        }
        form3_.setProgressValue(value);
    }
    void showProgress() override {
        log.push_back("show progress");
        form3_.showProgress();
    }
    void hideProgress() override {
        log.push_back("hide progress");
        form3_.hideProgress();
    }
    [[nodiscard]] std::string resultText() const override { return form2_.resultText(); }
    void setResultText(std::string text) override {
        // Noting Form3's visibility here and in showResult lets the expected log require the text
        // to be set while progress shows, and the result to appear only after progress is hidden.
        log.push_back(form3_.isVisible() ? "set text, progress shown" : "set text, progress hidden");
        form2_.setResultText(std::move(text));
    }
    void showResult() override {
        log.push_back(form3_.isVisible() ? "show result, progress shown" : "show result, progress hidden");
        form2_.showResult();
    }

    std::vector<std::string> log;
    int values = 0;
    int valuesWhileHidden = 0;

private:
    Form3& form3_;
    Form2& form2_;
};

// Notes the bar's value at every paint.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QProgressBar* bar) : bar_(bar) { bar_->installEventFilter(this); }
    // Returns false so the paint still reaches the bar; the counter only records the value drawn.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == bar_ && event->type() == QEvent::Paint) {
            painted.push_back(bar_->value());
        }
        return false;
    }
    std::vector<int> painted;

private:
    QProgressBar* bar_;
};

} // namespace

class Form3Test : public QObject {
    Q_OBJECT

private slots:
    void progressIsShownAroundTheRunAndHiddenBeforeTheResult() {
        Form2 form2;
        Form3 form3;
        Recorder rec(form3, form2);
        Selection sel = box(40, 20);
        change(sel, settings("Name", 1, 1), SolidView(0x000000), rec, rec);

        const std::vector<std::string> expected{"maximum 100", "show progress", "set text, progress shown",
                                                "hide progress", "show result, progress hidden"};
        QCOMPARE(rec.log, expected);
        QVERIFY(rec.values > 40);           // one per output byte at least
        QCOMPARE(rec.valuesWhileHidden, 1); // only the 0 before the window is shown
        QVERIFY(!form3.isVisible());
        QVERIFY(form2.isVisible());
        QCOMPARE(form3.ProgressBar1->value(), 100);
    }

    // A long run holds the event loop: the bar must be painted while it runs, but only when the
    // value it shows has changed (and not more often than the window allows), never on every one
    // of the many updates.
    void barIsPaintedDuringTheRunOnlyOnChange_data() {
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("fewest");
        QTest::addColumn<int>("most");
        // With no interval each whole value from 0 to 100 may paint once, 101 paints, plus one for
        // the expose, giving 102; 80 allows some steps to be merged.
        QTest::addRow("every change") << 0 << 80 << 101 + 1;
        // The expose, or the first change, and the last step.
        QTest::addRow("one hour apart") << 3600 * 1000 << 2 << 3;
    }
    void barIsPaintedDuringTheRunOnlyOnChange() {
        QFETCH(int, interval);
        QFETCH(int, fewest);
        QFETCH(int, most);
        Form2 form2;
        Form3 form3;
        // Set before the run, because the interval governs repaints made while change holds the
        // event loop.
        form3.setMinRepaintInterval(interval);
        PaintCounter counter(form3.ProgressBar1);
        Selection sel = box(300, 80); // 3000 bytes, over 3000 progress updates
        change(sel, settings("Name"), SolidView(0x000000), form3, form2);

        const std::vector<int>& painted = counter.painted;
        QVERIFY2(painted.size() >= static_cast<std::size_t>(fewest), "the bar did not move during the run");
        QVERIFY2(painted.size() <= static_cast<std::size_t>(most), "the bar was painted too often");
        // Strictly increasing, so a repaint at an unchanged value fails here.
        for (std::size_t i = 1; i < painted.size(); ++i) {
            QVERIFY(painted[i] > painted[i - 1]);
        }
        QCOMPARE(painted.back(), 100);
    }

    void shownValueIsTheWholePartWithinTheRange_data() {
        QTest::addColumn<int>("maximum");
        QTest::addColumn<float>("value");
        QTest::addColumn<int>("shown");
        QTest::addRow("zero") << 100 << 0.0F << 0;
        // 19.99 shows 19: the value is cut to its whole part, not rounded.
        QTest::addRow("just below a step") << 100 << 19.99F << 19;
        QTest::addRow("a step") << 100 << 20.0F << 20;
        QTest::addRow("full") << 100 << 100.0F << 100;
        QTest::addRow("past the maximum") << 100 << 150.0F << 100;
        // 60 against a maximum of 50 shows 50: values past the maximum are clamped to it.
        QTest::addRow("other maximum") << 50 << 60.0F << 50;
        QTest::addRow("negative") << 100 << -3.0F << 0;
        QTest::addRow("not a number") << 100 << std::numeric_limits<float>::quiet_NaN() << 0;
        QTest::addRow("infinite") << 100 << std::numeric_limits<float>::infinity() << 100;
    }
    void shownValueIsTheWholePartWithinTheRange() {
        QFETCH(int, maximum);
        QFETCH(float, value);
        QFETCH(int, shown);
        Form3 form3;
        form3.setProgressMaximum(maximum);
        // A nonzero value first, so the zero, negative and NaN cases cannot pass merely because
        // the bar started at 0.
        form3.setProgressValue(37.0F);
        form3.setProgressValue(value);
        QCOMPARE(form3.ProgressBar1->value(), shown);
    }
};

// QTEST_MAIN builds the QApplication the widgets need before any slot runs.
QTEST_MAIN(Form3Test)
#include "tst_form3.moc"
