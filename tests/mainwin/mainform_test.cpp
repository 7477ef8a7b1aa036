// The main window's start-up, stored settings, commands, toolbar, panel lock,
// summary box and the demonstration rifle.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QDate>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "locale_guard.h"
#include "mainwin/mainform.h"
#include "mainwin/prefs.h"
#include "platform/canvas.h"
#include "platform/password.h"
#include "platform/scripted_dialogs.h"
#include "../refused_writes.h"
#include "platform/settings_store.h"
#include "rifles/store.h"
#include "rifles/temp_db.h"

namespace {

// Every read and write in these tests goes through this application name and section; the boxes
// expected for the in-memory store therefore name it memory:brevanta and set it aside as
// memory:brevanta.damaged.
const QString app = QStringLiteral("brevanta");
const QString sec = QStringLiteral("startup");

// Remembers the order in which keys are written.
class logging_store : public memory_settings_store {
public:
    // Records the key before handing the write on, so keys lists every write in call order, the
    // test's own setup writes included, which is why the round-trip check looks only at the tail.
    bool write(const QString& a, const QString& sct, const QString& key, const QString& text) override {
        keys << key;
        return memory_settings_store::write(a, sct, key, text);
    }
    // Grows for the whole life of the store and is never cleared by the window, so a test that
    // wants the window's own writes must slice off what it wrote itself.
    QStringList keys;
};

// The box of a damaged settings file, kept aside as `kept`.
QString damaged_settings_box(const QString& file, const QString& kept, bool password_lost = false) {
    // The sentences are joined with two spaces, and the password sentence is added only when
    // password_lost is set; for example ("memory:brevanta", "memory:brevanta.damaged") ends
    // "...has been kept as memory:brevanta.damaged." with nothing after it.
    return "The settings file " + file + " is damaged: some settings could not be read.  The file has been kept as " +
           kept + "." + (password_lost ? "  The edit password could not be read and must be set again." : "");
}

// The window borrows s, d and settings by reference and opens db through the opener, so m is
// declared last and is destroyed before everything it was given.
class main_window : public ::testing::Test {
protected:
    // The opener is called by the window to reach the rifle database; tests pass their own lambdas
    // to point it at a missing, spoiled or temporary file.
    void make(std::function<std::unique_ptr<store>()> opener) {
        m = std::make_unique<mainform>(s, d, settings, std::move(opener));
    }
    // A fatal failure inside this helper ends only the helper, so a test calling start() goes on
    // even when Form_Load failed.
    void start() {
        make([this] { return store::open(db.path()); });
        ASSERT_TRUE(m->Form_Load());
    }
    // Runs after every test body whatever its outcome; tests that need to know the script was used
    // up call EXPECT_TRUE(d.done()) themselves.
    void TearDown() override { d.done(); }
    QString stored(const char* key) { return settings.read(app, sec, key, "<none>"); }

    // A temporary rifle database that lives as long as the fixture, so every window made in one
    // test opens the same file.
    temp_db db;
    session s;
    scripted_dialogs d;
    logging_store settings;
    std::unique_ptr<mainform> m;
};

}  // namespace

// ---- start-up and shutdown -------------------------------------------------

TEST_F(main_window, MissingDatabaseShowsOneMessageAndKeepsTheSettingsFile) {
    // A fresh folder so the settings file is real and its bytes can be compared before and after
    // the run.
    const std::filesystem::path folder = unique_temp_path("-cfg");
    std::filesystem::create_directories(folder);
    qt_settings_store file_store(QString::fromStdString(folder.string()));
    file_store.write(app, sec, "speed", " 40");
    file_store.write(app, sec, "last_gun", "Old Rifle");
    const std::string path = file_store.file_path(app).toStdString();
    // Captured after the test's two writes and before the window exists, so the later comparison
    // shows that neither the failed start nor unload wrote to the file.
    const std::string before = file_bytes(path);

    // This path is never created; the test checks afterwards that the failed open did not leave a
    // new file there.
    const std::string missing = unique_temp_path(".mdb").string();
    mainform w(s, d, file_store, [&] { return store::open(missing); });
    // The box is scripted before Form_Load because it must appear during start, with this exact
    // text, style 16 and the title "Start Up".
    d.expect_msg("Can not find database, velko.mdb.", 16, "Start Up");
    EXPECT_FALSE(w.Form_Load());
    EXPECT_TRUE(s.ui.startup_failed);
    // unload is still called after a failed start and must leave the settings file as it was.
    w.unload();
    EXPECT_EQ(file_bytes(path), before);
    EXPECT_FALSE(std::filesystem::exists(missing));
    std::filesystem::remove_all(folder);
}

// Each case spoils a fresh database in its own way and names the one box the start must show for
// it.
TEST_F(main_window, WriteProtectedOrDamagedDatabaseSaysSoAndIsLeftAsItWas) {
    const struct {
        const char* name;
        std::function<void(const std::string&)> spoil;
        const char* message;
    } cases[] = {
        {"write-protected",
         [](const std::string& p) { std::filesystem::permissions(p, std::filesystem::perms::owner_read); },
         "Can not write to database, velko.mdb.  The file is write-protected."},
        {"damaged",
         [](const std::string& p) {
             // Junk over the cell pointers of the third page (4096 bytes each).
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             // 2 * 4096 + 8 places the junk 8 bytes into the third 4096-byte page; the file keeps
             // its length, since the stream is opened for reading and writing without truncation.
             f.seekp(2 * 4096 + 8);
             f << std::string(64, '\xff');
         },
         "Can not use database, velko.mdb.  The file is damaged and has been left as it was."},
        {"damaged header",
         [](const std::string& p) {
             // An impossible page size in the header.
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             // Two bytes are overwritten in place at offset 16; nothing else in the file changes.
             f.seekp(16);
             f.write("\x00\x03", 2);
         },
         "Can not use database, velko.mdb.  The file is damaged and has been left as it was."},
        {"empty",
         [](const std::string& p) { std::ofstream(p, std::ios::trunc); },
         "Can not use database, velko.mdb.  The file is damaged and has been left as it was."},
        {"no database",
         [](const std::string& p) { std::ofstream(p, std::ios::trunc) << "Rifle notes: 7mm Rem Mag, 100 yards\n"; },
         "Can not use database, velko.mdb.  The file is damaged and has been left as it was."},
    };
    // Each case gets its own database, settings store and session; only the scripted dialogs are
    // shared, so their script is checked inside the block before the next case adds to it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        temp_db file;
        c.spoil(file.path());
        // Taken after spoiling, so the comparison shows the program left the damaged file exactly
        // as the test made it.
        const std::string before = file_bytes(file.path());
        logging_store store_of_settings;
        // This is the only write the test makes, so a count of one afterwards means the window
        // wrote no settings at all, not even at unload.
        store_of_settings.write(app, sec, "speed", " 40");
        session fresh;
        {
            // Built inside the block so the window is destroyed before the file is compared; any
            // write at destruction would then show in the bytes.
            mainform w(fresh, d, store_of_settings, [&] { return store::open(file.path()); });
            d.expect_msg(c.message, 16, "Start Up");
            EXPECT_FALSE(w.Form_Load());
            EXPECT_TRUE(fresh.ui.startup_failed);
            w.unload();
            EXPECT_TRUE(d.done());
        }
        EXPECT_EQ(store_of_settings.writes(), 1);  // only the test's own
        EXPECT_EQ(file_bytes(file.path()), before);
        // No journal file beside the database means the failed open left no trace on disk.
        EXPECT_FALSE(std::filesystem::exists(file.path() + "-journal"));
    }
}

// Covers two ways a save fails: a real folder that cannot be created, and an in-memory store told
// to refuse every write.
TEST_F(main_window, SettingsThatCannotBeSavedShowOneBoxNamingTheFile) {
    const std::filesystem::path folder = unique_temp_path("-cfg");
    std::filesystem::create_directories(folder);
    // The settings folder would have to be made inside a plain file.
    std::ofstream(folder / "plain") << "";
    // The settings folder would sit under "plain", which is a file, so creating it fails while
    // Form_Load itself succeeds.
    qt_settings_store file_store(QString::fromStdString((folder / "plain" / "brevanta").string()));
    {
        mainform w(s, d, file_store, [this] { return store::open(db.path()); });
        ASSERT_TRUE(w.Form_Load());
        // Scripted after Form_Load: the refused save shows its box at unload, with an empty title.
        d.expect_msg("Can not save the settings in " + file_store.file_path(app) + ".", 16, QString());
        w.unload();
        EXPECT_TRUE(d.done());
    }
    std::filesystem::remove_all(folder);

    // The digest that replaces a clear password at start is such a write too.
    settings.write(app, sec, "password", "Secret");
    // The clear password is stored first and failing is switched on afterwards, so the only
    // refused write is the digest that start puts in its place.
    settings.set_failing(true);
    // This box is expected during start, from the digest write, not at exit.
    d.expect_msg("Can not save the settings in memory:brevanta.", 16, QString());
    start();
    EXPECT_TRUE(d.done());
    // The lower-case answer matches "Secret", so the check ignores case; the digest is kept in
    // memory even though it could not be saved.
    EXPECT_TRUE(password::matches("secret", s.settings.edit_password));
}

TEST_F(main_window, SettingsThatCannotBeWrittenHoldAsStoredForTheWholeRun) {
    // Both ways of refusing writes must give the same run: one box at start, one at unload, and
    // the file untouched.
    for (const refusal how : {refusal::read_only_folder, refusal::full_disk}) {
        SCOPED_TRACE(refusal_name(how));
        const std::filesystem::path folder = unique_temp_path("-cfg");
        std::filesystem::create_directories(folder);
        const QString folder_text = QString::fromStdString(folder.string());
        qt_settings_store file_store(folder_text);
        // A clear password left by an older store, protection on, no start
        // page, sound off: the digest's write at start is not kept.
        file_store.write(app, sec, "password", "Secret");
        file_store.write(app, sec, "check_pass", "True");
        file_store.write(app, sec, "start", "False");
        file_store.write(app, sec, "sound", "False");
        const std::string path = file_store.file_path(app).toStdString();
        // Taken before refused_writes takes effect, so the final comparison covers the whole run.
        const std::string before = file_bytes(path);
        const QString not_saved = "Can not save the settings in " + file_store.file_path(app) + ".";
        session fresh;
        {
            // Writes into the folder are refused only while this object is in scope; it ends after
            // the window is gone and before the file is compared.
            refused_writes refused(folder_text, how);
            mainform w(fresh, d, file_store, [this] { return store::open(db.path()); });
            // The refused digest write at start gives this box once; unload gives it again later.
            d.expect_msg(not_saved, 16, QString());
            ASSERT_TRUE(w.Form_Load());
            EXPECT_TRUE(d.done());
            // The stored settings hold for the run: protection on with its menu shown, the start
            // page off, and sound off.
            prefs_group& p = *w.group<prefs_group>();
            EXPECT_TRUE(w.action("mnu_options_password")->isVisible());
            EXPECT_TRUE(w.action("mnu_options_password_enable")->isEnabled());
            EXPECT_FALSE(fresh.options.edits_unlocked);
            EXPECT_TRUE(p.check_password->isChecked());
            // The protection checkbox shows the stored state but cannot be changed during this
            // run.
            EXPECT_FALSE(p.check_password->isEnabled());
            EXPECT_FALSE(fresh.settings.start_page_on);
            EXPECT_FALSE(p.check_prefs_start->isChecked());
            EXPECT_TRUE(w.action("mnu_options_sound_off")->isChecked());
            // The lock opens by the password only.
            d.expect_input("Enter your Password.", "wrong", "Enable Rifle File Changes");
            d.expect_msg("Password incorrect", 37, "Enter Password", btn_cancel);
            w.click("mnu_options_password_enable");
            EXPECT_FALSE(fresh.options.edits_unlocked);
            // The mixed-case answer opens the lock, because the check ignores case and the
            // in-memory digest survived the refused write.
            d.expect_input("Enter your Password.", "sEcReT", "Enable Rifle File Changes");
            w.click("mnu_options_password_enable");
            EXPECT_TRUE(fresh.options.edits_unlocked);
            // unload tries to save once more and reports the refusal with the same box.
            d.expect_msg(not_saved, 16, QString());
            w.unload();
            EXPECT_TRUE(d.done());
        }
        EXPECT_EQ(file_bytes(path), before);
        std::filesystem::remove_all(folder);
    }
}

// Raises the memory and iteration figures in the digest's parameter text; the program must treat
// such a digest as a damaged setting instead of checking a password against it.
TEST_F(main_window, PasswordDigestDearerThanTheProgramsOwnReadsAsNoPasswordAfterItsBox) {
    const QString dear = password::digest("Secret").replace("$m=65536,t=2,p=1$", "$m=4194304,t=4294967295,p=1$");
    settings.write(app, sec, "password", dear);
    settings.write(app, sec, "check_pass", "True");
    // The damaged-file box with its password sentence, style 48, shown during start.
    d.expect_msg(damaged_settings_box("memory:brevanta", "memory:brevanta.damaged", true), 48, "Start Up");
    start();
    EXPECT_TRUE(d.done());
    // kept() maps section and key to the values set aside, and holds the original digest byte for
    // byte.
    EXPECT_EQ(settings.kept().at({sec, "password"}), dear);
    EXPECT_EQ(s.settings.edit_password, "");
    // The password is cleared both in memory and in the store, so the Enable item has nothing to
    // check and is disabled.
    EXPECT_EQ(stored("password"), "");
    EXPECT_FALSE(m->action("mnu_options_password_enable")->isEnabled());
    EXPECT_FALSE(s.options.edits_unlocked);
    // With no password, an empty answer opens the lock.
    d.expect_input("Enter your Password.", "", "Enable Rifle File Changes");
    m->click("mnu_options_password_enable");
    EXPECT_TRUE(s.options.edits_unlocked);
}

// With nothing stored, every setting reads as its default and the menus follow it: sound on, no
// password menu, edits unlocked, the Tarnell menu shown.
TEST_F(main_window, EmptySettingsGiveTheDefaults) {
    start();
    EXPECT_EQ(s.settings.chrono_distance, 30);
    EXPECT_EQ(s.settings.target_speed, 30);
    EXPECT_TRUE(s.settings.start_page_on);
    EXPECT_TRUE(s.settings.sound_on);
    EXPECT_TRUE(m->action("mnu_options_sound_on")->isChecked());
    EXPECT_FALSE(m->action("mnu_options_sound_off")->isChecked());
    EXPECT_FALSE(s.settings.password_on);
    EXPECT_FALSE(m->action("mnu_options_password")->isVisible());
    EXPECT_TRUE(s.options.edits_unlocked);
    EXPECT_EQ(s.settings.last_rifle_id, 0);
    EXPECT_TRUE(s.settings.hints_on);
    EXPECT_FALSE(s.settings.altitude_entry);
    EXPECT_TRUE(m->action("mnu_tarnell")->isVisible());
    EXPECT_EQ(s.limits.edition_label, "TARNELL Edition");
    EXPECT_EQ(s.air.air_temp, 59);
    EXPECT_EQ(s.air.air_pressure, 29.53);
    // The zero pressure is kept as text with a leading space, unlike the numeric air pressure
    // above it.
    EXPECT_EQ(s.rifle.zero_pressure, " 29.53");
    EXPECT_TRUE(s.options.lead_on);
    EXPECT_TRUE(s.options.graphic_view);
    EXPECT_EQ(s.clicks.click_limit, 120);
}

TEST_F(main_window, SettingsRoundTripInTheirForms) {
    // Each value is written in the text form the program itself writes, so none of them gives the
    // damaged-file box.
    settings.write(app, sec, "chrono", " 20");
    settings.write(app, sec, "speed", " 35");
    settings.write(app, sec, "start", "False");
    settings.write(app, sec, "sound", "False");
    settings.write(app, sec, "check_pass", "True");
    settings.write(app, sec, "last_gun", "Rem 700");
    settings.write(app, sec, "last_gun_ID", " 12");
    settings.write(app, sec, "last_gun2", "Tikka");
    // 7.5 reads as 8 and, in a later test, 6.5 reads as 6.
    settings.write(app, sec, "last_gun2_ID", "7.5");
    settings.write(app, sec, "show_tgt_help", "False");
    settings.write(app, sec, "use_alt", "True");
    start();
    EXPECT_EQ(s.settings.prev_rifle_id, 8);   // halves to even
    // check_pass "True" leaves the lock closed at start and shows the password menu.
    EXPECT_FALSE(s.options.edits_unlocked);
    EXPECT_TRUE(m->action("mnu_options_password")->isVisible());
    EXPECT_TRUE(m->action("mnu_options_sound_off")->isChecked());
    // unload writes back all twelve keys; last_gun2_ID goes back as " 8", the rounded value in
    // use.
    m->unload();
    const std::pair<const char*, const char*> expected[] = {
        {"password", ""},        {"chrono", " 20"},        {"speed", " 35"},      {"start", "False"},
        {"sound", "False"},      {"check_pass", "True"},   {"last_gun", "Rem 700"},
        {"last_gun_ID", " 12"},  {"last_gun2", "Tikka"},   {"last_gun2_ID", " 8"},
        {"show_tgt_help", "False"}, {"use_alt", "True"}};
    for (const auto& [key, value] : expected) EXPECT_EQ(stored(key), value) << key;
    // The 12 keys are written in their fixed order.
    const QStringList& keys = settings.keys;
    // mid(size - 12) keeps only the last twelve writes, those of unload; the eleven setup writes
    // and any earlier ones come before them.
    EXPECT_EQ(keys.mid(keys.size() - 12),
              QStringList({"password", "chrono", "speed", "start", "sound", "check_pass", "last_gun",
                           "last_gun_ID", "last_gun2", "last_gun2_ID", "show_tgt_help", "use_alt"}));
}

// The German locale uses a comma as decimal separator, yet the file must hold points so a run
// under another locale reads the same numbers.
TEST_F(main_window, SettingsWrittenUnderOneLocaleReadBackUnderAnother) {
    const std::filesystem::path folder = unique_temp_path("-cfg");
    qt_settings_store file_store(QString::fromStdString(folder.string()));
    {
        locale_guard german("de_DE.UTF-8");
        mainform w(s, d, file_store, [this] { return store::open(db.path()); });
        ASSERT_TRUE(w.Form_Load());
        // Set straight in the session so unload writes these values.
        s.settings.chrono_distance = 12.5;
        s.settings.target_speed = 0.75;
        w.unload();
    }
    // Numbers are written with a leading space and a point, and a value below one loses its
    // leading zero: 0.75 becomes " .75".
    EXPECT_EQ(file_store.read(app, sec, "chrono", ""), " 12.5");
    EXPECT_EQ(file_store.read(app, sec, "speed", ""), " .75");
    {
        locale_guard plain("C");
        session again;
        mainform w(again, d, file_store, [this] { return store::open(db.path()); });
        ASSERT_TRUE(w.Form_Load());
        EXPECT_EQ(again.settings.chrono_distance, 12.5);
        EXPECT_EQ(again.settings.target_speed, 0.75);
    }
    std::filesystem::remove_all(folder);
}

TEST_F(main_window, DamagedSettingsReadAsTheirDefaultsAfterOneBox) {
    // Each of these is a text the program never writes; together they must give one box, not one
    // per key.
    settings.write(app, sec, "chrono", "lots");
    settings.write(app, sec, "speed", "1e300");
    settings.write(app, sec, "start", "yes");
    settings.write(app, sec, "sound", "");
    settings.write(app, sec, "last_gun2_ID", "99999999999999");
    settings.write(app, sec, "use_alt", "-1x");
    d.expect_msg(damaged_settings_box("memory:brevanta", "memory:brevanta.damaged"), 48, "Start Up");
    start();
    EXPECT_TRUE(d.done());
    // The damaged value is set aside, and the store then holds the value in use, "True".
    EXPECT_EQ(settings.kept().at({sec, "start"}), "yes");
    EXPECT_EQ(stored("start"), "True");
    EXPECT_EQ(s.settings.chrono_distance, 0);  // no number reads 0
    // 1e300 is refused as a speed and falls back to the default 30, while a chrono text with no
    // number reads 0.
    EXPECT_EQ(s.settings.target_speed, 30);
    EXPECT_TRUE(s.settings.start_page_on);
    EXPECT_TRUE(s.settings.sound_on);
    // Fourteen digits are too many for the id, which reads 0.
    EXPECT_EQ(s.settings.prev_rifle_id, 0);
    EXPECT_FALSE(s.settings.altitude_entry);
}

// Settings files damaged as a crash, a full disk or a hand edit leave them:
// each spoils the file the program wrote with a password "Secret" and
// protection on.
struct damaged_settings_file {
    // A name for the test instance, the spoiler, and the outcome expected for the password and the
    // lock.
    const char* name;
    // Takes the file as the program wrote it and returns the bytes written back in its place.
    QByteArray (*spoil)(const QByteArray& written);
    bool password_lost;
    bool locked;  // protection on, the lock closed
};

// The file with the line of `key` cut to `keep` bytes; the file ends there
// when `file_ends`.
QByteArray cut_line(const QByteArray& file, const QByteArray& key, qsizetype keep, bool file_ends = false) {
    // The index just after the newline that precedes "key=", which is where that line starts; when
    // no such line is found indexOf gives -1 and at becomes 0.
    const qsizetype at = file.indexOf("\n" + key + "=") + 1;
    // The newline that ends the key's line; the text from here on is kept, so the following lines
    // stay as they were.
    const qsizetype line_end = file.indexOf('\n', at);
    // Example: the line check_pass=True cut to 13 bytes leaves "check_pass=Tr" followed by the
    // file's next newline and lines.
    return file.left(at + keep) + (file_ends ? QByteArray() : file.mid(line_end));
}

const damaged_settings_file damaged_settings_files[] = {
    {"RandomBytes",
     [](const QByteArray&) {
         QByteArray random;
         // A fixed seed, so each run writes the same 700 bytes and a failure can be repeated.
         unsigned x = 88172645u;  // a fixed xorshift sequence
         for (int i = 0; i < 700; ++i) {
             // One xorshift step; the low byte of each state becomes the next byte of the file.
             x ^= x << 13;
             x ^= x >> 17;
             x ^= x << 5;
             random += static_cast<char>(x & 0xff);
         }
         return random;
     },
     false, false},
    {"PasswordLineCutInHalf",
     [](const QByteArray& w) {
         // Half the length of the password line, counted from its key; a line of 100 bytes keeps
         // its first 50.
         const qsizetype at = w.indexOf("password=");
         return cut_line(w, "password", (w.indexOf('\n', at) - at) / 2);
     },
     true, true},
    {"FileEndsInTheCutPasswordLine", [](const QByteArray& w) { return cut_line(w, "password", 60, true); }, true, true},
    {"ProtectionFlagCutShort", [](const QByteArray& w) { return cut_line(w, "check_pass", 13); }, false, true},
    {"ProtectionFlagAndPasswordCutShort",
     [](const QByteArray& w) { return cut_line(cut_line(w, "check_pass", 13), "password", 30); }, true, true},
    // A digest whose first letters are damaged is no clear password to be
    // digested over the real one.
    {"PasswordFirstLetterChanged",
     [](const QByteArray& w) { return QByteArray(w).replace("=\"$argon2id$", "=\"Xargon2id$"); }, true,
     true},
    {"PasswordNameLetterChanged",
     [](const QByteArray& w) { return QByteArray(w).replace("=\"$argon2id$", "=\"$arg0n2id$"); }, true,
     true},
};

// Each instance runs the main_window fixture with one spoiled settings file as parameter.
class damaged_settings : public main_window, public ::testing::WithParamInterface<damaged_settings_file> {};

// One box at start names the file; the file is kept aside byte for byte before
// anything is written over it; the file then holds what the run uses; the lock
// of a stored password is never opened in silence; the exit says nothing of a
// save that worked.
TEST_P(damaged_settings, OneBoxTheFileKeptAsideTheLockKeptAndNoFalseFailureAtExit) {
    const damaged_settings_file& c = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A real settings file in a temporary folder, holding what the program writes: no start page,
    // a digest of "Secret", protection on.
    qt_settings_store file_store(folder.path());
    const QString path = file_store.file_path(app);
    file_store.write(app, sec, "start", "False");
    file_store.write(app, sec, "password", password::digest("Secret"));
    file_store.write(app, sec, "check_pass", "True");
    QByteArray bytes;
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The whole file is read, spoiled, and written back over the same path from offset zero,
        // after truncating it.
        bytes = c.spoil(f.readAll());
        ASSERT_TRUE(f.resize(0));
        ASSERT_TRUE(f.seek(0));
        f.write(bytes);
        f.flush();
        // Changed later, as an edit by hand is: Qt reads a settings file again
        // only when its size or its time has changed, and a letter changed for
        // another within the same millisecond changes neither.
        ASSERT_TRUE(f.setFileTime(f.fileTime(QFileDevice::FileModificationTime).addSecs(1),
                                  QFileDevice::FileModificationTime));
    }
    // The window starts on the spoiled file; exactly one box, style 48, must come during
    // Form_Load.
    mainform w(s, d, file_store, [this] { return store::open(db.path()); });
    d.expect_msg(damaged_settings_box(path, path + ".damaged", c.password_lost), 48, "Start Up");
    ASSERT_TRUE(w.Form_Load());
    ASSERT_TRUE(d.done());
    QFile kept(path + ".damaged");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The copy set aside equals the spoiled bytes exactly, so it was made before anything was
    // written over the file.
    EXPECT_EQ(kept.readAll(), bytes);

    // When protection is still readable as on, the lock stays closed; when it is not, edits are
    // open.
    EXPECT_EQ(s.settings.password_on, c.locked);
    EXPECT_EQ(s.options.edits_unlocked, !c.locked);
    EXPECT_EQ(w.action("mnu_options_password")->isVisible(), c.locked);
    // A password survives only when protection stays on and its digest was not damaged;
    // ProtectionFlagCutShort keeps it, PasswordLineCutInHalf does not.
    const bool password_kept = c.locked && !c.password_lost;
    EXPECT_EQ(password::matches("sEcReT", s.settings.edit_password), password_kept);
    EXPECT_EQ(w.action("mnu_options_password_enable")->isEnabled(), password_kept);
    // The file is rewritten with the values in use, so check_pass and the password in the store
    // agree with the session.
    EXPECT_EQ(file_store.read(app, sec, "check_pass", ""), c.locked ? "True" : "False");
    EXPECT_EQ(file_store.read(app, sec, "password", "<none>"), s.settings.edit_password);
    // After start the file reads cleanly, so a second start would show no box.
    EXPECT_FALSE(file_store.unreadable(app));
    if (password_kept) {
        // The lock opens by the stored password only.
        d.expect_input("Enter your Password.", "", "Enable Rifle File Changes");
        d.expect_msg("Password incorrect", 37, "Enter Password", btn_cancel);
        w.click("mnu_options_password_enable");
        EXPECT_FALSE(s.options.edits_unlocked);
    }
    w.unload();
    EXPECT_TRUE(d.done());
    // unload writes the same protection flag again and shows no box, since the save worked.
    EXPECT_EQ(file_store.read(app, sec, "check_pass", ""), c.locked ? "True" : "False");
}

// Each instance is named after its case, as in
// Files/damaged_settings.RandomBytes/PasswordLineCutInHalf.
INSTANTIATE_TEST_SUITE_P(Files, damaged_settings, ::testing::ValuesIn(damaged_settings_files),
                         [](const auto& info) { return std::string(info.param.name); });

// When the damaged file cannot be copied aside, the program must not write over it at all during
// the run.
TEST_F(main_window, DamagedSettingsThatCannotBeKeptAsideAreNeverWrittenOver) {
    const std::filesystem::path folder = unique_temp_path("-cfg");
    std::filesystem::create_directories(folder);
    const QString folder_text = QString::fromStdString(folder.string());
    qt_settings_store file_store(folder_text);
    const QString path = file_store.file_path(app);
    // check_pass=maybe is a text the program never writes, which makes the file damaged.
    std::ofstream(path.toStdString()) << "[startup]\nsound=False\ncheck_pass=maybe\nstart=False\n";
    const std::string before = file_bytes(path.toStdString());
    {
        refused_writes refused(folder_text, refusal::read_only_folder);
        mainform w(s, d, file_store, [this] { return store::open(db.path()); });
        // This box replaces the usual one and says the settings will not be saved.
        d.expect_msg("The settings file " + path +
                         " is damaged: some settings could not be read.  It could not be kept aside, so it is left "
                         "as it is and the settings will not be saved.",
                     48, "Start Up");
        ASSERT_TRUE(w.Form_Load());
        // sound=False is read and used even though the file is damaged.
        EXPECT_FALSE(s.settings.sound_on);
        EXPECT_FALSE(s.settings.password_on);  // no password to protect
        w.unload();
        EXPECT_TRUE(d.done());
    }
    // Unchanged bytes and no ".damaged" copy: nothing was written into the read-only folder.
    EXPECT_EQ(file_bytes(path.toStdString()), before);
    EXPECT_FALSE(std::filesystem::exists(path.toStdString() + ".damaged"));
    std::filesystem::remove_all(folder);
}

TEST_F(main_window, LegacyClearPasswordIsReplacedByItsDigestAtOnce) {
    // A clear password left by an older store must be replaced by its digest during start, without
    // a box.
    settings.write(app, sec, "password", "Secret");
    start();
    // The stored text is now a digest, holds no trace of the clear word, and matches it whatever
    // the case.
    const QString now = stored("password");
    EXPECT_TRUE(password::is_digest(now));
    EXPECT_FALSE(now.contains("secret", Qt::CaseInsensitive));
    EXPECT_TRUE(password::matches("sEcReT", now));
    EXPECT_TRUE(m->action("mnu_options_password_enable")->isEnabled());

    // Clear passwords with "$" and pieces of a digest's text in them are
    // digested the same way, without a box.
    for (const char* clear : {"pa$$word", "$ecret", "my$argon2id$v=19"}) {
        // Clear passwords holding "$" or pieces of digest text must still be taken as clear and
        // digested, not as damaged digests.
        SCOPED_TRACE(clear);
        memory_settings_store older;
        older.write(app, sec, "password", clear);
        older.write(app, sec, "check_pass", "True");
        session fresh;
        mainform w(fresh, d, older, [this] { return store::open(db.path()); });
        ASSERT_TRUE(w.Form_Load());
        // No box was scripted, so a finished script means none appeared.
        EXPECT_TRUE(d.done());
        const QString digest = older.read(app, sec, "password", "");
        EXPECT_TRUE(password::is_digest(digest)) << digest.toStdString();
        EXPECT_TRUE(password::matches(clear, digest));
        EXPECT_EQ(fresh.settings.edit_password, digest);
        // Nothing was set aside, which shows these passwords were not treated as damaged.
        EXPECT_TRUE(older.kept().empty());
        // check_pass True keeps the lock closed after start.
        EXPECT_FALSE(fresh.options.edits_unlocked);
    }
}

// ---- commands, toolbar and the panel lock ----------------------------------

TEST_F(main_window, MenuCaptionsAndToolbarAsDesigned) {
    // Each menu item's name, caption, separator state and help topic are checked, then the initial
    // check marks and visibility.
    start();
    // Every item: its caption (a "-" separator has none to show) and the help
    // topic that F1 opens on it (0: none).
    struct item {
        const char* name;
        const char* caption;
        int topic;
    };
    const item items[] = {
        {"mnuFile", "File", 0},
        {"mnu_newrifle", "New Rifle", 6},
        {"mnu_selectrifle", "Select Rifle", 0},
        {"mnu_file_delete", "Delete Rifle", 15},
        {"mnu_print", "Print", 0},
        {"mnu_print_setup", "Setup", 0},
        {"mnu_print_results", "Results", 16},
        {"mnu_exit", "Exit", 0},
        {"mnu_edit", "Edit", 0},
        {"mnu_edit_rifle", "Rifle", 17},
        {"mnu_edit_rifle_name", "Name", 18},
        {"mnu_edit_rifle_sightin", "Sight-in", 19},
        {"mnu_edit_rifle_scope", "Scope Height", 20},
        {"mnu_edit_rifle_active", "Apply Active", 21},
        {"mnu_edit_pre", "", 0},
        {"mnu_edit_pref", "Preferences", 22},
        {"mnu_view", "View", 0},
        {"mnu_viewgraphic", "Graphic", 23},
        {"mnu_viewtable", "Table", 0},
        {"mnu_cartridge", "Cartridge", 0},
        {"mnu_cartridge_select", "Select Active", 24},
        {"mnu_cartridge_clear", "Clear Active", 25},
        {"noder", "", 0},
        {"mnu_edit_add_cartridge", "Add", 7},
        {"mnu_edit_delete_cartridge", "Delete", 26},
        {"mnu_calc", "Calculate", 0},
        {"mnu_calc_vel", "Vel and Error", 27},
        {"mnu_calc_moa", "Scope Adjustment", 28},
        {"mnu_calc_moa_range", "For range of...", 0},
        {"mnu_calc_maxerror", "For max error of...", 0},
        {"mnu_calc_target", "Sight In", 29},
        {"mnu_options", "Options", 0},
        {"mnu_options_elev", "Elevation", 30},
        {"mnu_options_elev_set", "Set", 30},
        {"mnu_options_elev_zero", "Zero", 30},
        {"mnu_options_moa", "Scope Clicks", 1},
        {"mnu_options_set_moa", "Set number of clicks", 1},
        {"mnu_options_clear_moa", "Clear", 1},
        {"mnu_options_wind", "Wind", 0},
        {"mnu_options_sound", "Sound", 31},
        {"mnu_options_sound_on", "On", 31},
        {"mnu_options_sound_off", "Off", 31},
        {"mnu_options_lead", "Lead", 3},
        {"mnu_options_password", "Password", 2},
        {"mnu_options_password_new", "New Password", 2},
        {"mnu_options_password_enable", "Enable Edit Save", 2},
        {"mnu_tarnell", "Tarnell", 0},
        {"mnu_tarnell_resolution", "Scope Resolution", 0},
        {"mnu_resolution_half", "1/2 MOA", 0},
        {"mnu_resolution_qtr", "1/4 MOA", 0},
        {"mnu_resolution_eigth", "1/8 MOA", 0},
        {"mnu_tarnell_comp", "Compensation", 0},
        {"mnu_tarnell_temp", "Temperature", 0},
        {"mnu_tarnell_alt", "Altitude", 0},
        {"mnu_tarnell_press", "Barometric Pressure", 0},
        {"mnu_help", "Help", 0},
        {"hlp_contents", "Contents               F1", 0},
        {"hlp_search", "Search For Help On...", 0},
        {"hlp_sep", "", 0},
        {"hlp_about", "About BREVANTA...", 0},
    };
    // Each item must exist under its name, show its caption and carry its help topic as the
    // "help_topic" property.
    for (const item& i : items) {
        QAction* a = m->action(i.name);
        ASSERT_TRUE(a) << i.name;
        EXPECT_EQ(a->objectName(), i.name);
        EXPECT_EQ(a->text(), i.caption) << i.name;
        // An empty caption marks a separator, and only separators have one.
        EXPECT_EQ(a->isSeparator(), *i.caption == 0) << i.name;
        EXPECT_EQ(a->property("help_topic").toInt(), i.topic) << i.name;
    }
    EXPECT_TRUE(m->action("mnu_viewgraphic")->isChecked());
    EXPECT_TRUE(m->action("mnu_resolution_qtr")->isChecked());
    EXPECT_TRUE(m->action("mnu_options_lead")->isChecked());
    EXPECT_FALSE(m->action("mnu_viewtable")->isChecked());
    // The Altitude item is hidden and Barometric Pressure shown, which follows the default
    // altitude_entry of false.
    EXPECT_FALSE(m->action("mnu_tarnell_alt")->isVisible());
    EXPECT_TRUE(m->action("mnu_tarnell_press")->isVisible());
    EXPECT_FALSE(m->action("mnu_print_results")->isEnabled());
    EXPECT_FALSE(m->action("mnu_cartridge_clear")->isEnabled());

    // The 19 buttons in their order: key, tooltip and picture; separators
    // have no key.
    struct button {
        const char* key;
        const char* tip;
        int picture;
    };
    const button buttons[] = {
        {"new", "Create New Rifle", 1},
        {"rifle", "Select Rifle", 2},
        {nullptr, nullptr, 0},
        {"cartridge", "Select/Clear Active Cartridge", 3},
        {nullptr, nullptr, 0},
        {"vel", "Calculate Velocity and Error for a range of...", 4},
        {"range", "Calculate Scope Adjustments for a range of...", 5},
        {"maxerr", "Calculate Scope Adjustments for maximum error of...", 6},
        {nullptr, nullptr, 0},
        {"tgt", "Select Sight In Window", 7},
        {nullptr, nullptr, 0},
        {"wind", "Set Wind speed.", 8},
        {"elev", "Set Elevation for shooting up/down hill.", 9},
        {"clicks", "Set Scope Clicks.", 10},
        {nullptr, nullptr, 0},
        {"temp", "Set temperature", 12},
        {"press", "Set Barometric pressure/Altitude", 13},
        {nullptr, nullptr, 0},
        {"whatsthis", "Whats This Help", 11},
    };
    // Separators count among the toolbar's 19 actions, so the table lists them in their places.
    const QList<QAction*> actions = m->toolbar()->actions();
    ASSERT_EQ(actions.size(), 19);
    for (int n = 0; n < 19; ++n) {
        const button& b = buttons[n];
        QAction* a = actions[n];
        EXPECT_EQ(a->isSeparator(), b.key == nullptr) << "button " << n + 1;
        if (!b.key) continue;
        // tool(key) must return this very action, and the key is kept in its data.
        EXPECT_EQ(a, m->tool(b.key)) << b.key;
        EXPECT_EQ(a->data().toString(), b.key);
        EXPECT_EQ(a->toolTip(), b.tip) << b.key;
        EXPECT_TRUE(a->text().isEmpty()) << b.key;
        // The picture is compared pixel for pixel with the resource picture of its number at 20 by
        // 20; the numbers do not follow button order, as temp 12, press 13 and whatsthis 11 show.
        const QImage shown = a->icon().pixmap(20, 20).toImage();
        const QImage picture = QIcon(QStringLiteral(":/toolbar/%1.svg").arg(b.picture)).pixmap(20, 20).toImage();
        EXPECT_FALSE(picture.isNull()) << b.picture;
        EXPECT_EQ(shown, picture) << b.key << " shows picture " << b.picture;
    }
}

// These menus and buttons need a current rifle, while new, rifle, wind, temp, press and whatsthis
// are always enabled.
TEST_F(main_window, RifleGroupIsGreyedUntilARifleIsCurrent) {
    start();
    const char* menus[] = {"mnu_file_delete", "mnu_edit_rifle", "mnu_cartridge_select", "mnu_calc",
                           "mnu_calc_target", "mnu_options_elev", "mnu_options_moa"};
    const char* keys[] = {"cartridge", "vel", "range", "maxerr", "tgt", "elev", "clicks"};
    for (const char* n : menus) EXPECT_FALSE(m->action(n)->isEnabled()) << n;
    for (const char* k : keys) EXPECT_FALSE(m->tool(k)->isEnabled()) << k;
    for (const char* k : {"new", "rifle", "wind", "temp", "press", "whatsthis"})
        EXPECT_TRUE(m->tool(k)->isEnabled()) << k;
    m->load_demo_rifle();
    for (const char* n : menus) EXPECT_TRUE(m->action(n)->isEnabled()) << n;
    for (const char* k : keys) EXPECT_TRUE(m->tool(k)->isEnabled()) << k;
    // Apply Active stays greyed even with the demonstration rifle loaded.
    EXPECT_FALSE(m->action("mnu_edit_rifle_active")->isEnabled());
    // Hiding the summary box greys the rifle menus again.
    m->hide_summary();
    for (const char* n : menus) EXPECT_FALSE(m->action(n)->isEnabled()) << n;
}

namespace {
// Replaces every command with a recorder, so the dispatch alone is tested.
struct recorder {
    // on_command replaces each command's handler with one that records its name, so only the
    // dispatch is exercised.
    explicit recorder(mainform& m) {
        for (const char* n :
             {"mnu_newrifle", "mnu_selectrifle", "mnu_cartridge_clear", "mnu_cartridge_select", "mnu_calc_vel",
              "mnu_calc_moa_range", "mnu_calc_maxerror", "mnu_calc_target", "mnu_options_wind",
              "mnu_options_elev_zero", "mnu_options_elev_set", "mnu_options_clear_moa", "mnu_options_set_moa",
              "mnu_tarnell_temp", "mnu_tarnell_alt", "mnu_tarnell_press", "mnu_file_delete", "mnu_edit_rifle_name",
              "mnu_edit_rifle_sightin", "mnu_edit_rifle_scope", "mnu_edit_rifle_active", "mnu_edit_add_cartridge",
              "mnu_edit_delete_cartridge", "mnu_options_password_new", "mnu_options_password_enable",
              "mnu_edit_pref", "mnu_viewgraphic", "mnu_viewtable", "mnu_options_lead", "mnu_resolution_half",
              "mnu_print_setup", "hlp_contents"}) {
            const QString name = n;
            // name is captured by value, so each recording lambda keeps its own name after the
            // loop moves on.
            m.on_command(name, [this, name] { calls << name; });
        }
    }
    // Names of the commands run, in the order they ran.
    QStringList calls;
};
}  // namespace

// Each toolbar key must run its command; elev and clicks run two commands, in the listed order.
TEST_F(main_window, EveryToolbarKeyRunsItsCommand) {
    start();
    m->load_demo_rifle();
    recorder r(*m);
    const std::pair<const char*, QStringList> table[] = {
        {"new", {"mnu_newrifle"}},
        {"rifle", {"mnu_selectrifle"}},
        {"cartridge", {"mnu_cartridge_select"}},
        {"vel", {"mnu_calc_vel"}},
        {"range", {"mnu_calc_moa_range"}},
        {"maxerr", {"mnu_calc_maxerror"}},
        {"tgt", {"mnu_calc_target"}},
        {"wind", {"mnu_options_wind"}},
        {"elev", {"mnu_options_elev_zero", "mnu_options_elev_set"}},
        {"clicks", {"mnu_options_clear_moa", "mnu_options_set_moa"}},
        {"temp", {"mnu_tarnell_temp"}},
        {"press", {"mnu_tarnell_press"}},
        {"", {}},   // a separator has no key and does nothing
    };
    for (const auto& [key, expected] : table) {
        r.calls.clear();
        // ButtonClick dispatches by key; the empty key of a separator runs nothing.
        m->ButtonClick(key);
        EXPECT_EQ(r.calls, expected) << key;
    }
    // With an active cartridge the cartridge key clears it instead of selecting one.
    s.active.active_on = true;
    r.calls.clear();
    m->ButtonClick("cartridge");
    EXPECT_EQ(r.calls, QStringList{"mnu_cartridge_clear"});
    // In altitude entry the press key runs the Altitude command instead of Barometric Pressure.
    s.settings.altitude_entry = true;
    r.calls.clear();
    m->ButtonClick("press");
    EXPECT_EQ(r.calls, QStringList{"mnu_tarnell_alt"});
    // The toolbar comes back enabled after "new" and "tgt".
    EXPECT_TRUE(m->toolbar()->isEnabled());
    // A click on the toolbar button itself goes through the same dispatcher.
    r.calls.clear();
    // trigger() on the toolbar action reaches the same dispatcher as ButtonClick.
    m->tool("vel")->trigger();
    EXPECT_EQ(r.calls, QStringList{"mnu_calc_vel"});
}

// With the panel open, exactly these 21 commands do nothing, while the other recorded commands and
// the wind, temp and press keys still run.
TEST_F(main_window, PanelLockStopsTheTwentyOneCommandsOnly) {
    start();
    m->load_demo_rifle();
    recorder r(*m);
    // Set directly in the session, with no panel really shown.
    s.ui.panel_open = true;
    const char* locked[] = {"mnu_newrifle", "mnu_selectrifle", "mnu_file_delete", "mnu_edit_rifle_name",
                            "mnu_edit_rifle_sightin", "mnu_edit_rifle_scope", "mnu_edit_rifle_active",
                            "mnu_cartridge_select", "mnu_cartridge_clear", "mnu_edit_add_cartridge",
                            "mnu_edit_delete_cartridge", "mnu_calc_vel", "mnu_calc_moa_range", "mnu_calc_maxerror",
                            "mnu_calc_target", "mnu_options_elev_set", "mnu_options_elev_zero",
                            "mnu_options_set_moa", "mnu_options_clear_moa", "mnu_options_password_new",
                            "mnu_options_password_enable"};
    // Clicking every locked command must record nothing.
    for (const char* n : locked) m->click(n);
    EXPECT_TRUE(r.calls.isEmpty()) << r.calls.join(",").toStdString();
    const QStringList free_ones = {"mnu_edit_pref", "mnu_viewgraphic", "mnu_viewtable", "mnu_options_wind",
                                   "mnu_options_lead", "mnu_resolution_half", "mnu_tarnell_temp",
                                   "mnu_tarnell_press", "mnu_print_setup", "hlp_contents"};
    for (const QString& n : free_ones) m->click(n);
    // The free commands run in the order clicked.
    EXPECT_EQ(r.calls, free_ones);
    r.calls.clear();
    // Each toolbar key of a locked command is stopped as its menu is.
    for (const char* k : {"new", "rifle", "cartridge", "vel", "range", "maxerr", "tgt", "elev", "clicks"})
        m->ButtonClick(k);
    EXPECT_TRUE(r.calls.isEmpty());
    for (const char* k : {"wind", "temp", "press"}) m->ButtonClick(k);
    EXPECT_EQ(r.calls, QStringList({"mnu_options_wind", "mnu_tarnell_temp", "mnu_tarnell_press"}));
}

// While a run_guard holds the runs, commands are dropped except help; none of them runs after the
// guard ends either, at least before the check.
TEST_F(main_window, CommandsWaitForNoRunButHelpStillRuns) {
    start();
    recorder r(*m);
    {
        run_guard g(m->runs());
        m->click("mnu_calc_vel");
        m->click("mnu_edit_pref");
        m->click("hlp_contents");
    }
    EXPECT_EQ(r.calls, QStringList{"hlp_contents"});
}

// ---- summary box and the demonstration rifle -------------------------------

TEST_F(main_window, DemonstrationRifleSummary) {
    start();
    m->load_demo_rifle();
    EXPECT_TRUE(m->summary_box()->isVisibleTo(m.get()));
    EXPECT_EQ(m->summary_box()->title(), "Tovin's BAR");
    // The expected date is the system locale's short form of the demonstration rifle's zero date.
    const QString date = QLocale::system().toString(QDate(1996, 10, 26), QLocale::ShortFormat);
    const std::pair<const char*, QString> lines[] = {
        {"summary_chamber", "7mm Remington Magnum"},
        {"summary_scope", "1.5 in. scope height"},
        {"summary_yards", "100 yd. sight in on " + date},
        {"summary_conditions", "at T= 59" + QString(QChar(0xB0)) + "F, B.P. = 29.53\"Hg."},
        {"summary_manu", "Winchester Super-X"},
        {"summary_caliber", ".284 Caliber"},
        {"summary_weight", "150 gr."},
        {"summary_bullet", "Power-Point bullet"},
        {"summary_mv", "3110 ft/sec muzzle velocity"},
        {"summary_bc", ".343 Ballistic Coefficient"},
    };
    for (const auto& [name, text] : lines) EXPECT_EQ(m->summary(name)->text(), text) << name;
    // Standard conditions are drawn black, and the ballistic coefficient blue, (0, 0, 255).
    EXPECT_EQ(m->summary("summary_conditions")->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(m->summary("summary_bc")->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(m->summary("summary_chamber")->palette().color(QPalette::WindowText), QColor(Qt::black));
    // Compared exactly, so the zero angle must come out to this double bit for bit.
    EXPECT_EQ(s.rifle.zero_angle, 0.00091813745254);
    EXPECT_EQ(s.rifle.rifle_mv, 3110);
    // The demonstration rifle is never remembered as the last rifle.
    EXPECT_EQ(s.settings.last_rifle, "");
    // Loading the demonstration rifle leaves no panel open.
    EXPECT_FALSE(s.ui.panel_open);
}

TEST_F(main_window, DemonstrationRifleInAltitudeEntry) {
    start();
    s.settings.altitude_entry = true;
    m->load_demo_rifle();
    // In altitude entry the demonstration rifle shows "Sea Level" in place of a pressure.
    EXPECT_EQ(m->summary("summary_conditions")->text(), "at T= 59" + QString(QChar(0xB0)) + "F, Alt. = Sea Level");
}

// The stored texts keep their leading space, which gives two spaces after each "=".
TEST_F(main_window, ConditionsLineOfALoadedRifle) {
    start();
    struct row {
        const char* temp;
        const char* pressure;
        bool altitude;
        QString text;
        QColor colour;
    };
    const QString deg(QChar(0xB0));
    // Red marks conditions off the standard; at 80 degrees the altitude shows 0' rather than "Sea
    // Level", which appears only when the temperature is also the standard one.
    const row rows[] = {
        {" 59", " 29.53", false, "at T=  59" + deg + "F, B.P. =  29.53\"Hg.", Qt::black},
        {" 80", " 29.53", false, "at T=  80" + deg + "F, B.P. =  29.53\"Hg.", QColor(255, 0, 0)},
        {" 80", " 29.53", true, "at T=  80" + deg + "F, Altitude =  0'", QColor(255, 0, 0)},
        {" 59", " 29.53", true, "at T=  59" + deg + "F, Altitude = Sea Level", Qt::black},
        {" 59", " 28.49", true, "at T=  59" + deg + "F, Altitude =  990'", QColor(255, 0, 0)},
    };
    for (const row& r : rows) {
        s.rifle.zero_temp = r.temp;
        s.rifle.zero_pressure = r.pressure;
        s.settings.altitude_entry = r.altitude;
        // Rebuilds the conditions line from the session, so each row runs on its own values.
        m->conditions_line_for_rifle();
        QLabel* l = m->summary("summary_conditions");
        EXPECT_EQ(l->text(), r.text);
        EXPECT_EQ(l->palette().color(QPalette::WindowText), r.colour) << r.text.toStdString();
    }
}

TEST_F(main_window, NewRifleSummaryFromTheNewRifleWindow) {
    start();
    // The new rifle's id is one above the highest id, 12 giving 13.
    s.ui.top_rifle_id = 12;
    s.ui.new_rifle_name = "My 7mm";
    s.pick.picked_chamber = "7mm Remington Magnum";
    s.pick.picked_caliber = " .284";
    s.rifle.scope_height = 1.5f;
    s.rifle.zero_range = 100;
    s.active.active_maker = "Winchester";
    s.active.active_type = "Super-X";
    s.active.active_weight = 150;
    s.active.active_bullet = "Power-Point";
    s.active.trial_mv = 3110;
    s.active.trial_bc = 0.343;
    // The summary box is shown before new_summary_box fills it.
    m->show_summary();
    m->new_summary_box();
    EXPECT_EQ(s.rifle.rifle_id, 13);
    EXPECT_EQ(s.settings.last_rifle, "My 7mm");
    EXPECT_EQ(m->summary("summary_scope")->text(), "1.5 in. scope height");
    EXPECT_EQ(m->summary("summary_yards")->text(),
              "100 yd. sight in on " + QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
    // The caliber text is shown as picked, leading space included.
    EXPECT_EQ(m->summary("summary_caliber")->text(), " .284 Caliber");
    EXPECT_EQ(m->summary("summary_weight")->text(), "150 gr.");
    EXPECT_EQ(m->summary("summary_mv")->text(), "3110 ft/sec muzzle velocity");
    EXPECT_EQ(m->summary("summary_bc")->text(), ".343 Ballistic Coefficient");
    // The cartridge text joins maker and type with one space.
    EXPECT_EQ(s.rifle.cart_maker_text, "Winchester Super-X");
}

// Triggering a checkable item does not leave Qt's own toggle behind: the check mark ends as the
// command leaves it, unchecked when the command does nothing.
TEST_F(main_window, ATriggeredMenuItemLeavesItsCheckMarkToTheCommand) {
    start();
    m->on_command("mnu_viewtable", [] {});
    m->action("mnu_viewtable")->trigger();
    EXPECT_FALSE(m->action("mnu_viewtable")->isChecked());
    // A command that unchecks its own item leaves it unchecked.
    m->on_command("mnu_options_lead", [this] { m->action("mnu_options_lead")->setChecked(false); });
    m->action("mnu_options_lead")->trigger();
    EXPECT_FALSE(m->action("mnu_options_lead")->isChecked());
}

// Width and height are checked within one pixel's worth of twips; the frame is centred across and
// stands 200 twips above centre.
TEST_F(main_window, WindowStandsCentredAndTwoHundredTwipsHigh) {
    start();
    EXPECT_EQ(m->windowTitle(), "Brevanta");
    EXPECT_EQ(m->surface()->back_color(), QColor(Qt::white));
    const double tpp = m->surface()->twips_per_pixel();
    // pixel_scale is the twips per pixel divided by 12; at 15 twips per pixel it is 1.25.
    EXPECT_EQ(s.chart.pixel_scale, tpp / 12);
    EXPECT_NEAR(m->width_twips(), 9435, tpp);
    EXPECT_NEAR(m->height_twips(), 6430, tpp);
    const QRect screen = m->screen()->geometry();
    const QRect frame = m->frameGeometry();
    // Example: at 15 twips per pixel the window is 629 pixels wide, so on a screen 1024 wide its
    // frame starts 197.5 pixels in.
    EXPECT_NEAR(frame.left() - screen.left(), (screen.width() - 9435 / tpp) / 2, 1.0);
    EXPECT_NEAR(frame.top() - screen.top(), (screen.height() - 6430 / tpp) / 2 - 200 / tpp, 1.0);
}

// Each stored number is read by its leading number; a text the program never writes gives the
// damaged box first.
TEST_F(main_window, StoredNumbersAreReadByTheirLeadingNumber) {
    struct row {
        const char* key;
        const char* text;
        double value;
        bool damaged;  // a text the program never writes: its box comes first
    };
    // " 12 rifles" and "20 feet" keep their leading numbers, "-5" falls back to the default 30,
    // "none" reads 0, and " 1E+01" reads 10 with no box.
    const row rows[] = {
        {"last_gun2_ID", "7.5", 8, false},  // halves to even
        {"last_gun2_ID", "6.5", 6, false},
        {"last_gun2_ID", " 12 rifles", 12, true},
        {"last_gun_ID", " 12", 12, false},
        {"speed", " 35", 35, false},
        {"speed", " .75", 0.75, false},
        {"chrono", "-5", 30, true},
        {"chrono", " 1E+01", 10, false},
        {"chrono", "20 feet", 20, true},
        {"chrono", "none", 0, true},
    };
    for (const row& r : rows) {
        session fresh;
        memory_settings_store st;
        st.write(app, sec, r.key, r.text);
        mainform w(fresh, d, st, [this] { return store::open(db.path()); });
        // The box is scripted only for texts marked damaged; for the others any box would leave
        // the script unfinished.
        if (r.damaged) d.expect_msg(damaged_settings_box("memory:brevanta", "memory:brevanta.damaged"), 48, "Start Up");
        ASSERT_TRUE(w.Form_Load());
        EXPECT_TRUE(d.done()) << r.key << "=\"" << r.text << "\"";
        const app_settings& a = fresh.settings;
        const std::string key = r.key;
        // Picks the session field that the row's key is read into.
        const double got = key == "last_gun2_ID" ? a.prev_rifle_id
                           : key == "last_gun_ID" ? a.last_rifle_id
                           : key == "speed"       ? a.target_speed
                                                  : a.chrono_distance;
        EXPECT_EQ(got, r.value) << r.key << "=\"" << r.text << "\"";
    }
}

// A measured velocity is shown with its date on the first new cartridge and then forgotten, so the
// next one shows the plain muzzle-velocity line.
TEST_F(main_window, MeasuredVelocityShowsAsMeasuredOnce) {
    start();
    s.active.active_maker = "Winchester";
    s.active.active_type = "Super-X";
    s.active.active_weight = 150;
    s.active.active_bullet = "Power-Point";
    s.active.trial_mv = 3028;
    s.active.trial_bc = 0.343;
    s.active.mv_measured = true;
    s.active.measured_date = std::chrono::year_month_day{std::chrono::year{2025}, std::chrono::March,
                                                         std::chrono::day{9}};
    // Copies the trial velocity and coefficient into the rifle and clears mv_measured.
    m->new_cartridge();
    EXPECT_EQ(m->summary("summary_mv")->text(), "3028 f/s measured " + mainform::short_date(QDate(2025, 3, 9)));
    EXPECT_EQ(s.rifle.rifle_mv, 3028);
    EXPECT_EQ(s.rifle.rifle_bc, 0.343);
    EXPECT_FALSE(s.active.mv_measured);
    m->new_cartridge();
    EXPECT_EQ(m->summary("summary_mv")->text(), "3028 ft/sec muzzle velocity");
}

// ---- failures that escape an event handler ---------------------------------

namespace {

// The text before a "\r" in the failure box; the database's own message, when there is one,
// follows the "\r".
const QString db_failure_text =
    "The database velko.mdb could not be read or written, so the command was not completed.";

// An object whose handler of a user event fails as it is told.
class failing_object : public QObject {
public:
    // Empty by default, so the object behaves as a plain QObject until a test gives it a failure.
    std::function<void()> fail;
    bool event(QEvent* e) override {
        // Only user events fail; every event then goes on to QObject::event as usual.
        if (e->type() == QEvent::User && fail) fail();
        return QObject::event(e);
    }
};

// sendEvent delivers at once and returns the handler's result, so any throw reaches the caller on
// this stack.
bool send_user_event(QObject& o) {
    QEvent e(QEvent::User);
    return QCoreApplication::sendEvent(&o, &e);
}

// Message boxes during which the next event fails again.
class failing_again_dialogs : public scripted_dialogs {
public:
    // Each box counts once, and while it is up another delivery fails; that second failure must
    // not open a further box.
    int msgbox(const QString&, int, const QString&) override {
        ++boxes;
        mainform::deliver_guarded(*this, []() -> bool { throw db_error("again"); });
        return btn_ok;
    }
    int boxes = 0;
};

}  // namespace

// A db_error shows the database text, a std::exception its what() after a fixed line, and any
// other throw only the fixed line.
TEST_F(main_window, AFailureThatEscapesAnEventIsReportedAndTheProgramGoesOn) {
    struct row {
        std::function<void()> fail;
        QString text;
    };
    const row rows[] = {
        {[] { throw db_error("SELECT * FROM chamber: no such table: chamber"); },
         db_failure_text + "\rSELECT * FROM chamber: no such table: chamber"},
        {[] { throw std::runtime_error("bad row"); }, "An unexpected error stopped the command.\rbad row"},
        {[] { throw 42; }, "An unexpected error stopped the command."},
    };
    // One object is reused, so the last check shows that earlier failures left it working.
    failing_object o;
    for (const row& r : rows) {
        o.fail = r.fail;
        d.expect_msg(r.text, 16, "");
        // deliver_guarded returns false when the delivery threw, after the box.
        EXPECT_FALSE(mainform::deliver_guarded(d, [&] { return send_user_event(o); }));
        EXPECT_TRUE(d.done()) << r.text.toStdString();
    }
    // The next event goes through as usual.
    o.fail = nullptr;
    EXPECT_TRUE(mainform::deliver_guarded(d, [&] { return send_user_event(o); }));
}

// The failure raised while the first box is up only adds its own log, so the count stays at one; a
// later failure, after the box has closed, shows a box again.
TEST(escaped_failures, AFailureWhileItsBoxIsUpIsOnlyLogged) {
    failing_again_dialogs dlg;
    mainform::deliver_guarded(dlg, []() -> bool { throw db_error("first"); });
    EXPECT_EQ(dlg.boxes, 1);
    mainform::deliver_guarded(dlg, []() -> bool { throw db_error("later"); });
    EXPECT_EQ(dlg.boxes, 2);
}

// New Rifle and Sight In disable the toolbar while they run, and it must come back even when their
// command throws.
TEST_F(main_window, ToolbarComesBackAfterAFailedNewRifleOrSightIn) {
    start();
    m->load_demo_rifle();
    const std::pair<const char*, const char*> keys[] = {{"new", "mnu_newrifle"}, {"tgt", "mnu_calc_target"}};
    for (const auto& [key, command] : keys) {
        bool ran = false;
        m->on_command(command, [&] {
            ran = true;
            // Checked inside the command, so it shows the toolbar is off while the command runs.
            EXPECT_FALSE(m->toolbar()->isEnabled());
            throw db_error("database is locked");
        });
        d.expect_msg(db_failure_text + "\rdatabase is locked", 16);
        // The init-capture copies the structured binding, which a lambda cannot capture by name
        // before C++20.
        mainform::deliver_guarded(d, [&, key = key] {
            m->ButtonClick(key);
            return true;
        });
        EXPECT_TRUE(ran) << key;
        // Enabled again after the failure's box, for both keys.
        EXPECT_TRUE(m->toolbar()->isEnabled()) << key;
    }
}

namespace {
// The pixels of a picture that stand out from a ground: their grey differs
// from the ground's by a quarter of the scale or more.
int standing_out(const QImage& img, QRgb ground) {
    // Counts pixels whose grey differs from the ground's by 64 or more; against white (grey 255) a
    // pixel of grey 180 counts and one of grey 200 does not.
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += std::abs(qGray(img.pixel(x, y)) - qGray(ground)) >= 64;
    return n;
}
}  // namespace

// The start page, the small-fonts warning and Sight In darken the window
// behind the toolbar: the toolbar keeps its own ground along the window's
// whole top edge, so its separators and its greyed pictures look as on the
// white window, enabled or not, at the design width and maximized on a
// screen 1024 pixels wide.
TEST_F(main_window, TheToolbarKeepsItsLookOnTheDarkenedWindow) {
    start();
    // The window must be on screen so grab renders real pixels.
    m->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m.get()));
    canvas* sf = m->surface();
    QToolBar* bar = m->toolbar();
    // Sets the window's background and grabs the strip of the surface as tall as the toolbar;
    // RGB32 makes the two grabs comparable pixel for pixel.
    auto look = [&](const QColor& back) {
        sf->set_back_color(back);
        return sf->grab(QRect(0, 0, sf->width(), bar->height())).toImage().convertToFormat(QImage::Format_RGB32);
    };
    // 15360 twips is 1024 pixels at 15 twips per pixel, the width of the maximized case.
    for (auto [width, enabled] : {std::pair{9435, true}, {9435, false}, {15360, false}}) {
        SCOPED_TRACE(std::to_string(width) + (enabled ? " enabled" : " disabled"));
        m->set_size_twips(width, 6430);
        bar->setEnabled(enabled);
        const QImage white = look(Qt::white);
        const QImage dark = look(QColor(128, 128, 128));
        // The strip must be identical whatever the window's background, so the toolbar paints its
        // own ground over the whole width.
        EXPECT_EQ(dark, white);
        // Each greyed picture (the rifle's commands at start, every one on a
        // disabled toolbar) shows at least a quarter of what it shows enabled.
        for (QAction* a : bar->actions()) {
            // Separators are skipped, and so are enabled buttons on an enabled toolbar; on a
            // disabled toolbar every button is checked.
            if (a->isSeparator() || (enabled && a->isEnabled())) continue;
            SCOPED_TRACE(a->data().toString().toStdString());
            // The reference picture is painted at the toolbar's icon size on white.
            QImage picture(bar->iconSize(), QImage::Format_RGB32);
            picture.fill(Qt::white);
            {
                QPainter p(&picture);
                a->icon().paint(&p, picture.rect());
            }
            const QRect button = bar->widgetForAction(a)->geometry();
            // The ground is sampled one pixel inside the button's top-left corner, on the darkened
            // grab.
            const QRgb ground = dark.pixel(button.topLeft() + QPoint(1, 1));
            // The greyed button must show at least a quarter as many standing-out pixels as the
            // reference: 200 in the picture need at least 50 on the button.
            EXPECT_GE(4 * standing_out(dark.copy(button), ground), standing_out(picture, qRgb(255, 255, 255)));
        }
    }
}
