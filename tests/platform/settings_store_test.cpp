/*
 * Checks the two settings stores against a temporary folder: qt_settings_store keeps each
 * application's values in a file under the folder given to its constructor, and
 * memory_settings_store keeps them in memory. Each test makes a store on a fresh QTemporaryDir,
 * then writes and reads through write and read, where read takes a default. The tests inspect the
 * file itself with stat and raw reads. Damaged files are made by writing bytes straight to
 * file_path. Refused writes come from a refused_writes guard that lives only around the calls
 * under test, so the folder is writable again before QTemporaryDir removes it.
 */
#include "platform/settings_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <vector>

#include "../refused_writes.h"

namespace {

const QString app = "brevanta";
const QString section = "startup";

// Gives an empty array both for a file that cannot be opened and for an empty one, so a comparison
// cannot tell these two apart.
QByteArray bytes_of(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Keeps only the permission bits and drops the file-type bits, so a regular file written with mode
// 0600 compares equal to 0600u; a failed stat yields 0, which matches no expected mode.
unsigned mode_of(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

// Texts that must come back exactly as written.
const char* const awkward_values[] = {
    " 30", "", "True", "0", "Rem 700, .308 Win", "x=y", ";not a comment", "#not a comment", "[startup]",
    "@Variant(junk)", "\"quoted\"", "back\\slash", "trailing blank ", "  two leading", "tab\there",
    "$argon2id$v=19$m=65536,t=2,p=1$c2FsdHNhbHQ$aGFzaGhhc2g", "Ärger ß"};

// The first store is destroyed at the closing brace before the second store reads the same folder,
// so the values must come from the file. Keys k0, k1, ... pair each value with its index, and
// "default" appears only if a value was lost.
TEST(qt_settings_store, values_round_trip_through_the_file) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        qt_settings_store s(dir.path());
        int i = 0;
        for (const char* v : awkward_values) s.write(app, section, QString("k%1").arg(i++), QString::fromUtf8(v));
    }
    qt_settings_store again(dir.path());
    int i = 0;
    for (const char* v : awkward_values)
        EXPECT_EQ(again.read(app, section, QString("k%1").arg(i++), "default"), QString::fromUtf8(v)) << v;
}

// The first read comes before any write, and the file must still be absent afterwards. After one
// write, a missing key, another section and another application each still give their default.
TEST(qt_settings_store, missing_keys_and_files_read_as_the_default_without_creating_a_file) {
    QTemporaryDir dir;
    qt_settings_store s(dir.path());
    EXPECT_EQ(s.read(app, section, "chrono", "30"), "30");
    EXPECT_FALSE(QFile::exists(s.file_path(app)));
    s.write(app, section, "speed", " 35");
    EXPECT_EQ(s.read(app, section, "chrono", "30"), "30");
    EXPECT_EQ(s.read(app, "other", "speed", "x"), "x");
    EXPECT_EQ(s.read("other", section, "speed", "x"), "x");
    EXPECT_EQ(s.read(app, section, "speed", "30"), " 35");
}

TEST(qt_settings_store, the_file_is_readable_by_its_owner_only_after_every_write) {
    QTemporaryDir dir;
    qt_settings_store s(dir.path());
    s.write(app, section, "password", "$argon2id$x");
    EXPECT_EQ(mode_of(s.file_path(app)), 0600u);

    // A file made readable by others is closed again at the next write.
    ASSERT_EQ(::chmod(QFile::encodeName(s.file_path(app)).constData(), 0644), 0);
    // The mode was set to 0644 by hand just before this write, so 0600 afterwards shows that
    // permissions are reset on a later write, not only when the file is created; the read below
    // shows the earlier value survived.
    s.write(app, section, "sound", "False");
    EXPECT_EQ(mode_of(s.file_path(app)), 0600u);
    EXPECT_EQ(s.read(app, section, "password", ""), "$argon2id$x");
}

// A file of other bytes than settings: random bytes, a NUL, text in another
// encoding than UTF-8, a section that never closes, a value Qt cannot read.
std::vector<QByteArray> damaged_files() {
    QByteArray random;
    unsigned x = 2463534242u;  // a fixed xorshift sequence: the same bytes every run
    // Each round applies the three shift-and-xor steps and appends only the low byte of x, giving
    // 512 bytes.
    for (int i = 0; i < 512; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        random += static_cast<char>(x & 0xff);
    }
    // The explicit lengths keep the bytes that follow an embedded NUL, which the one-argument
    // constructor would cut off at the first zero byte.
    return {random,
            QByteArray("\x00\xff\xfe[[[=\x01\n\xc3(", 12),
            QByteArray("[startup]\nlast_gun=\xc4rger\n"),
            QByteArray("[startup]\nchrono= 20\x00\n", 22),
            QByteArray("[startup\nchrono\n=\n"),
            QByteArray("[startup]\nchrono=@Variant(\\0\\0\\0\\x7f)\n")};
}

// Each damaged file gets its own folder and store, so no case leaves a file behind for the next
// one. unreadable must report the damage before the write, and the write over the damaged file
// must return true and read back.
TEST(qt_settings_store, a_damaged_file_says_so_and_takes_new_values_with_no_false_failure) {
    int n = 0;
    for (const QByteArray& bytes : damaged_files()) {
        // Tags every failure with the index into damaged_files.
        SCOPED_TRACE(n++);
        QTemporaryDir dir;
        qt_settings_store s(dir.path());
        {
            QFile f(s.file_path(app));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        EXPECT_TRUE(s.unreadable(app));
        // Written over as it is, the value is kept, and the write says so.
        EXPECT_TRUE(s.write(app, section, "chrono", " 40"));
        EXPECT_EQ(s.read(app, section, "chrono", "30"), " 40");
    }
}

// unreadable stays false in three states: no file, an empty file, and a file written only through
// the store with every awkward value.
TEST(qt_settings_store, files_as_the_program_writes_them_are_readable) {
    QTemporaryDir dir;
    qt_settings_store s(dir.path());
    EXPECT_FALSE(s.unreadable(app));  // no file yet
    {
        QFile f(s.file_path(app));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(s.unreadable(app));  // an empty file
    int i = 0;
    for (const char* v : awkward_values) s.write(app, section, QString("k%1").arg(i++), QString::fromUtf8(v));
    EXPECT_FALSE(s.unreadable(app));
}

// keep_aside returns the path the file was moved to, or an empty string when there is no file.
// Each round puts a new damaged file at path, so the names must run .damaged, .damaged.2,
// .damaged.3 without replacing the earlier ones.
TEST(qt_settings_store, a_damaged_file_is_kept_aside_byte_for_byte_under_a_free_name) {
    QTemporaryDir dir;
    qt_settings_store s(dir.path());
    const QString path = s.file_path(app);
    EXPECT_EQ(s.keep_aside(app), "");  // nothing to keep
    const std::vector<QByteArray> files = damaged_files();
    const QString names[] = {path + ".damaged", path + ".damaged.2", path + ".damaged.3"};
    for (int k = 0; k < 3; ++k) {
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(files[k]);
        }
        // A fixed 0600 makes the later mode check on the kept copies independent of the umask
        // under which QFile created the file.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
        EXPECT_EQ(s.keep_aside(app), names[k]);
        // Once the file is moved away, the store reports no damage and reads fall back to their
        // defaults.
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_FALSE(s.unreadable(app));
        EXPECT_EQ(s.read(app, section, "chrono", "30"), "30");
    }
    // Every damaged file is kept as it was, readable by its owner only.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(bytes_of(names[k]), files[k]) << k;
        EXPECT_EQ(mode_of(names[k]), 0600u) << k;
    }
    // The next write starts the settings afresh.
    EXPECT_TRUE(s.write(app, section, "speed", " 40"));
    EXPECT_EQ(s.read(app, section, "speed", "30"), " 40");
    EXPECT_FALSE(s.unreadable(app));
}

TEST(qt_settings_store, a_file_that_cannot_be_kept_aside_stays_where_it_was) {
    QTemporaryDir dir;
    qt_settings_store s(dir.path());
    const QByteArray bytes = damaged_files().front();
    {
        QFile f(s.file_path(app));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QString kept;
    {
        // The folder is read-only only while keep_aside runs, and it is restored at the closing
        // brace. The failed move must return an empty string and leave the file's bytes in place.
        refused_writes refused(dir.path(), refusal::read_only_folder);
        kept = s.keep_aside(app);
    }
    EXPECT_EQ(kept, "");
    EXPECT_EQ(bytes_of(s.file_path(app)), bytes);
}

// The default constructor puts the file under the generic config location. QStandardPaths test
// mode, which the test main switches on, points that location at a test folder.
TEST(qt_settings_store, lives_in_the_users_config_folder) {
    qt_settings_store s;
    EXPECT_EQ(s.file_path(app), QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                                    "/brevanta/brevanta.ini");
}

TEST(qt_settings_store, a_write_that_cannot_be_kept_says_so) {
    QTemporaryDir dir;
    // The folder would have to be made inside a plain file: no user, root
    // included, can write there.
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // The store's folder lies under a plain file, so the write cannot create it and must return
    // false.
    qt_settings_store s(dir.filePath("plain/brevanta"));
    EXPECT_FALSE(s.write(app, section, "speed", " 40"));
    // location still reports the intended path after a failed write.
    EXPECT_EQ(s.location(app), dir.filePath("plain/brevanta/brevanta.ini"));

    // A folder stands where the file belongs: it is not written, and keeps
    // its mode and what it holds.
    qt_settings_store folder(dir.filePath("conf"));
    // mkpath makes a directory at the file's own path. The file inside it shows that a failed
    // write neither replaces nor empties the directory.
    ASSERT_TRUE(QDir().mkpath(folder.file_path(app)));
    QFile inside(folder.file_path(app) + "/kept");
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    inside.close();
    ASSERT_EQ(::chmod(QFile::encodeName(folder.file_path(app)).constData(), 0750), 0);
    EXPECT_FALSE(folder.write(app, section, "speed", " 40"));
    EXPECT_EQ(mode_of(folder.file_path(app)), 0750u);
    EXPECT_TRUE(QFileInfo(folder.file_path(app)).isDir());
    EXPECT_TRUE(QFile::exists(folder.file_path(app) + "/kept"));
    EXPECT_EQ(folder.read(app, section, "speed", "30"), "30");

    qt_settings_store fine(dir.path());
    EXPECT_TRUE(fine.write(app, section, "speed", " 40"));
    // After a successful write, location equals file_path.
    EXPECT_EQ(fine.location(app), fine.file_path(app));
}

TEST(qt_settings_store, a_write_that_is_not_kept_leaves_the_file_and_every_other_value_as_stored) {
    // Both kinds of refusal run the same checks on a fresh folder. Values stored beforehand must
    // stay readable while writes are refused, and the file must match the bytes captured before
    // the refused write.
    for (const refusal how : {refusal::read_only_folder, refusal::full_disk}) {
        SCOPED_TRACE(refusal_name(how));
        QTemporaryDir dir;
        qt_settings_store s(dir.path());
        s.write(app, section, "password", "Secret");
        s.write(app, section, "start", "False");
        s.write(app, section, "check_pass", "True");
        const QByteArray before = bytes_of(s.file_path(app));
        bool kept = true;
        QString start, check_pass;
        {
            refused_writes refused(dir.path(), how);
            kept = s.write(app, section, "password", "$argon2id$x");
            start = s.read(app, section, "start", "True");
            check_pass = s.read(app, section, "check_pass", "False");
        }
        EXPECT_FALSE(kept);
        EXPECT_EQ(start, "False");
        EXPECT_EQ(check_pass, "True");
        EXPECT_EQ(bytes_of(s.file_path(app)), before);
    }
}

// set_unreadable marks the store as damaged. keep_aside then returns a "memory:" name, moves only
// this application's values into kept() and clears the mark. With set_failing on, keep_aside
// returns an empty string and leaves the other application's value alone.
TEST(memory_settings_store, puts_an_applications_values_aside) {
    memory_settings_store s;
    s.write(app, section, "chrono", " 20");
    s.write("other", section, "chrono", " 10");
    s.set_unreadable(true);
    EXPECT_TRUE(s.unreadable(app));
    EXPECT_EQ(s.keep_aside(app), "memory:brevanta.damaged");
    EXPECT_FALSE(s.unreadable(app));
    EXPECT_EQ(s.read(app, section, "chrono", "30"), "30");
    EXPECT_EQ(s.read("other", section, "chrono", "30"), " 10");
    // kept() is keyed by the pair of section and key.
    EXPECT_EQ(s.kept().at({section, "chrono"}), " 20");
    s.set_failing(true);
    EXPECT_EQ(s.keep_aside("other"), "");
    EXPECT_EQ(s.read("other", section, "chrono", "30"), " 10");
}

TEST(memory_settings_store, keeps_values_by_application_section_and_key) {
    memory_settings_store s;
    EXPECT_EQ(s.read(app, section, "chrono", "30"), "30");
    s.write(app, section, "chrono", " 20");
    EXPECT_EQ(s.read(app, section, "chrono", "30"), " 20");
    EXPECT_EQ(s.read(app, "other", "chrono", "30"), "30");
    EXPECT_TRUE(s.contains(app, section, "chrono"));
    EXPECT_FALSE(s.contains(app, section, "speed"));
    // writes() counts write calls: one write, with any number of reads and contains calls around
    // it, gives 1.
    EXPECT_EQ(s.writes(), 1);
}

}  // namespace
