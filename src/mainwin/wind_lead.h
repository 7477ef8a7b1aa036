#pragma once
// Options > Wind (the crosswind speed, shown as a cloud in the scene) and
// Options > Lead (the lead for a moving target).

class mainform;
class results_area;
class picture_box;
class QFont;
class QLabel;

class wind_lead {
public:
    wind_lead(mainform& m, results_area& area);

    void mnu_options_wind();
    void mnu_options_lead();

    // The cloud label's face: one installed face, the same on every run.
    static QFont cloud_font();

    picture_box* image_cloud = nullptr;
    QLabel* lbl_cloud = nullptr;

private:
    mainform& m;
    results_area& area;
};
