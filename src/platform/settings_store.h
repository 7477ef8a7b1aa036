#pragma once

// The per-user settings store: text values by application, section and key.
// The program keeps its values under application "brevanta", section "startup".

#include <QString>
#include <map>
#include <tuple>

class settings_store {
public:
    virtual ~settings_store() = default;
    // The stored text, or `def` when the key is missing or unreadable.
    virtual QString read(const QString& app, const QString& section, const QString& key, const QString& def) = 0;
    // False when the value could not be kept (the file cannot be written).
    virtual bool write(const QString& app, const QString& section, const QString& key, const QString& text) = 0;
    // Where an application's settings are kept, as the user knows it: the file.
    virtual QString location(const QString& app) const = 0;
};

// The store on disk: one INI file per application, "<folder>/<app>.ini", kept
// readable by its owner only (mode 0600 after every write). The default folder
// is "brevanta" in the user's config folder (~/.config/brevanta). A damaged or
// unreadable file reads as defaults and never throws. A folder whose mode lets
// no one write refuses every write, root's included, and leaves its file as it
// was.
class qt_settings_store : public settings_store {
public:
    qt_settings_store();
    explicit qt_settings_store(QString folder);

    QString read(const QString& app, const QString& section, const QString& key, const QString& def) override;
    bool write(const QString& app, const QString& section, const QString& key, const QString& text) override;
    QString location(const QString& app) const override { return file_path(app); }

    QString file_path(const QString& app) const;
    const QString& folder() const { return folder_; }

private:
    QString folder_;
};

// The store in memory, for tests.
class memory_settings_store : public settings_store {
public:
    QString read(const QString& app, const QString& section, const QString& key, const QString& def) override;
    bool write(const QString& app, const QString& section, const QString& key, const QString& text) override;
    QString location(const QString& app) const override { return QStringLiteral("memory:") + app; }

    // While set, every write fails and keeps nothing (a store that cannot be
    // written); the failed writes are still counted.
    void set_failing(bool on) { failing_ = on; }

    bool contains(const QString& app, const QString& section, const QString& key) const;
    // Number of write calls so far (a store that must stay untouched shows 0).
    int writes() const { return writes_; }

private:
    std::map<std::tuple<QString, QString, QString>, QString> values_;
    int writes_ = 0;
    bool failing_ = false;
};
