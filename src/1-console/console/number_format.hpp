#pragma once
// Number-to-text formats: the only ways a number becomes text on the screen, in files and reports.
//
// The precision class comes from the C++ type: float = single (7 digits, single-precision
// correction in pictures), double = double (16 digits, no correction).
// Which class a printed value has decides its bytes:
//  - a Design field, a typed answer, or its negation: float;
//  - a quotient or product formed only for printing (D(i)/39.37, BL/12, 1000*DIAF/39.37, L(1)/2)
//    is double, worked from the float inputs;
//  - a value computed "in single precision" is rounded to float first.
// Free format of an expression is single unless a file template asks for 16 digits.
#include <string>
#include <string_view>

namespace arven {

// Free format: leading blank for zero and positive values, nothing after the number.
// Infinities and NaN, which no sound design produces, are written " inf", "-inf", " nan" (and in
// a picture as "inf", "-inf", "nan" right-aligned in its width).
std::string formatNumber(float x);
std::string formatNumber(double x);

// Picture format such as "####.###"; writes only the number field.
std::string formatUsing(std::string_view picture, float x);
std::string formatUsing(std::string_view picture, double x);

// Integers must choose their class explicitly.
template <class T>
std::string formatNumber(T) = delete;
template <class T>
std::string formatUsing(std::string_view, T) = delete;

}  // namespace arven
