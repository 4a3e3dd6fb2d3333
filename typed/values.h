// The typed layer as a C++ library: value classes for the three kinds of
// multiple-precision number, with the operators, comparisons, conversions
// and intrinsic-style functions of the typed operations.
//
//   quillon::setup(50);                        // 50 significant decimal digits
//   quillon::Real x = sqrt(quillon::Real(2));
//   quillon::Complex z(x, quillon::Real("1.5"));
//   quillon::Integer n = nint(x * 1000000);
//   std::cout << x << ' ' << exp(z) << ' ' << pow(n, 3) << '\n';
//
// Kinds.  Real holds an FMNumber, Integer an IMNumber (exact, at most IMDMAX
// radix digits), Complex a ZMNumber.  They mix with the machine kinds int,
// float, double, std::complex<float> and std::complex<double>.  An operation
// on two kinds gives the widest kind present: Complex if either operand is
// complex, else Real if either is real, else Integer.  Integer division
// truncates toward zero.
//
// Everything follows the package: precision and radix are the global
// settings (FM.NDIG, FM.MBASE), results are rounded to NDIG digits, failures
// give the special values (UNKNOWN, OVERFLOW, UNDERFLOW) with FM.KFLAG and a
// warning on unit 6 instead of exceptions, and nothing allocates.  As the
// package, the library is for one thread.  The first value made before any
// set-up sets the package up as the calculator does (setup(112)).
//
// A comparison with an UNKNOWN operand is false, whatever the relation (so
// both x == y and x != y may be false); complex values have no ordering.
#pragma once

#include <complex>
#include <concepts>
#include <cstddef>
#include <iosfwd>
#include <span>
#include <string_view>
#include <type_traits>

#include "fm/fmnumber.h"

namespace quillon {

class Real;
class Integer;
class Complex;

// Sets the package up for at least `decimal_digits` significant digits:
// SETUP_FM, then SETUP_ZM, as the calculator does at start-up.
void setup(int decimal_digits);

// The text of a value, in fixed storage.
class Text {
public:
    static constexpr int capacity = 4400;
    const char* c_str() const { return buffer_; }
    std::string_view view() const { return {buffer_, static_cast<std::size_t>(length_)}; }
    operator std::string_view() const { return view(); }
    int size() const { return length_; }

    // Appends characters (quietly cut at the capacity).
    void append(std::string_view s);
    // Appends s with its leading and trailing blanks removed.
    void append_trimmed(std::string_view s);

private:
    char buffer_[capacity + 1] = {};
    int length_ = 0;
};

// ---- The value classes ----

class Real {
public:
    Real();  // 0
    Real(int v);
    Real(float v);
    Real(double v);  // the exact binary value, rounded to NDIG digits
    explicit Real(const Integer& v);
    explicit Real(const Complex& v);  // the real part
    explicit Real(std::complex<float> v);
    explicit Real(std::complex<double> v);
    // The number written in text ("1.5", "-2.25E-7", "OVERFLOW" ...);
    // invalid text gives UNKNOWN with KFLAG = -7.
    explicit Real(std::string_view text);
    explicit Real(const char* text) : Real(std::string_view(text)) {}
    // A copy of a package number.
    static Real of(const FMNumber& n);

    // Assignment from any of the eight kinds.
    Real& operator=(int v);
    Real& operator=(float v);
    Real& operator=(double v);
    Real& operator=(const Integer& v);
    Real& operator=(const Complex& v);
    Real& operator=(std::complex<float> v);
    Real& operator=(std::complex<double> v);

    explicit operator int() const;    // toward zero; IUNKNV when it does not fit
    explicit operator float() const;
    explicit operator double() const;
    explicit operator std::complex<float>() const;
    explicit operator std::complex<double>() const;

    // The package's array, for calling its routines directly.  An argument
    // check may overwrite an invalid number with UNKNOWN, hence non-const.
    FMNumber& number() const { return value_; }

    // In the current output form (KOUTFM, KOUTDG), blanks trimmed.
    Text text() const;
    // By an edit descriptor such as "1PE30.20", "F12.4" or "I10", trimmed.
    Text format(std::string_view descriptor) const;

    bool is_unknown() const;
    bool is_special() const;  // UNKNOWN, +-OVERFLOW or +-UNDERFLOW

    template <class T> Real& operator+=(const T& v);
    template <class T> Real& operator-=(const T& v);
    template <class T> Real& operator*=(const T& v);
    template <class T> Real& operator/=(const T& v);

private:
    mutable FMNumber value_;
};

class Integer {
public:
    Integer();  // 0
    Integer(int v);
    explicit Integer(const Real& v);      // toward zero
    explicit Integer(float v);            // toward zero
    explicit Integer(double v);           // toward zero
    explicit Integer(const Complex& v);   // the real part, toward zero
    explicit Integer(std::complex<float> v);
    explicit Integer(std::complex<double> v);
    // The integer part of the number written in text, exact at any length
    // up to IMDMAX radix digits.
    explicit Integer(std::string_view text);
    explicit Integer(const char* text) : Integer(std::string_view(text)) {}
    static Integer of(const IMNumber& n);

    Integer& operator=(int v);
    Integer& operator=(const Real& v);
    Integer& operator=(float v);
    Integer& operator=(double v);
    Integer& operator=(const Complex& v);
    Integer& operator=(std::complex<float> v);
    Integer& operator=(std::complex<double> v);

    explicit operator int() const;  // IUNKNV (KFLAG = -4) beyond INTLIM
    explicit operator float() const;
    explicit operator double() const;
    explicit operator std::complex<float>() const;
    explicit operator std::complex<double>() const;

    IMNumber& number() const { return value_; }

    Text text() const;  // all decimal digits, with a "-" when negative
    Text format(std::string_view descriptor) const;

    bool is_unknown() const;

    template <class T> Integer& operator+=(const T& v);
    template <class T> Integer& operator-=(const T& v);
    template <class T> Integer& operator*=(const T& v);
    template <class T> Integer& operator/=(const T& v);

private:
    mutable IMNumber value_;
};

class Complex {
public:
    Complex();  // 0
    Complex(int v);
    Complex(float v);
    Complex(double v);
    Complex(std::complex<float> v);
    Complex(std::complex<double> v);
    Complex(const Real& v);
    explicit Complex(const Integer& v);
    Complex(const Real& re, const Real& im);
    // "re", "(re, im)" or "re, im".
    explicit Complex(std::string_view text);
    explicit Complex(const char* text) : Complex(std::string_view(text)) {}
    static Complex of(const ZMNumber& n);

    Complex& operator=(int v);
    Complex& operator=(float v);
    Complex& operator=(double v);
    Complex& operator=(std::complex<float> v);
    Complex& operator=(std::complex<double> v);
    Complex& operator=(const Real& v);
    Complex& operator=(const Integer& v);

    explicit operator int() const;  // the real part
    explicit operator float() const;
    explicit operator double() const;
    explicit operator std::complex<float>() const;
    explicit operator std::complex<double>() const;

    ZMNumber& number() const { return value_; }

    Real real() const;
    Real imag() const;

    Text text() const;  // "(re, im)" in the current output form
    Text format(std::string_view descriptor) const;  // each part by the descriptor

    bool is_unknown() const;  // both parts UNKNOWN

    template <class T> Complex& operator+=(const T& v);
    template <class T> Complex& operator-=(const T& v);
    template <class T> Complex& operator*=(const T& v);
    template <class T> Complex& operator/=(const T& v);

private:
    mutable ZMNumber value_;
};

std::ostream& operator<<(std::ostream& os, const Real& x);
std::ostream& operator<<(std::ostream& os, const Integer& x);
std::ostream& operator<<(std::ostream& os, const Complex& x);
std::ostream& operator<<(std::ostream& os, const Text& t);

// ---- Kinds and the mixed-kind rule ----

namespace detail {

enum class Kind { I, R, D, C, CD, F, M, Z };

template <class T> struct kind_of {};
template <> struct kind_of<int> { static constexpr Kind value = Kind::I; };
template <> struct kind_of<float> { static constexpr Kind value = Kind::R; };
template <> struct kind_of<double> { static constexpr Kind value = Kind::D; };
template <> struct kind_of<std::complex<float>> { static constexpr Kind value = Kind::C; };
template <> struct kind_of<std::complex<double>> { static constexpr Kind value = Kind::CD; };
template <> struct kind_of<Real> { static constexpr Kind value = Kind::F; };
template <> struct kind_of<Integer> { static constexpr Kind value = Kind::M; };
template <> struct kind_of<Complex> { static constexpr Kind value = Kind::Z; };

template <class T>
concept Operand = requires { kind_of<T>::value; };
template <class T>
concept Typed = std::same_as<T, Real> || std::same_as<T, Integer> || std::same_as<T, Complex>;

constexpr bool complex_kind(Kind k) { return k == Kind::C || k == Kind::CD || k == Kind::Z; }
constexpr bool real_kind(Kind k) { return k == Kind::R || k == Kind::D || k == Kind::F; }

template <class A, class B>
concept MixedPair = Operand<A> && Operand<B> && (Typed<A> || Typed<B>);
// Ordering needs both operands among I, R, D, FM, IM.
template <class A, class B>
concept OrderedPair = MixedPair<A, B> && !complex_kind(kind_of<A>::value) && !complex_kind(kind_of<B>::value);

template <class A, class B>
using Widest = std::conditional_t<
    complex_kind(kind_of<A>::value) || complex_kind(kind_of<B>::value), Complex,
    std::conditional_t<real_kind(kind_of<A>::value) || real_kind(kind_of<B>::value), Real, Integer>>;

// Operands as the working kind: the value itself when it already is one.
inline const Real& as_real(const Real& x) { return x; }
Real as_real(int x);
Real as_real(float x);
Real as_real(double x);
Real as_real(const Integer& x);
inline const Integer& as_integer(const Integer& x) { return x; }
Integer as_integer(int x);
inline const Complex& as_complex(const Complex& x) { return x; }
Complex as_complex(int x);
Complex as_complex(float x);
Complex as_complex(double x);
Complex as_complex(std::complex<float> x);
Complex as_complex(std::complex<double> x);
Complex as_complex(const Real& x);
Complex as_complex(const Integer& x);

enum class Op { add, sub, mpy, div, pow };

Real apply(Op op, const Real& a, const Real& b);
Integer apply(Op op, const Integer& a, const Integer& b);
Complex apply(Op op, const Complex& a, const Complex& b);
// The integer forms: mpy, div and pow by a machine integer (and int * x).
Real apply(Op op, const Real& a, int b);
Integer apply(Op op, const Integer& a, int b);
Complex apply(Op op, const Complex& a, int b);

template <class A, class B>
Widest<A, B> binary(Op op, const A& a, const B& b) {
    using W = Widest<A, B>;
    constexpr bool a_int = std::same_as<A, int>, b_int = std::same_as<B, int>;
    if constexpr (std::same_as<A, W> && b_int) {
        if (op == Op::mpy || op == Op::div || op == Op::pow) return apply(op, a, b);
    }
    if constexpr (a_int && std::same_as<B, W>) {
        if (op == Op::mpy) return apply(op, b, a);
    }
    if constexpr (std::same_as<W, Real>) {
        return apply(op, as_real(a), as_real(b));
    } else if constexpr (std::same_as<W, Integer>) {
        return apply(op, as_integer(a), as_integer(b));
    } else {
        return apply(op, as_complex(a), as_complex(b));
    }
}

enum class Rel { eq, ne, lt, gt, le, ge };

// One comparison per pair of working kinds, with the special forms: a
// machine integer converted exactly; an Integer against a real value
// compared at a precision that holds both exactly; a complex value part by
// part.
bool compare(const Real& a, Rel r, const Real& b);
bool compare(const Integer& a, Rel r, const Integer& b);
bool compare(const Real& a, Rel r, int b);
bool compare(const Real& a, Rel r, float b);
bool compare(const Real& a, Rel r, double b);
bool compare(const Integer& a, Rel r, int b);
bool compare(const Integer& a, Rel r, float b);
bool compare(const Integer& a, Rel r, double b);
bool compare(const Real& a, Rel r, const Integer& b);
// Equality of complex values (r is eq or ne): both parts equal.
bool compare(const Complex& a, Rel r, const Complex& b);
bool compare(const Complex& a, Rel r, const Real& b);
bool compare(const Complex& a, Rel r, const Integer& b);

constexpr Rel mirrored(Rel r) {
    switch (r) {
        case Rel::lt: return Rel::gt;
        case Rel::gt: return Rel::lt;
        case Rel::le: return Rel::ge;
        case Rel::ge: return Rel::le;
        default: return r;
    }
}

template <class A, class B>
bool relation(const A& a, Rel r, const B& b) {
    constexpr Kind ka = kind_of<A>::value, kb = kind_of<B>::value;
    if constexpr (complex_kind(ka) || complex_kind(kb)) {
        // Complex against anything: the complex side as Complex, the other
        // side kept real (or Integer) where it is not complex.
        if constexpr (std::same_as<A, Complex> && (std::same_as<B, Real> || std::same_as<B, Integer>)) {
            return compare(a, r, b);
        } else if constexpr (std::same_as<B, Complex> && (std::same_as<A, Real> || std::same_as<A, Integer>)) {
            return compare(b, r, a);
        } else if constexpr (std::same_as<A, Integer>) {
            return compare(as_complex(b), r, a);
        } else if constexpr (std::same_as<B, Integer>) {
            return compare(as_complex(a), r, b);
        } else {
            return compare(as_complex(a), r, as_complex(b));
        }
    } else if constexpr (std::same_as<A, B>) {
        return compare(a, r, b);
    } else if constexpr (Typed<A> && (std::same_as<B, int> || std::same_as<B, float> || std::same_as<B, double>)) {
        return compare(a, r, b);
    } else if constexpr (Typed<B> && (std::same_as<A, int> || std::same_as<A, float> || std::same_as<A, double>)) {
        return compare(b, mirrored(r), a);
    } else if constexpr (std::same_as<A, Real>) {
        return compare(a, r, b);  // Real against Integer
    } else {
        return compare(b, mirrored(r), a);  // Integer against Real
    }
}

}  // namespace detail

// ---- Operators ----

template <class A, class B>
    requires detail::MixedPair<A, B>
detail::Widest<A, B> operator+(const A& a, const B& b) {
    return detail::binary(detail::Op::add, a, b);
}
template <class A, class B>
    requires detail::MixedPair<A, B>
detail::Widest<A, B> operator-(const A& a, const B& b) {
    return detail::binary(detail::Op::sub, a, b);
}
template <class A, class B>
    requires detail::MixedPair<A, B>
detail::Widest<A, B> operator*(const A& a, const B& b) {
    return detail::binary(detail::Op::mpy, a, b);
}
template <class A, class B>
    requires detail::MixedPair<A, B>
detail::Widest<A, B> operator/(const A& a, const B& b) {
    return detail::binary(detail::Op::div, a, b);
}
// a ** b.
template <class A, class B>
    requires detail::MixedPair<A, B>
detail::Widest<A, B> pow(const A& a, const B& b) {
    return detail::binary(detail::Op::pow, a, b);
}

Real operator-(const Real& a);
Integer operator-(const Integer& a);
Complex operator-(const Complex& a);
inline Real operator+(const Real& a) { return a; }
inline Integer operator+(const Integer& a) { return a; }
inline Complex operator+(const Complex& a) { return a; }

template <class A, class B>
    requires detail::MixedPair<A, B>
bool operator==(const A& a, const B& b) {
    return detail::relation(a, detail::Rel::eq, b);
}
template <class A, class B>
    requires detail::MixedPair<A, B>
bool operator!=(const A& a, const B& b) {
    return detail::relation(a, detail::Rel::ne, b);
}
template <class A, class B>
    requires detail::OrderedPair<A, B>
bool operator<(const A& a, const B& b) {
    return detail::relation(a, detail::Rel::lt, b);
}
template <class A, class B>
    requires detail::OrderedPair<A, B>
bool operator>(const A& a, const B& b) {
    return detail::relation(a, detail::Rel::gt, b);
}
template <class A, class B>
    requires detail::OrderedPair<A, B>
bool operator<=(const A& a, const B& b) {
    return detail::relation(a, detail::Rel::le, b);
}
template <class A, class B>
    requires detail::OrderedPair<A, B>
bool operator>=(const A& a, const B& b) {
    return detail::relation(a, detail::Rel::ge, b);
}

// Compound assignment: the operation by the mixed-kind rule, then the
// assignment converts to the target's kind (an Integer target truncates).
template <class T>
Real& Real::operator+=(const T& v) { return *this = Real(*this + v); }
template <class T>
Real& Real::operator-=(const T& v) { return *this = Real(*this - v); }
template <class T>
Real& Real::operator*=(const T& v) { return *this = Real(*this * v); }
template <class T>
Real& Real::operator/=(const T& v) { return *this = Real(*this / v); }
template <class T>
Integer& Integer::operator+=(const T& v) { return *this = Integer(*this + v); }
template <class T>
Integer& Integer::operator-=(const T& v) { return *this = Integer(*this - v); }
template <class T>
Integer& Integer::operator*=(const T& v) { return *this = Integer(*this * v); }
template <class T>
Integer& Integer::operator/=(const T& v) { return *this = Integer(*this / v); }
template <class T>
Complex& Complex::operator+=(const T& v) { return *this = Complex(*this + v); }
template <class T>
Complex& Complex::operator-=(const T& v) { return *this = Complex(*this - v); }
template <class T>
Complex& Complex::operator*=(const T& v) { return *this = Complex(*this * v); }
template <class T>
Complex& Complex::operator/=(const T& v) { return *this = Complex(*this / v); }

// ---- Intrinsic-style functions ----

Real abs(const Real& x);
Integer abs(const Integer& x);
Real abs(const Complex& x);
Real acos(const Real& x);
Complex acos(const Complex& x);
Real asin(const Real& x);
Complex asin(const Complex& x);
Real atan(const Real& x);
Complex atan(const Complex& x);
Real atan2(const Real& y, const Real& x);  // the angle of the point (x, y)
Real aimag(const Complex& x);
Real aint(const Real& x);        // toward zero
Complex aint(const Complex& x);  // each part
Real anint(const Real& x);       // nearest, halves away from zero
Complex anint(const Complex& x);
// Bit `pos` of |x| (false for pos < 0).
bool btest(const Integer& x, int pos);
Real ceiling(const Real& x);
Complex ceiling(const Complex& x);  // each part
Real floor(const Real& x);
Complex floor(const Complex& x);
Complex cmplx(const Real& re);
Complex cmplx(const Real& re, const Real& im);
Complex cmplx(const Integer& re);
Complex cmplx(const Integer& re, const Integer& im);
Complex conjg(const Complex& x);
Real cos(const Real& x);
Complex cos(const Complex& x);
Real cosh(const Real& x);
Complex cosh(const Complex& x);
Real sin(const Real& x);
Complex sin(const Complex& x);
Real sinh(const Real& x);
Complex sinh(const Complex& x);
Real tan(const Real& x);
Complex tan(const Complex& x);
Real tanh(const Real& x);
Complex tanh(const Complex& x);
Real exp(const Real& x);
Complex exp(const Complex& x);
Real log(const Real& x);
Complex log(const Complex& x);
Real log10(const Real& x);
Complex log10(const Complex& x);
Real sqrt(const Real& x);
Complex sqrt(const Complex& x);
Real dble(const Real& x);
Real dble(const Integer& x);
Real dble(const Complex& x);  // the real part
int digits(const Real& x);     // NDIG
int digits(const Integer& x);
int digits(const Complex& x);
Real dim(const Real& x, const Real& y);  // x - y when x > y, else 0
Integer dim(const Integer& x, const Integer& y);
Real epsilon(const Real& x);  // the spacing of 1: MBASE**(1 - NDIG)
int exponent(const Real& x);  // e with x = 0.d1d2... * MBASE**e; 0 for 0
Real fraction(const Real& x);  // x * MBASE**(-e)
Complex fraction(const Complex& x);
Real huge(const Real& x);  // the largest finite value
Integer huge(const Integer& x);  // IMBIG
Complex huge(const Complex& x);  // the largest in both parts
Integer integer(const Real& x);  // toward zero
Integer integer(const Integer& x);
Integer integer(const Complex& x);  // the real part
Integer nint(const Real& x);  // nearest, halves away from zero
Integer nint(const Integer& x);
Integer nint(const Complex& x);
int maxexponent(const Real& x);  // MEXPMX + 1
int minexponent(const Real& x);  // -MEXPMX
Real mod(const Real& x, const Real& y);  // x - int(x/y) y, the sign of x
Integer mod(const Integer& x, const Integer& y);
Real modulo(const Real& x, const Real& y);  // the sign of y
Integer modulo(const Integer& x, const Integer& y);
// The next representable value after x toward the sign of s.
Real nearest(const Real& x, const Real& s);
int precision(const Real& x);  // decimal digits: trunc((NDIG - 1) log10 MBASE)
int precision(const Integer& x);
int precision(const Complex& x);
int radix(const Real& x);  // MBASE
int radix(const Integer& x);
int radix(const Complex& x);
int range(const Real& x);  // decimal exponent range: trunc(MEXPMX log10 MBASE)
int range(const Integer& x);  // decimal digits of IMBIG
int range(const Complex& x);
Real real(const Real& x);
Real real(const Integer& x);
Real real(const Complex& x);
Real rrspacing(const Real& x);  // |x| / spacing(x)
Real scale(const Real& x, int i);  // x * MBASE**i
Complex scale(const Complex& x, int i);
Real set_exponent(const Real& x, int i);  // fraction(x) * MBASE**i
Real sign(const Real& x, const Real& y);  // |x| with the sign of y
Integer sign(const Integer& x, const Integer& y);
Real spacing(const Real& x);  // MBASE**(e - NDIG): one unit in x's last digit
Real tiny(const Real& x);  // the smallest positive value
Integer tiny(const Integer& x);  // 1
Complex tiny(const Complex& x);

// The larger or smaller of two or more values, pairwise from the left.
Real max(const Real& a, const Real& b);
Integer max(const Integer& a, const Integer& b);
Real min(const Real& a, const Real& b);
Integer min(const Integer& a, const Integer& b);
template <class T, class... More>
    requires(std::same_as<T, Real> || std::same_as<T, Integer>) && (std::same_as<More, T> && ...) &&
            (sizeof...(More) >= 1)
T max(const T& a, const T& b, const More&... more) {
    return max(max(a, b), more...);
}
template <class T, class... More>
    requires(std::same_as<T, Real> || std::same_as<T, Integer>) && (std::same_as<More, T> && ...) &&
            (sizeof...(More) >= 1)
T min(const T& a, const T& b, const More&... more) {
    return min(min(a, b), more...);
}

// Sum of a[k] * b[k] in order over the shorter length (no conjugation).
template <class T>
    requires detail::Typed<T>
T dot_product(std::span<const T> a, std::span<const T> b) {
    T sum;
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t k = 0; k < n; ++k) sum = T(sum + a[k] * b[k]);
    return sum;
}

// c (rows x cols) = a (rows x inner) * b (inner x cols), all row-major, the
// products of each entry summed in order.  False (c untouched) when a span
// is too short.
template <class T>
    requires detail::Typed<T>
bool matmul(std::span<const T> a, std::span<const T> b, std::span<T> c, std::size_t rows, std::size_t inner,
            std::size_t cols) {
    if (a.size() < rows * inner || b.size() < inner * cols || c.size() < rows * cols) return false;
    for (std::size_t i = 0; i < rows; ++i) {
        for (std::size_t j = 0; j < cols; ++j) {
            T sum;
            for (std::size_t k = 0; k < inner; ++k) sum = T(sum + a[i * inner + k] * b[k * cols + j]);
            c[i * cols + j] = sum;
        }
    }
    return true;
}

}  // namespace quillon
