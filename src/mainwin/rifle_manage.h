#pragma once
// Edit > Rifle > Name gives the current rifle a new, unique name; File >
// Delete Rifle removes it for good, after listing the chronograph readings
// that go with it in the frame "Chrono data will be lost for these
// cartridges:". After a delete no rifle is current and the memory of the last
// two rifles used steps back by one.

#include <QString>

#include "mainwin/mainform.h"

class QGroupBox;
class QListWidget;
class QPushButton;
struct chrono_cartridge;

class rifle_manage : public command_group {
public:
    explicit rifle_manage(mainform& m);

    // Edit > Rifle > Name.
    void mnu_edit_rifle_name();
    // File > Delete Rifle; run again by the chrono frame's OK.
    void mnu_file_delete();
    // The chrono frame's answers.
    void btn_chrono_delete_OK();
    void btn_chrono_delete_cancel();

    // The list line of a chronograph row: maker, weight, " gr. ", type and
    // bullet of its cartridge; a plain text when the cartridge is gone or
    // the row cannot be read; marked when the cartridge is damaged, without
    // the weight when that cannot be read.
    static QString chrono_line(const chrono_cartridge& c);
    static const QString missing_cartridge;
    static const QString damaged_reading;
    static const QString damaged_mark;

    QGroupBox* frm_chrono_delete = nullptr;
    QListWidget* lst_chrono_delete = nullptr;
    QPushButton* btn_chrono_delete_OK_button = nullptr;
    QPushButton* btn_chrono_delete_cancel_button = nullptr;

private:
    mainform& m;
};
