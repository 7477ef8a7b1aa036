#include "platform/text_box.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QValidator>

#include "platform/text_util.h"

namespace {

class one_line_validator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override {
        const qsizetype before = one_line(input.left(pos)).size();
        input = one_line(input);
        pos = static_cast<int>(before);
        return Acceptable;
    }
};

}  // namespace

void select_for_retyping(QLineEdit* box) {
    box->selectAll();
    box->setFocus(Qt::OtherFocusReason);
    QTimer::singleShot(0, box, [b = QPointer<QLineEdit>(box), text = box->text()] {
        // Only while the box still holds the window's focus and its text is
        // the one refused: the user may have moved on meanwhile.
        if (b && b->window()->focusWidget() == b && b->text() == text) b->selectAll();
    });
}

void keep_one_line(QLineEdit* box) { box->setValidator(new one_line_validator(box)); }
