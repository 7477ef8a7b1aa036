#pragma once
// Runs part of a test under a named locale, as the program has it when its
// user's LANG names that locale: the C library's locale (which QApplication
// takes from the environment) and Qt's default locale (which the short dates
// follow). The locales in force before are put back at the end.

#include <gtest/gtest.h>

#include <QLocale>
#include <clocale>
#include <string>

class locale_guard {
public:
    explicit locale_guard(const char* name) : old_c_(std::setlocale(LC_ALL, nullptr)) {
        ok_ = std::setlocale(LC_ALL, name) != nullptr;
        EXPECT_TRUE(ok_) << "locale " << name << " is missing; ./test generates it when run as root";
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
    }
    ~locale_guard() {
        std::setlocale(LC_ALL, old_c_.c_str());
        QLocale::setDefault(old_qt_);
    }
    locale_guard(const locale_guard&) = delete;
    locale_guard& operator=(const locale_guard&) = delete;
    bool ok() const { return ok_; }

private:
    std::string old_c_;
    QLocale old_qt_;
    bool ok_ = false;
};

// The locales the tests run the program under: the plain one, a decimal-comma
// one and a US one with a short date of few characters.
inline const char* const test_locales[] = {"C", "de_DE.UTF-8", "en_US.UTF-8"};

// A test name's suffix for a locale: "C", "de_DE", "en_US".
inline std::string locale_test_name(const ::testing::TestParamInfo<const char*>& info) {
    const std::string name = info.param;
    return name.substr(0, name.find('.'));
}
