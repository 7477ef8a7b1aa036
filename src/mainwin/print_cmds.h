#pragma once
// File > Print: Setup and Results of the main window, and the Print menu of
// every sight-in window (Setup, Results, Blank Target). One printer choice
// serves both windows for the whole run.

#include <memory>

#include "mainwin/mainform.h"
#include "platform/printer_setup.h"
#include "reports/results_chart.h"
#include "reports/results_page.h"
#include "reports/sightin_page.h"

class printer_device;
class sightin;

class print_cmds : public command_group {
public:
    explicit print_cmds(mainform& m);
    ~print_cmds() override;

    // The printer chosen with Print > Setup, shared by the main and the
    // sight-in windows.
    printer_setup& setup() { return *setup_; }
    // Tests: a setup with a scripted print dialog.
    void use_setup(std::unique_ptr<printer_setup> setup);
    // The device the pages are drawn on: the setup's, unless another one is
    // put in its place (tests record the operations); null goes back to the
    // setup's.
    printer_device& device();
    void use_device(printer_device* dev) { device_override_ = dev; }

    // Main window.
    void mnu_print_setup();
    void mnu_print_results();
    // Sight-in window.
    void sightin_print_setup(sightin& w);
    void sightin_print_results(sightin& w);
    void sightin_print_blank(sightin& w);
    // Adds the Print menu's commands to a sight-in window, keeping the hooks
    // others have set on it.
    void attach(sightin& w);

    // What the pages read, taken from the windows' records and captions.
    reports::results_page_input results_input() const;
    reports::chart_input chart_input() const;
    reports::sightin_page_input sightin_input(const sightin& w) const;

private:
    // Print > Setup of either window; `boxes` are the window's.
    void setup_printer(QWidget* parent, dialogs& boxes);
    QString caption(const char* name) const;
    QString box_text(const char* name) const;
    // A job starts from a closed device: anything left open is thrown away.
    printer_device& fresh_device();

    mainform& m;
    std::unique_ptr<printer_setup> setup_;
    printer_device* device_override_ = nullptr;
};
