#pragma once

// The about box `about`: a small modal window with the program's name, the
// edition, the version, the maker's address and an OK button. The main window
// opens it with exec() from Help > About BREVANTA... and goes on when it closes.

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

class about_box : public QDialog {
public:
    // `edition_label` is the edition's words, e.g. "TARNELL Edition".
    explicit about_box(const QString& edition_label, QWidget* parent = nullptr);

    // Client area and place on the screen, in twips.
    static constexpr int client_width_twips = 4830;
    static constexpr int client_height_twips = 2265;
    static constexpr int left_twips = 4710;
    static constexpr int top_twips = 3645;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void lay_out();

    QLabel* Label1 = nullptr;
    QLabel* lbl_edition = nullptr;
    QLabel* lbl_version = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* Command1 = nullptr;
};
