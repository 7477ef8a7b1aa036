// Timings of the lists the windows fill from a large store: 10,000
// cartridges of one maker in one chamber and a rifle with 20,000 chronograph
// readings. Each list must show within a tenth of a second.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "mainwin/mainform.h"
#include "mainwin/rifle_manage.h"
#include "mainwin/select_rifle.h"
#include "platform/dialogs.h"
#include "platform/settings_store.h"
#include "rifles/newrifle_window.h"
#include "rifles/store.h"
#include "temp_db.h"

namespace {

constexpr int cartridges = 10000;
constexpr int readings = 20000;
constexpr std::int32_t chamber = 49;  // 7mm Remington Magnum
constexpr std::int32_t bench_rifle = 101;
const char* const maker = "Bulk";

// No box is expected: one that shows ends the run, so a timing never
// includes a box.
class no_boxes : public dialogs {
public:
    int msgbox(const QString& text, int, const QString&) override { stop(text); }

protected:
    QString ask(const QString& prompt, const QString&, const QString&, std::optional<QPoint>, bool) override {
        stop(prompt);
    }

private:
    [[noreturn]] static void stop(const QString& text) {
        std::fprintf(stderr, "unexpected box: %s\n", qPrintable(text));
        std::abort();
    }
};

// The large store, made once for every benchmark.
struct large_store {
    temp_db db;
    large_store() {
        raw_db raw(db.path());
        const long long first = add_generated_cartridges(raw, chamber, maker, cartridges);
        raw.exec("INSERT INTO rifle (Name, gun_ID, chamb_id, cart_ID, scope, temp, bp, Z_yards, z_date, theta) "
                 "VALUES ('Bench Rifle', " + std::to_string(bench_rifle) + ", " + std::to_string(chamber) +
                 ", 27, 1.5, 59, 29.53, 200, '2024-05-17', 0.0021)");
        add_generated_readings(raw, bench_rifle, first, cartridges, readings);
    }
};

large_store& shared_store() {
    static large_store s;
    return s;
}

// The New Rifle window over the large store, at its cartridge step.
struct new_rifle_window {
    std::unique_ptr<store> db = store::open(shared_store().db.path());
    no_boxes dlg;
    newrifle_pick pick;
    active_cart active;
    rifle_def rifle = demo_rifle();
    frm_newr w{frm_newr::links{*db, dlg, pick, active, rifle, [] {}}};
    new_rifle_window() {
        w.show();
        w.init_chamber();
        w.combo_chamber->setCurrentIndex(w.combo_chamber->findData(chamber));
        w.combo_chamber_click();
        w.combo_manu->setCurrentIndex(w.combo_manu->findText(QString::fromLatin1(maker)));
    }
};

// Runs a fill and what it leaves for the event loop (layout, painting).
template <class Fill>
void shown(Fill&& fill) {
    fill();
    QApplication::processEvents();
}

void new_rifle_chamber_list(benchmark::State& state) {
    new_rifle_window n;
    for (auto _ : state) shown([&] { n.w.init_chamber(); });
    state.counters["items"] = n.w.combo_chamber->count();
}
BENCHMARK(new_rifle_chamber_list)->Unit(benchmark::kMillisecond);

void new_rifle_maker_list(benchmark::State& state) {
    new_rifle_window n;
    for (auto _ : state) shown([&] { n.w.combo_manu_init(); });
    state.counters["items"] = n.w.combo_manu->count();
}
BENCHMARK(new_rifle_maker_list)->Unit(benchmark::kMillisecond);

// "Type & Bullet" after the maker of the 10,000 cartridges is chosen.
void new_rifle_type_and_bullet_list(benchmark::State& state) {
    new_rifle_window n;
    for (auto _ : state) shown([&] { n.w.combo_wt_init(); });
    state.counters["items"] = n.w.combo_wt->count();
    if (n.w.combo_wt->count() != cartridges) state.SkipWithError("not every cartridge listed");
}
BENCHMARK(new_rifle_type_and_bullet_list)->Unit(benchmark::kMillisecond);

// File > Delete Rifle up to its chrono frame shown with the 20,000 readings
// listed; the frame's CANCEL between the runs is not timed.
void delete_rifle_chrono_frame(benchmark::State& state) {
    session s;
    no_boxes dlg;
    memory_settings_store settings;
    mainform m(s, dlg, settings, [] { return store::open(shared_store().db.path()); });
    if (!m.Form_Load()) {
        state.SkipWithError("the main window did not load");
        return;
    }
    m.show();
    auto* sel = m.group<select_rifle_group>();
    m.click("mnu_selectrifle");
    sel->list_select_rifle->setCurrentIndex(sel->list_select_rifle->findData(bench_rifle));
    sel->sel_rifle_OK_button->click();
    auto* g = m.group<rifle_manage>();
    for (auto _ : state) {
        shown([&] { m.click("mnu_file_delete"); });
        state.PauseTiming();
        if (g->frm_chrono_delete->isHidden()) {
            state.SkipWithError("the chrono frame did not show");
            break;
        }
        g->btn_chrono_delete_cancel_button->click();
        state.ResumeTiming();
    }
    state.counters["lines"] = g->lst_chrono_delete->count();
}
BENCHMARK(delete_rifle_chrono_frame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Nothing of the user's own settings or printers takes part.
    QStandardPaths::setTestModeEnabled(true);
    const QTemporaryDir no_scheduler;
    qputenv("CUPS_SERVER", QDir(no_scheduler.path()).filePath("no-scheduler.sock").toLocal8Bit());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
