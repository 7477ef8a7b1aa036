#pragma once

// Where a test writes a printout. The files go to a temporary folder, or to
// the folder named by REPORTS_TEST_OUTPUT to be looked at afterwards.

#include <QDir>
#include <QString>
#include <QTemporaryDir>

class test_output {
public:
    test_output() {
        const QString keep = qEnvironmentVariable("REPORTS_TEST_OUTPUT");
        if (!keep.isEmpty()) {
            QDir().mkpath(keep);
            root_ = keep;
        } else {
            root_ = tmp_.path();
        }
    }
    bool valid() const { return !root_.isEmpty(); }
    QString file(const QString& name) const { return QDir(root_).filePath(name); }

private:
    QTemporaryDir tmp_;
    QString root_;
};
