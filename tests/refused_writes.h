#pragma once
// Settings folders that refuse to keep a write, for any user, root included.

#include <QFile>
#include <QString>

#include <csignal>
#include <sys/resource.h>

enum class refusal {
    read_only_folder,  // the folder's mode lets no one write
    full_disk,         // no file may grow: every write is cut short, as on a full disk
};

inline const char* refusal_name(refusal how) {
    return how == refusal::read_only_folder ? "read-only folder" : "full disk";
}

// While it lives, a write to a settings file in `folder` is not kept; files
// are read as before.
class refused_writes {
public:
    refused_writes(const QString& folder, refusal how) : folder_(folder), how_(how) {
        if (how_ == refusal::read_only_folder) {
            QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            return;
        }
        // A write past the limit fails with EFBIG instead of raising SIGXFSZ.
        ::getrlimit(RLIMIT_FSIZE, &was_);
        handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = was_;
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    ~refused_writes() {
        if (how_ == refusal::read_only_folder) {
            QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            return;
        }
        ::setrlimit(RLIMIT_FSIZE, &was_);
        std::signal(SIGXFSZ, handler_);
    }
    refused_writes(const refused_writes&) = delete;
    refused_writes& operator=(const refused_writes&) = delete;

private:
    QString folder_;
    refusal how_;
    rlimit was_{};
    void (*handler_)(int) = SIG_DFL;
};
