/*
 * Checks the program's number texts and its number reader against fixed expectations, each test
 * run once per locale by the parameterised fixture below. The str forms put a blank where a minus
 * would go and drop the zero before a point, the plain forms keep that zero and have no blank, and
 * the bare forms drop only the blank. Singles keep seven significant digits and doubles fifteen,
 * switching to E notation when the fixed form would need more. Val reads the leading number of a
 * text, and Int, Fix, CInt and the cut functions floor, truncate or round as the expected values
 * spell out.
 */
#include "common/numtext.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// Every case runs under the C library's plain locale and under a decimal-comma
// and a US one: a window program has the locale its user's LANG names, and
// the number texts must not follow it.
class NumText : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // setlocale with a null name only reports the current locale; the result is copied into a
        // std::string because the next setlocale call may overwrite the text it points to.
        old_ = std::setlocale(LC_ALL, nullptr);
        // A fatal failure in SetUp keeps the test body from running, so no case is ever checked
        // under a locale other than the one named.
        ASSERT_NE(std::setlocale(LC_ALL, GetParam()), nullptr)
            << "locale " << GetParam() << " is missing; ./test generates it when run as root";
    }
    // Puts the saved locale back so later tests in the binary do not inherit the parameter's
    // locale.
    void TearDown() override { std::setlocale(LC_ALL, old_.c_str()); }

private:
    std::string old_;
};

INSTANTIATE_TEST_SUITE_P(Locales, NumText, ::testing::Values("C", "de_DE.UTF-8", "en_US.UTF-8"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             // Test names may hold only letters, digits and underscores, so the
                             // name is cut at the first dot: "de_DE.UTF-8" gives de_DE, and for
                             // "C" find returns npos and substr keeps the whole name.
                             return name.substr(0, name.find('.'));
                         });

// One expectation per value: str is the blank-or-minus form, plain the form without the blank and
// with a zero before the point.
struct single_case {
    float value;
    const char* str;
    const char* plain;
};

struct double_case {
    double value;
    const char* str;
    const char* plain;
};

TEST_P(NumText, SingleValuesUseSevenDigits) {
    // Seven significant digits with halves going away from zero, so 654322.25 gives 654322.3. A
    // value whose fixed form would need an eighth digit goes to E notation with a signed two-digit
    // exponent: 1e7 has eight digits, and 1/30 would need the eight decimals .03333334. Negative
    // zero prints as zero.
    const std::vector<single_case> cases = {
        {0.343f, " .343", "0.343"},  // not .342999994
        {0.4f, " .4", "0.4"},
        {-0.4f, "-.4", "-0.4"},
        {-2.3f, "-2.3", "-2.3"},
        {0.0f, " 0", "0"},
        {-0.0f, " 0", "0"},
        {3220.0f, " 3220", "3220"},
        {1.5f, " 1.5", "1.5"},
        {29.53f, " 29.53", "29.53"},
        {0.284f, " .284", "0.284"},
        {12.3456789f, " 12.34568", "12.34568"},
        {654322.25f, " 654322.3", "654322.3"},  // an exact half goes away from zero
        {-654322.25f, "-654322.3", "-654322.3"},
        {9999999.0f, " 9999999", "9999999"},
        {0.000005f, " .000005", "0.000005"},
        {1.0e7f, " 1E+07", "1E+07"},
        {1.0e8f, " 1E+08", "1E+08"},
        {1.234e16f, " 1.234E+16", "1.234E+16"},
        {1.0f / 30.0f, " 3.333334E-02", "3.333334E-02"},  // eight decimals would be needed
        {1.0f / 3.0f, " .3333333", "0.3333333"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(str_single(c.value), c.str) << c.value;
        EXPECT_EQ(plain_single(c.value), c.plain) << c.value;
    }
}

TEST_P(NumText, DoubleValuesUseFifteenDigits) {
    // Fifteen significant digits: 0.1 + 0.2 rounds to .3, while double(0.343f) shows the float's
    // binary error, which the widening keeps. 999999999999999 is the largest whole number shown
    // fixed, and 1e15, with sixteen digits, goes to E. Exponents of three digits appear for 1e100,
    // and 0.9999999999999999 rounds up to 1.
    const std::vector<double_case> cases = {
        {0.421, " .421", "0.421"},
        {-0.4, "-.4", "-0.4"},
        {0.343, " .343", "0.343"},
        {double(0.343f), " .342999994754791", "0.342999994754791"},
        {29.53, " 29.53", "29.53"},
        {0.1 + 0.2, " .3", "0.3"},
        {0.0, " 0", "0"},
        {-0.0, " 0", "0"},
        {990.0, " 990", "990"},
        {-4.0, "-4", "-4"},
        {0.05, " .05", "0.05"},
        {0.370127, " .370127", "0.370127"},
        {3.141592653589793, " 3.14159265358979", "3.14159265358979"},
        {12.345678901234567, " 12.3456789012346", "12.3456789012346"},
        {1234.567890123456789, " 1234.56789012346", "1234.56789012346"},
        {1.0e14, " 100000000000000", "100000000000000"},
        {999999999999999.0, " 999999999999999", "999999999999999"},
        {1.0e15, " 1E+15", "1E+15"},
        {1.2e15, " 1.2E+15", "1.2E+15"},
        {1.0e16, " 1E+16", "1E+16"},
        {-1.234e16, "-1.234E+16", "-1.234E+16"},
        {1.0e100, " 1E+100", "1E+100"},
        {5.6789e-11, " .000000000056789", "0.000000000056789"},
        {5.6789e-12, " 5.6789E-12", "5.6789E-12"},
        {1.0e-100, " 1E-100", "1E-100"},
        {1.0 / 12.0, " 8.33333333333333E-02", "8.33333333333333E-02"},
        {3.636102662037037E-04, " 3.63610266203704E-04", "3.63610266203704E-04"},
        {-7.272205324074074E-05, "-7.27220532407407E-05", "-7.27220532407407E-05"},
        {0.9999999999999999, " 1", "1"},  // rounding carries into a new digit
    };
    for (const auto& c : cases) {
        EXPECT_EQ(str_double(c.value), c.str) << c.value;
        EXPECT_EQ(plain_double(c.value), c.plain) << c.value;
    }
}

// bare is the str form without its leading blank; a negative value comes out unchanged because its
// str form starts with the minus.
TEST_P(NumText, BareFormDropsOnlyTheBlank) {
    EXPECT_EQ(bare_single(0.343f), ".343");
    EXPECT_EQ(bare_single(1.5f), "1.5");
    EXPECT_EQ(bare_double(100.0), "100");
    EXPECT_EQ(bare_double(150.0), "150");
    EXPECT_EQ(bare_double(-2.3), "-2.3");
    EXPECT_EQ(bare_double(0.0), "0");
    EXPECT_EQ(bare_double(0.284), ".284");
}

TEST_P(NumText, WholeNumbers) {
    EXPECT_EQ(str_int(30), " 30");
    EXPECT_EQ(str_int(0), " 0");
    EXPECT_EQ(str_int(-5), "-5");
    EXPECT_EQ(str_int(1000), " 1000");
    EXPECT_EQ(plain_int(100), "100");
    EXPECT_EQ(plain_int(-7), "-7");
    // A whole double prints exactly like the int of the same value, so callers can mix the two in
    // one text.
    EXPECT_EQ(str_double(3220.0), str_int(3220));
}

TEST_P(NumText, JoinedTextsKeepTheBlank) {
    // Joining keeps the blank, which is why these messages show "25- 1000" and a double space in
    // "at  300".
    EXPECT_EQ("Range must be 25-" + str_int(1000) + " yards.", "Range must be 25- 1000 yards.");
    EXPECT_EQ("zeroed at " + str_double(300) + " yards.", "zeroed at  300 yards.");
    EXPECT_EQ(str_int(100) + " yds.", " 100 yds.");
    // Int takes 2451.9 down to 2451 before it is formatted, so no decimals appear.
    EXPECT_EQ(str_double(Int(2451.9)) + "f/s", " 2451f/s");
}

TEST_P(NumText, NonFiniteValuesDoNotCrash) {
    // Infinities and NaN give fixed marker texts rather than failing; NaN here gets the
    // minus-signed marker.
    EXPECT_EQ(plain_double(INFINITY), "1.#INF");
    EXPECT_EQ(str_double(-INFINITY), "-1.#INF");
    EXPECT_EQ(plain_double(NAN), "-1.#IND");
}

// A text and the value Val must read from it.
struct val_case {
    const char* text;
    double value;
};

TEST_P(NumText, ValReadsTheLeadingNumber) {
    // Val reads as far as the number runs and skips blanks, tabs and line breaks anywhere in it,
    // so "  1615 198th" gives 1615198 and "- 7" gives -7. D counts as E, and an exponent without
    // digits is dropped. &H, &O or a bare & read hex or octal: up to &HFFFF the value is 16-bit
    // signed (&H8000 is -32768), longer ones up to eight hex digits are 32-bit signed (&HFFFFFFFF
    // is -1), and nine digits give 0. Overflow clamps to plus or minus DBL_MAX, underflow gives 0,
    // and NaN, inf and 0x texts read as 0.
    const std::vector<val_case> cases = {
        {"100 yds", 100},
        {"abc", 0},
        {"", 0},
        {"-10.5", -10.5},
        {" 30", 30},
        {"1.5.5", 1.5},
        {"  1615 198th Street N.E.", 1615198},  // blanks inside are ignored
        {"\t42\n", 42},
        {"1\r", 1},
        {"20.06", 20.06},
        {"29.53", 29.53},
        {".343", 0.343},
        {"-.5", -0.5},
        {"+7", 7},
        {"- 7", -7},
        {"5.", 5},
        {"--5", 0},
        {"-", 0},
        {".", 0},
        {"1,000", 1},
        {"$5", 0},
        {"1e3", 1000},
        {"1E+3", 1000},
        {"2.5E-1", 0.25},
        {"1D2", 100},
        {"1d-2", 0.01},
        {"1e", 1},
        {"1e+", 1},
        {"1e5.5", 100000},
        {"3 e 2", 300},
        {"0x10", 0},
        {"&HFF", 255},
        {"&hff", 255},
        {"&H7FFF", 32767},
        {"&H8000", -32768},
        {"&HFFFF", -1},
        {"&H10000", 65536},
        {"&HFFFFFFFF", -1},
        {"&H100000000", 0},
        {"&O17", 15},
        {"&o17", 15},
        {"&17", 15},
        {"&O8", 0},
        {"&H", 0},
        {"&", 0},
        {"-&H10", 0},
        {"0000.000", 0},
        {"1e-400", 0},
        {"1e400", DBL_MAX},
        {"-1e400", -DBL_MAX},
        {"1e99999999999999999999", DBL_MAX},
        {"0e99999999999999999999", 0},
        {"NaN", 0},
        {"inf", 0},
        {"\xEF\xBC\x91", 0},  // a full-width digit one is not a digit
    };
    for (const auto& c : cases) EXPECT_EQ(Val(c.text), c.value) << '"' << c.text << '"';
    // "-0" reads as a positive zero, so it never prints with a minus.
    EXPECT_FALSE(std::signbit(Val("-0")));
}

TEST_P(NumText, ValOfLongDigitStrings) {
    // No digit count limits the reader: 400 nines clamp to DBL_MAX, 300 ones keep their magnitude,
    // and a 1 after 500 zeros underflows to 0.
    EXPECT_EQ(Val(std::string(400, '9')), DBL_MAX);  // 1e400 does not fit
    EXPECT_DOUBLE_EQ(Val(std::string(300, '1')), 1.1111111111111111e299);
    EXPECT_EQ(Val("0." + std::string(500, '0') + "1"), 0);
}

TEST_P(NumText, ValNeverThrowsNorGivesNaN) {
    // The alphabet holds the characters Val gives a meaning to, so random texts reach its hex,
    // octal and exponent branches. The fixed seed makes any failing text repeatable, and ASSERT
    // stops the loop at the first one.
    const std::string alphabet = "0123456789.eEdD+-&HhOo \t\nx9";
    std::mt19937 gen(12345);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(0, 24);
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        const int n = length(gen);
        for (int k = 0; k < n; ++k) text.push_back(alphabet[pick(gen)]);
        const double v = Val(text);
        ASSERT_TRUE(std::isfinite(v)) << '"' << text << '"';
    }
}

TEST_P(NumText, ValReadsWhatStrWrites) {
    // The plain form read by the standard's locale-free reader.
    auto read = [](const std::string& t) {
        double out = 0;
        // from_chars ignores the C locale and always reads a point as the decimal mark, so under
        // de_DE it still gives the reference value that Val's reading of the str form must match
        // exactly.
        std::from_chars(t.data(), t.data() + t.size(), out);
        return out;
    };
    for (double v : {0.421, -0.4, 29.53, 3220.0, 1.0 / 12.0, 5.6789e-12, -1.2e15})
        EXPECT_EQ(Val(str_double(v)), read(plain_double(v))) << v;
    // A single's seven-digit text reads back to the same float once narrowed.
    EXPECT_EQ(static_cast<float>(Val(str_single(0.343f))), 0.343f);
}

TEST_P(NumText, IntFixAndCInt) {
    // Int floors, so -2.5 gives -3 and -0.4 gives -1, while Fix truncates toward zero. Neither
    // returns a negative zero.
    EXPECT_EQ(Int(2.7), 2);
    EXPECT_EQ(Int(-2.5), -3);
    EXPECT_EQ(Int(-0.4), -1);
    EXPECT_EQ(Int(1.55 * 10), 15);
    EXPECT_EQ(Fix(-2.5), -2);
    EXPECT_EQ(Fix(2.7), 2);
    EXPECT_FALSE(std::signbit(Fix(-0.4)));
    EXPECT_FALSE(std::signbit(Int(-0.0)));

    // CInt sends a half to the even neighbour (2.5 to 2, 3.5 to 4, 150.5 to 150) and every other
    // value to the nearest whole. 10 * 0.05 comes out as a half and goes to the even 0.
    const std::vector<std::pair<double, double>> halves = {
        {2.5, 2},   {3.5, 4},   {-2.5, -2}, {-3.5, -4}, {0.5, 0},   {1.5, 2},   {-1.5, -2},
        {48.5, 48}, {49.5, 50}, {7.5, 8},   {6.5, 6},   {150.5, 150}, {2.4, 2}, {2.6, 3},
        {-2.6, -3}, {10 * 0.05, 0},  // an error of 0.05 inch rounds to 0 tenths
    };
    for (const auto& [x, expected] : halves) EXPECT_EQ(CInt(x), expected) << x;
    // Results that would be negative zero come back positive, so str_double shows " 0" and not
    // "-0".
    for (double x : {-0.4, -0.5, -0.0}) {
        EXPECT_EQ(CInt(x), 0) << x;
        EXPECT_FALSE(std::signbit(CInt(x))) << x;
    }
    EXPECT_EQ(str_double(CInt(-0.4)), " 0");
}

TEST_P(NumText, TenthsRoundedHalfToEvenAsSingle) {
    // An error cell: CInt(10 * e) / 10 kept in single precision.
    EXPECT_EQ(str_single(static_cast<float>(CInt(10 * 0.43) / 10)), " .4");
    EXPECT_EQ(str_single(static_cast<float>(CInt(10 * -2.34) / 10)), "-2.3");
    EXPECT_EQ(str_single(static_cast<float>(CInt(10 * 0.05) / 10)), " 0");
    EXPECT_EQ(str_single(static_cast<float>(CInt(-10 * 4.0) / 10)), "-4");
    EXPECT_EQ(plain_single(static_cast<float>(CInt(10 * 0.46) / 10)), "0.5");
}

TEST_P(NumText, BinaryCutsFollowTheFormula) {
    // The binary cuts floor through a product with a power of ten. -0.46 goes down to -0.5, not
    // toward zero. 20.06 * 100 lands just below 2006, so 20.06 loses a hundredth, and
    // double(0.95f) is slightly under 0.95, so it cuts to 0.949.
    EXPECT_EQ(cut_tenths(0.46), 0.4);
    EXPECT_EQ(plain_double(cut_tenths(0.46)), "0.4");
    EXPECT_EQ(plain_double(cut_tenths(0.0)), "0");
    EXPECT_EQ(cut_tenths(-0.46), -0.5);
    EXPECT_EQ(cut_hundredths(28.999), 28.99);
    EXPECT_EQ(cut_hundredths(20.06), 20.05);  // the binary product loses a hundredth
    EXPECT_EQ(cut_thousandths(0.370127), 0.37);
    EXPECT_EQ(str_double(cut_thousandths(0.370127)), " .37");
    EXPECT_EQ(cut_thousandths(double(0.95f)), 0.949);
    EXPECT_FALSE(std::signbit(cut_tenths(-0.0)));
}

TEST_P(NumText, SingleCutsWorkInSinglePrecision) {
    // In float arithmetic the product 0.95f * 1000 comes out as 950, so the single cut keeps .95
    // where the double cut of the same float gives .949.
    EXPECT_EQ(cut_thousandths_single(0.95f), 0.95f);
    EXPECT_EQ(str_single(cut_thousandths_single(0.95f)), " .95");
    EXPECT_EQ(str_single(cut_thousandths_single(0.901f)), " .901");
    EXPECT_EQ(cut_thousandths_single(0.343f), 0.343f);
    EXPECT_EQ(cut_thousandths_single(0.3437f), 0.343f);
    EXPECT_EQ(cut_hundredths_single(1.559f), 1.55f);
    EXPECT_EQ(cut_tenths_single(1.55f), 1.5f);
    // Flooring a small negative value moves it away from zero: -0.01 becomes -0.1.
    EXPECT_EQ(cut_tenths_single(-0.01f), -0.1f);
}

TEST_P(NumText, DecimalCutKeepsTypedDecimals) {
    // Unlike the binary cuts, cut_decimal returns a typed decimal unchanged (20.06, 28.49 and
    // -20.06 stay as they are) and floors anything with more places: -20.061 gives -20.07 and
    // -99.999 gives -100. Even -1e-20 floors to -0.001. Negative zero comes back positive, and
    // infinity passes through.
    const std::vector<std::tuple<double, int, double>> cases = {
        {20.06, 2, 20.06},  {28.999, 2, 28.99}, {29.53, 2, 29.53},   {28.49, 2, 28.49},
        {20.0, 2, 20.0},    {0.370127, 3, 0.37}, {0.343, 3, 0.343},  {-20.06, 2, -20.06},
        {-20.061, 2, -20.07}, {-0.001, 2, -0.01}, {0.001, 2, 0.0},   {99.999, 2, 99.99},
        {-99.999, 2, -100.0}, {1234.5678, 0, 1234.0}, {-1234.5678, 0, -1235.0}, {2.5, 1, 2.5},
        {1e-20, 3, 0.0},    {-1e-20, 3, -0.001}, {1e20, 2, 1e20},
    };
    for (const auto& [x, places, expected] : cases)
        EXPECT_EQ(cut_decimal(x, places), expected) << x << " to " << places;
    EXPECT_EQ(cut_decimal(Val("20.06"), 2), Val("20.06"));
    EXPECT_EQ(str_double(cut_decimal(Val("20.06"), 2)), " 20.06");
    EXPECT_FALSE(std::signbit(cut_decimal(-0.0, 2)));
    EXPECT_TRUE(std::isinf(cut_decimal(INFINITY, 2)));

    EXPECT_EQ(cut_decimal_single(0.343f, 3), 0.343f);
    EXPECT_EQ(cut_decimal_single(0.95f, 3), 0.95f);
    EXPECT_EQ(cut_decimal_single(0.3437f, 3), 0.343f);
    EXPECT_EQ(cut_decimal_single(-0.3437f, 3), -0.344f);
}

}  // namespace
