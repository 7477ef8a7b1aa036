#include "platform/settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringList>
#include <QVariant>
#include <algorithm>

namespace {

constexpr auto owner_only = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString default_folder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/brevanta");
}

// True when the bytes are the text of settings as they are written: UTF-8,
// with no control character but tab and line ends.
bool settings_text(const QByteArray& bytes) {
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0x7f) return false;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    Q_UNUSED(text);
    return !utf8.hasError();
}

// A folder whose mode lets no one write is read-only by the user's choice;
// root could write there all the same, so the mode decides.
bool folder_writable(const QString& folder) {
    return QFile::permissions(folder) & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther);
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
    if (!folder_writable(folder_)) return false;
    // A folder standing where the file belongs is no settings file: nothing
    // is written, and its mode stays as its owner set it.
    if (QFileInfo(path).isDir()) return false;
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
        // A file that did not read as settings is written all the same; only
        // an access error means that the value was not kept.
        kept = s.status() != QSettings::AccessError;
    }
    QFile::setPermissions(path, owner_only);
    return kept;
}

bool qt_settings_store::unreadable(const QString& app) {
    const QString path = file_path(app);
    if (!QFile::exists(path)) return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return true;
    if (!settings_text(f.readAll())) return true;
    QSettings s(path, QSettings::IniFormat);
    if (s.status() == QSettings::FormatError) return true;
    // Every value the program writes reads back as text; a value Qt reads
    // as something else was written by another hand.
    const QStringList keys = s.allKeys();
    return std::any_of(keys.begin(), keys.end(), [&s](const QString& k) {
        const QVariant v = s.value(k);
        return v.typeId() != QMetaType::QString && v.typeId() != QMetaType::QStringList;
    });
}

QString qt_settings_store::keep_aside(const QString& app) {
    const QString path = file_path(app);
    if (!QFile::exists(path) || !folder_writable(folder_)) return {};
    // A name not yet taken, so that an earlier damaged file is kept too.
    for (int n = 1; n <= 100; ++n) {
        const QString aside = path + QStringLiteral(".damaged") + (n == 1 ? QString() : QStringLiteral(".%1").arg(n));
        if (QFile::exists(aside)) continue;
        // A rename keeps the bytes, the owner and the mode as they were.
        return QFile::rename(path, aside) ? aside : QString();
    }
    return {};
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

QString memory_settings_store::keep_aside(const QString& app) {
    if (failing_) return {};
    for (auto it = values_.begin(); it != values_.end();) {
        if (std::get<0>(it->first) == app) {
            kept_[{std::get<1>(it->first), std::get<2>(it->first)}] = it->second;
            it = values_.erase(it);
        } else {
            ++it;
        }
    }
    unreadable_ = false;
    return location(app) + QStringLiteral(".damaged");
}
