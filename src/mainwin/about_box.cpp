/*
 * Builds a fixed-size modal dialog with four labels and an OK button that accepts it. The
 * constructor creates the controls and calls lay_out once. lay_out turns the design positions,
 * given in twips, into pixels for the current screen and places the dialog at a fixed offset from
 * the primary screen's top-left corner. showEvent moves focus to OK each time the dialog is shown.
 */
#include "mainwin/about_box.h"

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include "platform/form_keys.h"
#include "platform/twips.h"
#include "platform/text_util.h"

namespace {

// The object name lets findChild and style rules find the label; the parent owns it.
QLabel* make_label(QWidget* parent, const char* name, const QString& text, const QFont& font) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setFont(font);
    return l;
}

}  // namespace

about_box::about_box(const QString& edition_label, QWidget* parent) : QDialog(parent) {
    setObjectName("about");
    setWindowTitle("About Brevanta");
    setModal(true);
    // A fixed dialog frame: no minimize, maximize or help button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    no_min_max_buttons(this);

    const QFont plain = arial(8.25, false);
    Label1 = make_label(this, "Label1", "BREVANTA for Windows 95", arial(9.75, true));
    lbl_edition = make_label(this, "lbl_edition", edition_label, plain);
    lbl_version = make_label(this, "lbl_version", "Version 1.01", plain);
    Label2 = make_label(this, "Label2", "Brevanta Software\nTarnell\nTel. 555-0147", plain);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Command1 = new QPushButton("OK", this);
    Command1->setObjectName("Command1");
    Command1->setFont(plain);
    // As both default and auto-default, OK is the button that Enter presses.
    Command1->setDefault(true);
    Command1->setAutoDefault(true);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);

    lay_out();
}

void about_box::lay_out() {
    const twips_scale tw = twips_scale::screen();
    auto px = [&](int t) { return tw.x_px(t); };
    auto py = [&](int t) { return tw.y_px(t); };
    setFixedSize(px(client_width_twips), py(client_height_twips));

    // Label1 is sized to its text and centred; the edition and version lines
    // start where it starts.
    Label1->adjustSize();
    // The label's pixel width after adjustSize is turned back into twips, so the centring uses the
    // same unit as client_width_twips. For example, a label 2000 twips wide gives left = (4830 -
    // 2000) / 2 = 1415.
    const int label1_width = int(tw.x_twips(Label1->width()));
    const int left = (client_width_twips - label1_width) / 2;
    Label1->move(px(left), py(255));
    lbl_edition->setGeometry(px(left), py(720), px(2025), py(300));
    lbl_version->setGeometry(px(left), py(1170), px(2130), py(315));
    Label2->setGeometry(px(3360), py(1680), px(1785), py(570));
    Command1->setGeometry(px(240), py(1800), px(1245), py(330));

    // Placed at a fixed point of the screen, not centred.
    QPoint origin;
    // With no primary screen, origin stays at (0,0).
    if (QScreen* s = QGuiApplication::primaryScreen()) origin = s->geometry().topLeft();
    move(origin + QPoint(px(left_twips), py(top_twips)));
}

void about_box::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus is set after the base showEvent, so OK has focus on every showing, not only the first.
    Command1->setFocus(Qt::ActiveWindowFocusReason);
}
