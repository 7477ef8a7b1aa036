#include "platform/text_box.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>

void select_for_retyping(QLineEdit* box) {
    box->selectAll();
    box->setFocus(Qt::OtherFocusReason);
    QTimer::singleShot(0, box, [b = QPointer<QLineEdit>(box), text = box->text()] {
        // Only while the box still holds the window's focus and its text is
        // the one refused: the user may have moved on meanwhile.
        if (b && b->window()->focusWidget() == b && b->text() == text) b->selectAll();
    });
}
