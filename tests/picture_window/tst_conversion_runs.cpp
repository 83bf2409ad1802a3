// The window's conversions in order: a run of frames goes in the background with "変換状況" painted
// as it advances and a way to stop it, a second run is refused while one goes, and a block asked
// for meanwhile comes after the run, whatever became of it.

#include "Form2.h"
#include "Form3.h"
#include "conversion_runs.h"
#include "qtest_printing.h"

#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <string>

using namespace trimconv;

namespace {

// A run of `count` frames whose frame k writes "Fk;" once the test lets it go on, as a long run does
// at its own pace.
struct HeldRun {
    std::shared_ptr<QSemaphore> gate = std::make_shared<QSemaphore>();
    std::int64_t count = 4;

    [[nodiscard]] FramesWork work() const {
        return [gate = gate, count = count](const FrameDone& done) {
            FramesOutcome outcome;
            for (std::int64_t k = 0; k < count; ++k) {
                gate->acquire();
                outcome.text += "F" + std::to_string(k) + ";";
                if (!done(k + 1)) {
                    return outcome;
                }
            }
            outcome.whole = true;
            return outcome;
        };
    }
    // Lets `frames` frames go; a stopped run leaves the rest unused.
    void release(int frames) const { gate->release(frames); }
};

} // namespace

class ConversionRunsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Form2> form2_;
    Form3* form3_ = nullptr;
    std::unique_ptr<ConversionRuns> runs_;

private slots:
    void init() {
        form2_ = std::make_unique<Form2>();
        form2_->setDiscardQuestion([](QWidget*) { return QMessageBox::Discard; });
        form3_ = new Form3(form2_.get());
        runs_ = std::make_unique<ConversionRuns>(*form2_, *form3_);
        form2_->setResultText("before;");
    }
    void cleanup() {
        runs_.reset();
        form2_.reset();
    }

    // The press returns at once; the bar is painted at each step the frames reach; a block asked for
    // meanwhile waits, and a second run is refused; at the end the run's blocks come, then the waiting one.
    void aRunGoesOnWhileTheWindowsStayUsable() {
        HeldRun run;
        QSignalSpy idle(runs_.get(), &ConversionRuns::idle);
        QVERIFY(runs_->runFrames(run.work(), run.count));
        QVERIFY(runs_->busy());
        QVERIFY(form3_->isVisible());
        QVERIFY(form3_->stopButton->isVisible());
        QTRY_COMPARE(form3_->ProgressBar1->paintedValue(), 0);

        run.release(1);
        QTRY_COMPARE(form3_->ProgressBar1->paintedValue(), 25);
        runs_->deliver("waiting;");
        QVERIFY(!runs_->runFrames(HeldRun().work(), 2));
        run.release(2);
        QTRY_COMPARE(form3_->ProgressBar1->paintedValue(), 75);
        QCOMPARE(form2_->resultText(), std::string("before;"));

        run.release(1);
        QVERIFY(idle.wait(10000));
        QCOMPARE(form2_->resultText(), std::string("before;F0;F1;F2;F3;waiting;"));
        QVERIFY(!runs_->busy());
        QVERIFY(!form3_->isVisible());
        QVERIFY(form2_->isVisible());
        // A window that shows a run that cannot stop is the window it always was.
        QVERIFY(!form3_->stopButton->isVisible());
    }

    // "中止", Esc and closing the window stop the run: its blocks are dropped, the ones asked for
    // after it still come, and the next run may start.
    void aStoppedRunWritesNothing_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("中止") << 0;
        QTest::newRow("Esc") << 1;
        QTest::newRow("the window closed") << 2;
    }
    void aStoppedRunWritesNothing() {
        QFETCH(int, how);
        HeldRun run;
        QSignalSpy idle(runs_.get(), &ConversionRuns::idle);
        QVERIFY(runs_->runFrames(run.work(), run.count));
        run.release(1);
        QTRY_COMPARE(form3_->ProgressBar1->value(), 25);
        runs_->deliver("after;");
        if (how == 0) {
            QTest::mouseClick(form3_->stopButton, Qt::LeftButton);
        } else if (how == 1) {
            QTest::keyClick(form3_, Qt::Key_Escape);
        } else {
            QVERIFY(form3_->close());
        }
        run.release(3);
        QVERIFY(idle.wait(10000));
        QCOMPARE(form2_->resultText(), std::string("before;after;"));
        QVERIFY(!form3_->isVisible());

        HeldRun next;
        next.count = 1;
        QVERIFY(runs_->runFrames(next.work(), next.count));
        next.release(1);
        QVERIFY(idle.wait(10000));
        QCOMPARE(form2_->resultText(), std::string("before;after;F0;"));
    }

    // A frame that does not decode ends the run with its reason and no blocks.
    void aFrameThatDoesNotDecodeIsReported() {
        QSignalSpy failed(runs_.get(), &ConversionRuns::failed);
        QSignalSpy idle(runs_.get(), &ConversionRuns::idle);
        QVERIFY(runs_->runFrames(
            [](const FrameDone& done) {
                FramesOutcome outcome;
                outcome.text = "F0;";
                static_cast<void>(done(1));
                outcome.error = LoadError{LoadErrorKind::EndsInsidePixels, {}};
                return outcome;
            },
            3));
        QVERIFY(idle.wait(10000));
        QCOMPARE(failed.count(), 1);
        QVERIFY(failed.constFirst().constFirst().value<LoadError>().kind == LoadErrorKind::EndsInsidePixels);
        QCOMPARE(form2_->resultText(), std::string("before;"));
    }
};

QTEST_MAIN(ConversionRunsTest)
#include "tst_conversion_runs.moc"
