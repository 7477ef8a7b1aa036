#include "platform/settings_store.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QVariant>

namespace {

constexpr auto owner_only = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString default_folder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/brevanta");
}

// A value as text. A hand-edited file may hold a list ("a, b" unquoted) or a
// value of another type; a list reads back as it was written.
QString as_text(const QVariant& v) {
    if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(QStringLiteral(", "));
    return v.toString();
}

}  // namespace

qt_settings_store::qt_settings_store() : folder_(default_folder()) {}

qt_settings_store::qt_settings_store(QString folder) : folder_(std::move(folder)) {}

QString qt_settings_store::file_path(const QString& app) const {
    return folder_ + QLatin1Char('/') + app + QStringLiteral(".ini");
}

QString qt_settings_store::read(const QString& app, const QString& section, const QString& key,
                                const QString& def) {
    const QString path = file_path(app);
    if (!QFile::exists(path)) return def;
    QSettings s(path, QSettings::IniFormat);
    // Only a file that does not read as settings is unreadable. After a write
    // that could not be kept, Qt reports an access error for the file, yet
    // the values it holds still read.
    if (s.status() == QSettings::FormatError) return def;
    s.beginGroup(section);
    const QVariant v = s.value(key);
    if (!v.isValid()) return def;
    return as_text(v);
}

bool qt_settings_store::write(const QString& app, const QString& section, const QString& key, const QString& text) {
    const QString path = file_path(app);
    QDir().mkpath(folder_);
    // A folder whose mode lets no one write is read-only by the user's choice;
    // root could write there all the same, so the mode decides.
    if (!(QFile::permissions(folder_) & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther)))
        return false;
    // Create the file owner-only before its first value goes in, so it is never
    // readable by others, not even for a moment.
    if (!QFile::exists(path)) {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.close();
    }
    QFile::setPermissions(path, owner_only);
    bool kept = false;
    {
        QSettings s(path, QSettings::IniFormat);
        s.beginGroup(section);
        s.setValue(key, text);
        s.endGroup();
        s.sync();
        kept = s.status() == QSettings::NoError;
    }
    QFile::setPermissions(path, owner_only);
    return kept;
}

QString memory_settings_store::read(const QString& app, const QString& section, const QString& key,
                                    const QString& def) {
    auto it = values_.find({app, section, key});
    return it == values_.end() ? def : it->second;
}

bool memory_settings_store::write(const QString& app, const QString& section, const QString& key,
                                  const QString& text) {
    ++writes_;
    if (failing_) return false;
    values_[{app, section, key}] = text;
    return true;
}

bool memory_settings_store::contains(const QString& app, const QString& section, const QString& key) const {
    return values_.count({app, section, key}) != 0;
}
