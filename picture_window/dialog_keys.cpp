/*
 * Installs one application-wide event filter that watches dialogs being hidden. When a hidden
 * dialog's parent lies inside the given window, it queues a check. That check re-activates the
 * parent's top-level window if no modal widget is up and no visible window is active.
 */
#include "dialog_keys.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace trimconv {

namespace {

// The filter is a QObject child of the window, so it is destroyed with the window, and the
// application stops calling it then.
class DialogKeys final : public QObject {
public:
    explicit DialogKeys(QWidget& window) : QObject(&window), window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Hide) {
            return false;
        }
        const auto* dialog = qobject_cast<QDialog*>(watched);
        QWidget* owner = dialog != nullptr ? dialog->parentWidget() : nullptr;
        if (owner == nullptr || !ownedByWindow(*owner)) {
            return false;
        }
        // Once the dialog is gone: a window manager may be handing the keys back itself meanwhile.
        const QPointer<QWidget> returnTo(owner->window());
        // The zero-delay timer runs the check after the hide has finished. The QPointer makes it
        // do nothing if the top-level window was deleted in between.
        QTimer::singleShot(0, this, [returnTo] {
            if (!returnTo || !returnTo->isVisible() || QApplication::activeModalWidget() != nullptr) {
                return;
            }
            const QWidget* active = QApplication::activeWindow();
            if (active == nullptr || !active->isVisible()) {
                returnTo->activateWindow();
            }
        });
        // The filter always returns false, so the Hide event still reaches the dialog.
        return false;
    }

private:
    [[nodiscard]] bool ownedByWindow(const QWidget& widget) const {
        for (const QWidget* w = &widget; w != nullptr; w = w->parentWidget()) {
            if (w == &window_) {
                return true;
            }
        }
        return false;
    }

    QWidget& window_;
};

} // namespace

void returnKeysAfterDialogs(QWidget& window) {
    qApp->installEventFilter(new DialogKeys(window));
}

} // namespace trimconv
