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
    // True when the application's settings are stored but cannot be read as
    // settings (the file cannot be opened, or holds other bytes than the
    // text of settings); its values then read as the defaults, or as what
    // could be made of them.
    virtual bool unreadable(const QString& app) = 0;
    // Puts the application's stored settings aside, as they are, under a name
    // of their own beside them, so that the next write starts them afresh.
    // Returns where they now are, or "" when they could not be put aside (they
    // then stay where they were).
    virtual QString keep_aside(const QString& app) = 0;
};

// The store on disk: one INI file per application, "<folder>/<app>.ini", kept
// readable by its owner only (mode 0600 after every write). The default folder
// is "brevanta" in the user's config folder (~/.config/brevanta). A damaged or
// unreadable file reads as defaults and never throws; keep_aside renames it to
// "<app>.ini.damaged" (or ".damaged.2" and on, when that name is taken). A
// folder whose mode lets no one write refuses every write, root's included,
// and leaves its file as it was.
class qt_settings_store : public settings_store {
public:
    qt_settings_store();
    explicit qt_settings_store(QString folder);

    QString read(const QString& app, const QString& section, const QString& key, const QString& def) override;
    bool write(const QString& app, const QString& section, const QString& key, const QString& text) override;
    QString location(const QString& app) const override { return file_path(app); }
    bool unreadable(const QString& app) override;
    QString keep_aside(const QString& app) override;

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
    bool unreadable(const QString&) override { return unreadable_; }
    // Moves the application's values to the kept values, under
    // location(app) + ".damaged"; refused while the store is failing.
    QString keep_aside(const QString& app) override;

    // While set, every write fails and keeps nothing (a store that cannot be
    // written); the failed writes are still counted.
    void set_failing(bool on) { failing_ = on; }
    // While set, the store says its settings cannot be read.
    void set_unreadable(bool on) { unreadable_ = on; }
    // The values put aside by keep_aside, by section and key.
    const std::map<std::pair<QString, QString>, QString>& kept() const { return kept_; }

    bool contains(const QString& app, const QString& section, const QString& key) const;
    // Number of write calls so far (a store that must stay untouched shows 0).
    int writes() const { return writes_; }

private:
    std::map<std::tuple<QString, QString, QString>, QString> values_;
    std::map<std::pair<QString, QString>, QString> kept_;
    int writes_ = 0;
    bool failing_ = false;
    bool unreadable_ = false;
};
