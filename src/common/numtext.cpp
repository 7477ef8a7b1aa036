#include "common/numtext.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

constexpr int single_digits = 7;
constexpr int double_digits = 15;

// A finite nonzero magnitude as significant digits: value = 0.d1d2... x 10^(exp10 + 1),
// that is the first digit stands at 10^exp10. No trailing zeros in `digits`.
struct decimal_digits {
    std::string digits;
    int exp10 = 0;
};

// The scientific text of a > 0 with `decimals` digits after the point
// ("d.ddddde+XX"), split into its digits and exponent. to_chars takes no
// locale, so the digits are the same whatever the C library's locale says.
void e_digits(double a, int decimals, std::string& digits, int& exp10) {
    char buf[900];
    const auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, decimals);
    digits.clear();
    const char* p = buf;
    for (; p != res.ptr && *p != 'e'; ++p)
        if (*p != '.') digits.push_back(*p);
    exp10 = 0;
    if (p != res.ptr) {
        ++p;
        if (*p == '+') ++p;
        std::from_chars(p, res.ptr, exp10);
    }
}

// Rounds a > 0 to `precision` significant digits, halves away from zero, judged
// on the exact binary value.
decimal_digits round_digits(double a, int precision) {
    constexpr int guard = 24;
    std::string all;
    int exp10 = 0;
    e_digits(a, precision - 1 + guard, all, exp10);

    // The guard digits decide, unless they read exactly 5000...: then printf's own
    // rounding may have hidden which side of the half the value lies on, so look
    // at every digit (a double's exact expansion has fewer than 800).
    bool up = all[precision] >= '5';
    if (all.compare(precision, std::string::npos, "5" + std::string(guard - 1, '0')) == 0) {
        e_digits(a, 800, all, exp10);
        up = all[precision] >= '5';  // an exact half also goes up (away from zero)
    }

    decimal_digits out;
    out.digits = all.substr(0, precision);
    out.exp10 = exp10;
    if (up) {
        int i = precision - 1;
        while (i >= 0 && out.digits[i] == '9') out.digits[i--] = '0';
        if (i >= 0) {
            ++out.digits[i];
        } else {
            out.digits.insert(out.digits.begin(), '1');
            out.digits.pop_back();
            ++out.exp10;
        }
    }
    while (out.digits.size() > 1 && out.digits.back() == '0') out.digits.pop_back();
    return out;
}

// The plain form of x with `precision` significant digits; when `str_form`,
// the leading zero before the point is left out ("0.4" becomes ".4").
std::string format_number(double x, int precision, bool str_form) {
    if (std::isnan(x)) return "-1.#IND";
    if (std::isinf(x)) return x < 0 ? "-1.#INF" : "1.#INF";
    if (x == 0) return "0";

    const bool negative = x < 0;
    const decimal_digits dd = round_digits(std::fabs(x), precision);
    const std::string& d = dd.digits;
    const int n = static_cast<int>(d.size());
    const int e = dd.exp10;

    std::string out = negative ? "-" : "";
    const bool e_notation = e >= precision || (n - 1 - e) > precision;
    if (e_notation) {
        out += d[0];
        if (n > 1) {
            out += '.';
            out.append(d, 1, std::string::npos);
        }
        out += 'E';
        out += e < 0 ? '-' : '+';
        const int mag = e < 0 ? -e : e;
        if (mag < 10) out += '0';
        out += std::to_string(mag);
    } else if (e >= 0) {
        if (n <= e + 1) {
            out += d;
            out.append(e + 1 - n, '0');
        } else {
            out.append(d, 0, e + 1);
            out += '.';
            out.append(d, e + 1, std::string::npos);
        }
    } else {
        if (!str_form) out += '0';
        out += '.';
        out.append(-e - 1, '0');
        out += d;
    }
    return out;
}

std::string with_sign_blank(std::string text) {
    if (text.empty() || text[0] != '-') text.insert(text.begin(), ' ');
    return text;
}

double no_negative_zero(double x) { return x == 0 ? 0.0 : x; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// &H / &O numbers. `p` points just past the '&'.
double radix_value(const std::string& t, std::size_t p) {
    int base = 8;
    if (p < t.size() && (t[p] == 'H' || t[p] == 'h')) {
        base = 16;
        ++p;
    } else if (p < t.size() && (t[p] == 'O' || t[p] == 'o')) {
        ++p;
    }
    std::uint64_t v = 0;
    bool any = false;
    for (; p < t.size(); ++p) {
        const char c = t[p];
        int digit;
        if (c >= '0' && c <= '7') digit = c - '0';
        else if (base == 16 && (c == '8' || c == '9')) digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else break;
        v = v * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        any = true;
        if (v > 0xFFFFFFFFull) return 0;  // does not fit in 32 bits
    }
    if (!any) return 0;
    if (v <= 0xFFFFull) return static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

// Decimal text of the shortest form that reads back to x, split into a sign,
// significant digits and the power of ten of the last digit.
template <typename T>
void shortest_digits(T x, bool& negative, std::string& digits, int& last_exp10) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
    std::string text(buf, res.ptr);
    negative = text[0] == '-';
    if (negative) text.erase(0, 1);
    const std::size_t epos = text.find('e');
    digits.clear();
    for (std::size_t i = 0; i < epos; ++i)
        if (text[i] != '.') digits.push_back(text[i]);
    int exp10 = 0;
    const char* e = text.c_str() + epos + 1;
    if (*e == '+') ++e;
    std::from_chars(e, text.c_str() + text.size(), exp10);
    last_exp10 = exp10 - static_cast<int>(digits.size() - 1);
}

template <typename T>
T cut_decimal_impl(T x, int places) {
    if (!std::isfinite(x) || x == 0) return x == 0 ? T(0) : x;
    bool negative = false;
    std::string digits;
    int last_exp10 = 0;
    shortest_digits(x, negative, digits, last_exp10);
    if (last_exp10 >= -places) return x;  // no more decimals than asked for

    const int drop = -places - last_exp10;
    std::string kept;
    bool dropped_nonzero = false;
    if (drop >= static_cast<int>(digits.size())) {
        kept = "0";
        dropped_nonzero = true;  // x is nonzero
    } else {
        kept = digits.substr(0, digits.size() - static_cast<std::size_t>(drop));
        dropped_nonzero = digits.find_first_not_of('0', kept.size()) != std::string::npos;
    }
    if (negative && dropped_nonzero) {  // toward minus infinity: one more unit
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[i] == '9') kept[i--] = '0';
        if (i >= 0) ++kept[i];
        else kept.insert(kept.begin(), '1');
    }
    const std::string text = (negative ? "-" : "") + kept + "e" + std::to_string(-places);
    T out{};
    std::from_chars(text.data(), text.data() + text.size(), out);
    return out == 0 ? T(0) : out;
}

}  // namespace

std::string str_single(float x) { return with_sign_blank(format_number(x, single_digits, true)); }
std::string str_double(double x) { return with_sign_blank(format_number(x, double_digits, true)); }
std::string str_int(long long n) { return with_sign_blank(std::to_string(n)); }

std::string bare_single(float x) { return format_number(x, single_digits, true); }
std::string bare_double(double x) { return format_number(x, double_digits, true); }

std::string plain_single(float x) { return format_number(x, single_digits, false); }
std::string plain_double(double x) { return format_number(x, double_digits, false); }
std::string plain_int(long long n) { return std::to_string(n); }

double Val(std::string_view text) {
    std::string t;
    t.reserve(text.size());
    for (const char c : text)
        if (c != ' ' && c != '\t' && c != '\n') t.push_back(c);

    std::size_t p = 0;
    if (p < t.size() && t[p] == '&') return radix_value(t, p + 1);

    std::string num;  // the clean numeric text handed to from_chars
    bool negative = false;
    if (p < t.size() && (t[p] == '+' || t[p] == '-')) {
        negative = t[p] == '-';
        ++p;
    }
    std::string int_digits, frac_digits;
    while (p < t.size() && is_digit(t[p])) int_digits.push_back(t[p++]);
    if (p < t.size() && t[p] == '.') {
        ++p;
        while (p < t.size() && is_digit(t[p])) frac_digits.push_back(t[p++]);
    }
    if (int_digits.empty() && frac_digits.empty()) return 0;

    long exponent = 0;
    if (p < t.size() && (t[p] == 'e' || t[p] == 'E' || t[p] == 'd' || t[p] == 'D')) {
        std::size_t q = p + 1;
        bool exp_negative = false;
        if (q < t.size() && (t[q] == '+' || t[q] == '-')) {
            exp_negative = t[q] == '-';
            ++q;
        }
        if (q < t.size() && is_digit(t[q])) {
            while (q < t.size() && is_digit(t[q])) {
                if (exponent < 100000) exponent = exponent * 10 + (t[q] - '0');
                ++q;
            }
            if (exp_negative) exponent = -exponent;
        }
    }

    // Where the leading nonzero digit stands decides overflow against underflow.
    const std::size_t first_int = int_digits.find_first_not_of('0');
    long lead_exp10;
    if (first_int != std::string::npos) {
        lead_exp10 = static_cast<long>(int_digits.size() - first_int) - 1;
    } else {
        const std::size_t first_frac = frac_digits.find_first_not_of('0');
        if (first_frac == std::string::npos) return 0;  // all zeros
        lead_exp10 = -static_cast<long>(first_frac) - 1;
    }

    num = int_digits.empty() ? "0" : int_digits;
    if (!frac_digits.empty()) num += "." + frac_digits;
    num += "e" + std::to_string(exponent);

    double v = 0;
    const auto res = std::from_chars(num.data(), num.data() + num.size(), v);
    if (res.ec == std::errc::result_out_of_range || !std::isfinite(v)) {
        v = lead_exp10 + exponent > 0 ? DBL_MAX : 0.0;
    } else if (res.ec != std::errc()) {
        v = 0;
    }
    return negative && v != 0 ? -v : v;
}

double Int(double x) { return no_negative_zero(std::floor(x)); }
double Fix(double x) { return no_negative_zero(std::trunc(x)); }
// nearbyint rounds to nearest with halves to even in the default rounding mode.
double CInt(double x) { return no_negative_zero(std::nearbyint(x)); }

double cut_tenths(double x) { return no_negative_zero(std::floor(10 * x) / 10); }
double cut_hundredths(double x) { return no_negative_zero(std::floor(100 * x) / 100); }
double cut_thousandths(double x) { return no_negative_zero(std::floor(1000 * x) / 1000); }

float cut_tenths_single(float x) {
    const float r = std::floor(10.0f * x) / 10.0f;
    return r == 0 ? 0.0f : r;
}
float cut_hundredths_single(float x) {
    const float r = std::floor(100.0f * x) / 100.0f;
    return r == 0 ? 0.0f : r;
}
float cut_thousandths_single(float x) {
    const float r = std::floor(1000.0f * x) / 1000.0f;
    return r == 0 ? 0.0f : r;
}

double cut_decimal(double x, int places) { return cut_decimal_impl(x, places); }
float cut_decimal_single(float x, int places) { return cut_decimal_impl(x, places); }
