#pragma once

// Number text: every number the program shows is written by these functions,
// and every typed number is read by Val. They follow the classic BASIC
// conversions, with "." as the decimal point whatever the locale.
//
// Digits. A single-precision value (float) is written with at most 7
// significant digits, a double with at most 15, rounded half away from zero
// on the exact binary value, trailing zeros dropped. E notation is used when
// the leading digit stands at 10^P or above (P = 7 or 15), or when the fixed
// form would need more than P decimals: "1E+16", "1E+08" (a float),
// "5.6789E-12", "8.33333333333333E-02" (1/12). The exponent has a sign and at
// least two digits. Zero, including -0, is "0".
//
// Three forms of the same digits:
//   Str form   leading blank when not negative, "-" when negative, no leading
//              zero below 1:        " .421"  "-.4"  " 0"  " 3220"  " 29.53"
//   bare form  the Str form without its leading blank (captions):
//              ".343"  "150"  "-2.3"
//   plain form the ordinary conversion: no leading blank, a leading zero below
//              1:                   "0.4"  "-0.4"  "0"  "3220"  "1.5"
#include <string>
#include <string_view>

// Str form.
std::string str_single(float x);
std::string str_double(double x);
std::string str_int(long long n);  // " 30", "-5"

// Str form without the leading blank of a number that is not negative.
std::string bare_single(float x);
std::string bare_double(double x);

// Plain form.
std::string plain_single(float x);
std::string plain_double(double x);
std::string plain_int(long long n);  // "30", "-5"

// The leading numeric part of a text; 0 when there is none. Blanks, tabs and
// linefeeds anywhere in the text are ignored ("1 000" reads 1000). Accepts a
// sign, digits, one ".", an exponent with E or D ("1.5E3", "2d-1"), and the
// radix prefixes &H (hex) and &O or & (octal); a radix number of up to 16 bits
// reads as a signed 16-bit value, up to 32 bits as a signed 32-bit value
// ("&HFFFF" reads -1), longer reads 0. A decimal number too large for a double
// reads as the largest double of its sign; one too small reads 0. Never
// throws, never gives NaN or infinity.
//   "100 yds" -> 100   "abc" -> 0   "" -> 0   "1.5.5" -> 1.5   " 30" -> 30
double Val(std::string_view text);

// Whole numbers. None of them returns -0.
double Int(double x);   // toward minus infinity: Int(-2.5) = -3, Int(2.7) = 2
double Fix(double x);   // toward zero: Fix(-2.5) = -2
double CInt(double x);  // nearest, halves to even: 2.5 -> 2, 3.5 -> 4, -2.5 -> -2
                        // (no 16-bit range check)

// Cut-downs toward minus infinity, computed in binary exactly as the program's
// formulas are, Int(10 * x) / 10 and so on. Use these for computed values.
// A value already at whole hundredths may lose one: cut_hundredths(20.06)
// gives 20.05, because 20.06 * 100 is 2005.9999999999998 in binary.
double cut_tenths(double x);       // Int(10 * x) / 10
double cut_hundredths(double x);   // Int(100 * x) / 100
double cut_thousandths(double x);  // Int(1000 * x) / 1000
// The same in single-precision arithmetic, for single-precision values:
// cut_thousandths_single(0.95f) is 0.95f (in double arithmetic 0.95f gives .949).
float cut_tenths_single(float x);
float cut_hundredths_single(float x);
float cut_thousandths_single(float x);

// Cut-down toward minus infinity by decimal rules, for typed values: the value
// is taken as the shortest decimal text that reads back to it ("20.06"), that
// text is cut to `places` decimals, and the result is read back. A value that
// already has no more than `places` decimals comes back unchanged.
//   cut_decimal(20.06, 2) = 20.06   cut_decimal(28.999, 2) = 28.99
//   cut_decimal(-20.061, 2) = -20.07
double cut_decimal(double x, int places);
float cut_decimal_single(float x, int places);
