#include "platform/editfocus.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>

namespace {

// Set on an edit while it lost the focus only because its window was deactivated.
constexpr char kFocusedWhenDeactivated[] = "quilloryFocusedWhenDeactivated";

class CommandFocusFilter final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::FocusIn && type != QEvent::FocusOut)
            return false;
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (!edit)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (type == QEvent::FocusOut) {
            edit->setProperty(kFocusedWhenDeactivated, reason == Qt::ActiveWindowFocusReason);
            return false;
        }
        const bool returning = edit->property(kFocusedWhenDeactivated).toBool();
        edit->setProperty(kFocusedWhenDeactivated, false);
        switch (reason) {
        case Qt::MouseFocusReason:
        case Qt::PopupFocusReason:
            break;
        case Qt::ActiveWindowFocusReason:
            // The window came to the front: a focus it had is given back as it was; a focus that a
            // command gave the edit while the window was not active yet arrives only now.
            if (!returning)
                edit->selectAll();
            break;
        default:
            edit->selectAll();
            break;
        }
        return false;
    }
};

QPointer<CommandFocusFilter> g_filter;

} // namespace

void editfocus::selectAllOnCommandFocus()
{
    if (g_filter || !qApp)
        return;
    g_filter = new CommandFocusFilter(qApp);
    qApp->installEventFilter(g_filter);
}
