/*
 * Builds the wind cloud, a picture and a label placed on the main canvas and kept hidden until a
 * wind is set. It also handles the Wind and Lead option commands it registers with the main form.
 * The wind command sets or clears the wind speed and shows or hides the cloud to match. The lead
 * command toggles its own menu check and copies it into the options.
 */
#include "mainwin/wind_lead.h"

#include <QAction>
#include <QFontDatabase>
#include <QLabel>

#include "common/numtext.h"
#include "mainwin/mainform.h"
#include "mainwin/results_area.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"

QFont wind_lead::cloud_font() {
    // "Brush Script MT" where it is installed; else the chancery script Z003
    // (fonts-urw-base35, installed with the program); Liberation Serif only
    // where neither is. The first family actually installed is taken, never a
    // substitute that font matching would pick from run to run.
    QStringList installed;
    for (const QString& name : QFontDatabase::families())  // "Z003 [urw]": the foundry goes
        installed << name.section(QStringLiteral(" ["), 0, 0);
    QString family = QStringLiteral("Liberation Serif");
    // The list order is the preference, and names match regardless of letter case; Liberation
    // Serif stays when neither matches.
    for (const QString& wanted : {QStringLiteral("Brush Script MT"), QStringLiteral("Z003")}) {
        if (installed.contains(wanted, Qt::CaseInsensitive)) {
            family = wanted;
            break;
        }
    }
    QFont f(family);
    f.setPointSizeF(14.25);
    f.setItalic(true);
    return f;
}

wind_lead::wind_lead(mainform& mf, results_area& a) : m(mf), area(a) {
    canvas* sf = m.surface();
    image_cloud = new picture_box(QStringLiteral(":/images/cloud.svg"), sf);
    image_cloud->setObjectName("image_cloud");
    sf->place(image_cloud, 5460, 615, 1920, 795);
    // Both controls start hidden, and only the wind command shows them.
    image_cloud->hide();

    lbl_cloud = new QLabel(sf);
    lbl_cloud->setObjectName("lbl_cloud");
    lbl_cloud->setFont(cloud_font());
    // The label fills its own background, so its blue text sits on white.
    lbl_cloud->setAutoFillBackground(true);
    QPalette pal = lbl_cloud->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 255));
    pal.setColor(QPalette::Window, Qt::white);
    lbl_cloud->setPalette(pal);
    sf->place(lbl_cloud, 7200, 1020);
    lbl_cloud->hide();

    m.on_command(QStringLiteral("mnu_options_wind"), [this] { mnu_options_wind(); });
    m.on_command(QStringLiteral("mnu_options_lead"), [this] { mnu_options_lead(); });
}

void wind_lead::mnu_options_wind() {
    run_options& o = m.s.options;
    const QString title = QStringLiteral("Wind Drift");
    const QString answer = m.dlg.inputbox(QStringLiteral("Enter wind speed in mph."), title, QStringLiteral("10"));
    // Cancel gives an empty answer and leaves the wind as it was.
    if (answer.isEmpty()) return;
    const double v = Val(answer.toStdString());
    // Zero switches wind off and hides the cloud. Any other value must lie in 0 to 50 mph, so a
    // negative speed gets an exclamation box and changes nothing.
    if (v != 0) {
        if (v > 50 || v < 0) {
            m.dlg.msgbox(QStringLiteral("Wind velocity must be 0-50 mph."), 48, title);
            return;
        }
        area.hide_graphic();
        o.wind_speed = static_cast<int>(CInt(v));
        lbl_cloud->setText(QString::fromStdString(str_int(o.wind_speed)) + QStringLiteral(" mph"));
        // The label is resized to fit the new text.
        lbl_cloud->adjustSize();
        o.wind_on = true;
        image_cloud->show();
        lbl_cloud->show();
    } else {
        o.wind_on = false;
        area.lbl_wdrift->hide();
        image_cloud->hide();
        lbl_cloud->hide();
        o.wind_speed = 0;
        area.hide_graphic();
    }
}

void wind_lead::mnu_options_lead() {
    QAction* a = m.action("mnu_options_lead");
    // The check is toggled by hand and lead_on is copied from it, so the menu and the option
    // always agree.
    a->setChecked(!a->isChecked());
    m.s.options.lead_on = a->isChecked();
    if (!m.s.options.lead_on) area.lbl_lead->hide();
}
