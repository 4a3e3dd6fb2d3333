// The value classes: construction, conversions, text, the operations by
// working kind and the comparisons with their special forms.
#include "typed/values.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>

#include "fm/arith.h"
#include "fm/intpart.h"
#include "fm/ipwr.h"
#include "fm/machine.h"
#include "fm/textio.h"
#include "fmfunc/power.h"
#include "im/im.h"
#include "typed/detail.h"
#include "typed/typed.h"
#include "zm/arith.h"
#include "zm/func.h"

namespace quillon {

namespace {

// Gives the value for word -1 of a newly zeroed number: the current NDIG, taken through float,
// times FM.ALG2MB and rounded. It is read when the zero is made, so it follows whatever NDIG is in
// force then.
double fresh_accuracy() { return std::round(static_cast<float>(FM.NDIG) * FM.ALG2MB); }

// A value made before any set-up (a static one, say) sets the package up as
// the calculator does, rather than running the routines on an empty record.
void ready() {
    // The package counts as not set up while FM.MBASE is 0. A value constructed before any call to
    // setup() therefore sets up at 112 decimal digits first, and the zero that follows is built
    // with the set-up NDIG.
    if (FM.MBASE == 0) setup(112);
}

// A zero FMNumber without calling the package, so that values may be made
// before the package is set up (static storage).
void zero(FMNumber& x) {
    // Every word is cleared without any package routine. Word -1 is then filled in, so the result
    // is a zero carrying an accuracy word.
    for (double& w : x.w) w = 0;
    x[-1] = fresh_accuracy();
}

// An integer-valued double into an FMNumber holding every digit of it: NDIG
// raised for the conversion to the digits the value needs (at most IMDMAX,
// beyond which no Integer can hold it anyway), then restored by the caller.
void whole_double_to_fm(double t, FMNumber& x, int& ndsave) {
    // The caller's NDIG is saved before it is raised, and the caller must put it back after using
    // x. For example, with t = 1e30 frexp gives e2 = 100; if MBASE were 10**7 (log2 about 23.25),
    // needed = 4 + 2 = 6. NDIG then becomes max(NDIG, 6), kept within [2, IMDMAX].
    ndsave = FM.NDIG;
    int needed = 2;
    // Zero, infinities and NaN skip the estimate and keep needed at 2, so NDIG changes only
    // through the clamp.
    if (std::isfinite(t) && t != 0) {
        int e2 = 0;
        std::frexp(t, &e2);
        needed = static_cast<int>(e2 / std::log2(FM.MBASE)) + 2;
    }
    FM.NDIG = std::clamp(std::max(FM.NDIG, needed), 2, IMDMAX);
    FMDP2M(t, x);
}

void double_to_integer(double v, IMNumber& out) {
    // This is a single static buffer, so the function is not re-entrant.
    static FMNumber x;
    int ndsave = 0;
    // The value is truncated toward zero here, before conversion, so FMDP2M only sees a whole
    // number. IMFM2I then runs at the raised NDIG and does not round the digits away. NDIG is
    // restored only after the Integer holds the value.
    whole_double_to_fm(std::trunc(v), x, ndsave);
    IMFM2I(x, out);
    FM.NDIG = ndsave;
}

// The text of an FMNumber in the current output form, blanks trimmed; KFLAG
// is left as it was.
void append_fm_text(Text& t, FMNumber& x) {
    static char line[2400];
    // FMOUT may set KFLAG. The flag is put back so that printing a value does not hide the status
    // of the last arithmetic operation.
    const int kfsave = FM.KFLAG;
    FMOUT(x, line, sizeof line);
    FM.KFLAG = kfsave;
    // The whole fixed buffer is passed in, and trimming removes the blank padding around the
    // number.
    t.append_trimmed(std::string_view(line, sizeof line));
}

void append_fm_format(Text& t, FMNumber& x, std::string_view descriptor) {
    static char line[2400];
    // Unlike append_fm_text, KFLAG is not saved here, so any flag FMFORM sets stays visible to the
    // caller.
    FMFORM(descriptor, x, line, sizeof line);
    t.append_trimmed(std::string_view(line, sizeof line));
}

}  // namespace

void setup(int decimal_digits) {
    // The complex set-up comes second, after the real package has been set for the requested
    // digits.
    SETUP_FM(decimal_digits);
    SETUP_ZM(decimal_digits);
}

// ---- Text ----

void Text::append(std::string_view s) {
    // The buffer holds capacity + 1 characters, so the terminator always fits. For example, at
    // length 4398 a five-character append copies 2 characters, makes the length 4400 and writes
    // the '\0' at index 4400.
    const int room = capacity - length_;
    const int n = static_cast<int>(std::min<std::size_t>(s.size(), static_cast<std::size_t>(room)));
    std::memcpy(buffer_ + length_, s.data(), static_cast<std::size_t>(n));
    length_ += n;
    buffer_[length_] = '\0';
}

void Text::append_trimmed(std::string_view s) {
    // Only the space character is stripped, not tabs. An all-blank input leaves a equal to b and
    // appends nothing.
    std::size_t a = 0, b = s.size();
    while (a < b && s[a] == ' ') ++a;
    while (b > a && s[b - 1] == ' ') --b;
    append(s.substr(a, b - a));
}

// Each value streams through its text(), so output follows the package's current output form
// rather than the stream's precision setting.
std::ostream& operator<<(std::ostream& os, const Text& t) { return os << t.view(); }
std::ostream& operator<<(std::ostream& os, const Real& x) { return os << x.text(); }
std::ostream& operator<<(std::ostream& os, const Integer& x) { return os << x.text(); }
std::ostream& operator<<(std::ostream& os, const Complex& x) { return os << x.text(); }

// ---- Real ----

Real::Real() {
    // ready() must come before zero(), so that fresh_accuracy reads the set-up NDIG.
    ready();
    zero(value_);
}
Real::Real(int v) {
    ready();
    FMI2M(v, value_);
}
Real::Real(float v) {
    ready();
    FMSP2M(v, value_);
}
Real::Real(double v) {
    ready();
    FMDP2M(v, value_);
}
// This needs no ready() call, because the operand's own construction has already been through one.
// The same holds for the other conversions from Real, Integer and Complex.
Real::Real(const Integer& v) { IMI2FM(v.number(), value_); }
Real::Real(const Complex& v) { ZMREAL(v.number(), value_); }
Real::Real(std::complex<float> v) {
    ready();
    // Only the real part is used; the imaginary part is dropped.
    FMSP2M(v.real(), value_);
}
Real::Real(std::complex<double> v) {
    ready();
    FMDP2M(v.real(), value_);
}
Real::Real(std::string_view text) {
    ready();
    FMST2M(text, value_);
}

Real Real::of(const FMNumber& n) {
    // The default constructor sets up and zeroes the value, then the whole array is replaced by
    // the copy.
    Real r;
    r.value_ = n;
    return r;
}

// Each assignment builds a temporary through the matching constructor and copies it in, so
// assigning and constructing convert in the same way.
Real& Real::operator=(int v) { return *this = Real(v); }
Real& Real::operator=(float v) { return *this = Real(v); }
Real& Real::operator=(double v) { return *this = Real(v); }
Real& Real::operator=(const Integer& v) { return *this = Real(v); }
Real& Real::operator=(const Complex& v) { return *this = Real(v); }
Real& Real::operator=(std::complex<float> v) { return *this = Real(v); }
Real& Real::operator=(std::complex<double> v) { return *this = Real(v); }

Real::operator int() const {
    int v = 0;
    FMM2I(value_, v);
    return v;
}
Real::operator float() const {
    float v = 0;
    FMM2SP(value_, v);
    return v;
}
Real::operator double() const {
    double v = 0;
    FMM2DP(value_, v);
    return v;
}
// This goes through the float conversion, and the imaginary part is exactly zero.
Real::operator std::complex<float>() const { return {static_cast<float>(*this), 0.0f}; }
Real::operator std::complex<double>() const { return {static_cast<double>(*this), 0.0}; }

Text Real::text() const {
    Text t;
    append_fm_text(t, value_);
    return t;
}

Text Real::format(std::string_view descriptor) const {
    Text t;
    append_fm_format(t, value_, descriptor);
    return t;
}

// Both tests read only word 0. UNKNOWN is matched exactly, while the special forms are the values
// whose word 0 has a magnitude of at least FM.MEXOVF.
bool Real::is_unknown() const { return value_[0] == FM.MEXUNK; }
bool Real::is_special() const { return std::fabs(value_[0]) >= FM.MEXOVF; }

// ---- Integer ----

Integer::Integer() {
    // This is the same zeroing as zero(), written out here because value_ is an IMNumber rather
    // than an FMNumber.
    ready();
    for (double& w : value_.w) w = 0;
    value_[-1] = fresh_accuracy();
}
Integer::Integer(int v) {
    ready();
    IMI2M(v, value_);
}
Integer::Integer(const Real& v) { IMFM2I(v.number(), value_); }
Integer::Integer(float v) {
    ready();
    // The float is widened to double and then truncated toward zero inside double_to_integer.
    double_to_integer(v, value_);
}
Integer::Integer(double v) {
    ready();
    double_to_integer(v, value_);
}
Integer::Integer(const Complex& v) { INT_Z(value_, v.number()); }
Integer::Integer(std::complex<float> v) {
    ready();
    double_to_integer(v.real(), value_);
}
Integer::Integer(std::complex<double> v) {
    ready();
    double_to_integer(v.real(), value_);
}
Integer::Integer(std::string_view text) {
    ready();
    IMST2M(text, value_);
}

Integer Integer::of(const IMNumber& n) {
    Integer r;
    r.value_ = n;
    return r;
}

Integer& Integer::operator=(int v) { return *this = Integer(v); }
Integer& Integer::operator=(const Real& v) { return *this = Integer(v); }
Integer& Integer::operator=(float v) { return *this = Integer(v); }
Integer& Integer::operator=(double v) { return *this = Integer(v); }
Integer& Integer::operator=(const Complex& v) { return *this = Integer(v); }
Integer& Integer::operator=(std::complex<float> v) { return *this = Integer(v); }
Integer& Integer::operator=(std::complex<double> v) { return *this = Integer(v); }

Integer::operator int() const {
    int v = 0;
    IMM2I(value_, v);
    return v;
}
// The Integer is first converted to a Real at the current NDIG, so a long Integer is rounded to
// NDIG digits before it becomes a float or double.
Integer::operator float() const { return static_cast<float>(Real(*this)); }
Integer::operator double() const { return static_cast<double>(Real(*this)); }
Integer::operator std::complex<float>() const { return {static_cast<float>(*this), 0.0f}; }
Integer::operator std::complex<double>() const { return {static_cast<double>(*this), 0.0}; }

Text Integer::text() const {
    static char line[2200];
    // As with Real text, KFLAG is restored after IMOUT.
    const int kfsave = FM.KFLAG;
    IMOUT(value_, line, sizeof line);
    FM.KFLAG = kfsave;
    Text t;
    t.append_trimmed(std::string_view(line, sizeof line));
    return t;
}

Text Integer::format(std::string_view descriptor) const {
    static char line[2400];
    IMFORM(descriptor, value_, line, sizeof line);
    Text t;
    t.append_trimmed(std::string_view(line, sizeof line));
    return t;
}

// Only word 0 is tested, against FM.MEXUNK.
bool Integer::is_unknown() const { return value_[0] == FM.MEXUNK; }

// ---- Complex ----

Complex::Complex() {
    ready();
    zero(value_.re);
    zero(value_.im);
}
Complex::Complex(int v) {
    ready();
    FMI2M(v, value_.re);
    // The imaginary part is made an exact zero through FMI2M(0).
    FMI2M(0, value_.im);
}
Complex::Complex(float v) {
    ready();
    FMSP2M(v, value_.re);
    FMI2M(0, value_.im);
}
Complex::Complex(double v) {
    ready();
    FMDP2M(v, value_.re);
    FMI2M(0, value_.im);
}
Complex::Complex(std::complex<float> v) {
    ready();
    ZMZ2M(v, value_);
}
Complex::Complex(std::complex<double> v) {
    ready();
    // These static temporaries are shared by every call, and the text constructor below has its
    // own separate pair.
    static FMNumber re, im;
    FMDP2M(v.real(), re);
    FMDP2M(v.imag(), im);
    ZMCMPX(re, im, value_);
}
// The imaginary part becomes zero (ZMCMPX(source, 0)).
Complex::Complex(const Real& v) { ASSIGN_ZF(value_, v.number()); }
Complex::Complex(const Integer& v) { ASSIGN_ZM(value_, v.number()); }
Complex::Complex(const Real& re, const Real& im) { ZMCMPX(re.number(), im.number(), value_); }

// The text is split at its comma; the parentheses around the pair, if any,
// are dropped.
Complex::Complex(std::string_view text) {
    ready();
    std::size_t a = 0, b = text.size();
    while (a < b && text[a] == ' ') ++a;
    while (b > a && text[b - 1] == ' ') --b;
    // One outer pair of parentheses is removed, and only when both are present. For example, "
    // (1.5, -2) " is trimmed to "(1.5, -2)", giving inner "1.5, -2", real text "1.5" and imaginary
    // text " -2". A lone "(" is left in place.
    if (b - a >= 2 && text[a] == '(' && text[b - 1] == ')') {
        ++a;
        --b;
    }
    const std::string_view inner = text.substr(a, b - a);
    // Only the first comma splits the text. With no comma the whole text is the real part and the
    // imaginary part is 0.
    const std::size_t comma = inner.find(',');
    static FMNumber re, im;
    if (comma == std::string_view::npos) {
        FMST2M(inner, re);
        FMI2M(0, im);
    } else {
        FMST2M(inner.substr(0, comma), re);
        // The flag left by the real part is saved. It is restored only when the imaginary parse
        // leaves KFLAG at 0, so a failed real part (such as -7) is not cleared by a good imaginary
        // part.
        const int kflag = FM.KFLAG;
        FMST2M(inner.substr(comma + 1), im);
        if (FM.KFLAG == 0) FM.KFLAG = kflag;
    }
    // The parse status is saved and put back around ZMCMPX, so the flag the caller sees is the one
    // from reading the text.
    const int kflag = FM.KFLAG;
    ZMCMPX(re, im, value_);
    FM.KFLAG = kflag;
}

Complex Complex::of(const ZMNumber& n) {
    Complex r;
    r.value_ = n;
    return r;
}

Complex& Complex::operator=(int v) { return *this = Complex(v); }
Complex& Complex::operator=(float v) { return *this = Complex(v); }
Complex& Complex::operator=(double v) { return *this = Complex(v); }
Complex& Complex::operator=(std::complex<float> v) { return *this = Complex(v); }
Complex& Complex::operator=(std::complex<double> v) { return *this = Complex(v); }
Complex& Complex::operator=(const Real& v) { return *this = Complex(v); }
Complex& Complex::operator=(const Integer& v) { return *this = Complex(v); }

// ZMM2I converts the real part, as the header states.
Complex::operator int() const {
    int v = 0;
    ZMM2I(value_, v);
    return v;
}
Complex::operator float() const { return static_cast<float>(real()); }
Complex::operator double() const { return static_cast<double>(real()); }
Complex::operator std::complex<float>() const {
    std::complex<float> v;
    ZMM2Z(value_, v);
    return v;
}
// Each part goes through a Real temporary and then through Real's double conversion.
Complex::operator std::complex<double>() const { return {static_cast<double>(real()), static_cast<double>(imag())}; }

Real Complex::real() const {
    Real r;
    // r.number() hands back a writable reference, so REAL_Z fills r's array in place.
    REAL_Z(r.number(), value_);
    return r;
}

Real Complex::imag() const {
    Real r;
    IMAG_Z(r.number(), value_);
    return r;
}

Text Complex::text() const {
    Text t;
    // Each part is trimmed separately. The result is cut quietly once it reaches Text::capacity.
    t.append("(");
    append_fm_text(t, value_.re);
    t.append(", ");
    append_fm_text(t, value_.im);
    t.append(")");
    return t;
}

Text Complex::format(std::string_view descriptor) const {
    Text t;
    t.append("(");
    append_fm_format(t, value_.re, descriptor);
    t.append(", ");
    append_fm_format(t, value_.im, descriptor);
    t.append(")");
    return t;
}

// Both parts must be UNKNOWN, so a value with one UNKNOWN part is not reported as UNKNOWN.
bool Complex::is_unknown() const { return value_.re[0] == FM.MEXUNK && value_.im[0] == FM.MEXUNK; }

// ---- Unary minus: each part's sign flipped unless it is UNKNOWN ----

Real operator-(const Real& a) {
    Real r;
    typed_detail::negate_copy(a.number(), r.number());
    return r;
}

Integer operator-(const Integer& a) {
    Integer r;
    IMCOPY(a.number(), r.number());
    IMNumber& x = r.number();
    // Word 1 is negated only when word 0 is not FM.MEXUNK and word 1 is nonzero. An UNKNOWN value
    // is therefore returned unchanged, and a zero word 1 is left as stored.
    if (x[0] != FM.MEXUNK && x[1] != 0) x[1] = -x[1];
    return r;
}

Complex operator-(const Complex& a) {
    Complex r;
    typed_detail::negate_copy(a.number().re, r.number().re);
    typed_detail::negate_copy(a.number().im, r.number().im);
    return r;
}

// ---- Operand conversions and the operations by working kind ----

namespace detail {

// These conversions build a new temporary. The header's const-reference overloads handle operands
// already of the working kind without copying.
Real as_real(int x) { return Real(x); }
Real as_real(float x) { return Real(x); }
Real as_real(double x) { return Real(x); }
Real as_real(const Integer& x) { return Real(x); }
Integer as_integer(int x) { return Integer(x); }
Complex as_complex(int x) { return Complex(x); }
Complex as_complex(float x) { return Complex(x); }
Complex as_complex(double x) { return Complex(x); }
Complex as_complex(std::complex<float> x) { return Complex(x); }
Complex as_complex(std::complex<double> x) { return Complex(x); }
Complex as_complex(const Real& x) { return Complex(x); }
Complex as_complex(const Integer& x) { return Complex(x); }

Real apply(Op op, const Real& a, const Real& b) {
    Real r;
    // number() gives writable references even through const operands, which the package routines
    // need. The result is written into r's fresh zero.
    FMNumber &x = a.number(), &y = b.number(), &z = r.number();
    switch (op) {
        case Op::add: FMADD(x, y, z); break;
        case Op::sub: FMSUB(x, y, z); break;
        case Op::mpy: FMMPY(x, y, z); break;
        case Op::div: FMDIV(x, y, z); break;
        case Op::pow: FMPWR(x, y, z); break;
    }
    return r;
}

Integer apply(Op op, const Integer& a, const Integer& b) {
    Integer r;
    IMNumber &x = a.number(), &y = b.number(), &z = r.number();
    switch (op) {
        case Op::add: IMADD(x, y, z); break;
        case Op::sub: IMSUB(x, y, z); break;
        case Op::mpy: IMMPY(x, y, z); break;
        // IMDIV gives the integer quotient, truncated toward zero.
        case Op::div: IMDIV(x, y, z); break;
        case Op::pow: IMPWR(x, y, z); break;
    }
    return r;
}

Complex apply(Op op, const Complex& a, const Complex& b) {
    Complex r;
    ZMNumber &x = a.number(), &y = b.number(), &z = r.number();
    switch (op) {
        case Op::add: ZMADD(x, y, z); break;
        case Op::sub: ZMSUB(x, y, z); break;
        case Op::mpy: ZMMPY(x, y, z); break;
        case Op::div: ZMDIV(x, y, z); break;
        case Op::pow: ZMPWR(x, y, z); break;
    }
    return r;
}

// Multiplying, dividing and raising to a power by a machine integer use the package's
// integer-argument routines. Add and sub convert b instead: x * 3 calls FMMPYI, while x + 3 builds
// Real(3) and calls FMADD.
Real apply(Op op, const Real& a, int b) {
    Real r;
    switch (op) {
        case Op::mpy: FMMPYI(a.number(), b, r.number()); return r;
        case Op::div: FMDIVI(a.number(), b, r.number()); return r;
        case Op::pow: FMIPWR(a.number(), b, r.number()); return r;
        default: return apply(op, a, Real(b));
    }
}

// The Integer form has no pow case, so n ** 3 builds Integer(3) and goes through IMPWR.
Integer apply(Op op, const Integer& a, int b) {
    Integer r;
    switch (op) {
        case Op::mpy: IMMPYI(a.number(), b, r.number()); return r;
        case Op::div: IMDIVI(a.number(), b, r.number()); return r;
        default: return apply(op, a, Integer(b));
    }
}

Complex apply(Op op, const Complex& a, int b) {
    Complex r;
    switch (op) {
        case Op::mpy: ZMMPYI(a.number(), b, r.number()); return r;
        case Op::div: ZMDIVI(a.number(), b, r.number()); return r;
        case Op::pow: ZMIPWR(a.number(), b, r.number()); return r;
        default: return apply(op, a, Complex(b));
    }
}

// ---- Comparisons ----

namespace {

// These are the relation words FMCOMP and IMCOMP take. Rel::ge arrives through the default branch.
const char* relation_text(Rel r) {
    switch (r) {
        case Rel::eq: return "EQ";
        case Rel::ne: return "NE";
        case Rel::lt: return "LT";
        case Rel::gt: return "GT";
        case Rel::le: return "LE";
        default: return "GE";
    }
}

// The digits an Integer needs at NDIG, 0 for a special value.
int integer_digits(const IMNumber& x) {
    const double n = x[0];
    // For example, a word 0 of 5 gives 5. A negative word 0, or one above IMDMAX, gives 0, so the
    // caller's max keeps NDIG.
    return n >= 0 && n <= IMDMAX ? static_cast<int>(n) : 0;
}

}  // namespace

bool compare(const Real& a, Rel r, const Real& b) { return FMCOMP(a.number(), relation_text(r), b.number()); }

bool compare(const Integer& a, Rel r, const Integer& b) {
    return IMCOMP(a.number(), relation_text(r), b.number());
}

bool compare(const Real& a, Rel r, int b) {
    // The int is converted exactly into the shared temporary T1, which is overwritten by the next
    // comparison that uses it.
    FMI2M(b, typed_detail::T1);
    return FMCOMP(a.number(), relation_text(r), typed_detail::T1);
}

bool compare(const Real& a, Rel r, float b) {
    FMSP2M(b, typed_detail::T1);
    return FMCOMP(a.number(), relation_text(r), typed_detail::T1);
}

bool compare(const Real& a, Rel r, double b) {
    FMDP2M(b, typed_detail::T1);
    return FMCOMP(a.number(), relation_text(r), typed_detail::T1);
}

bool compare(const Integer& a, Rel r, int b) {
    IMI2M(b, typed_detail::M1);
    return IMCOMP(a.number(), relation_text(r), typed_detail::M1);
}

namespace {

// A machine real against an Integer: both sides as FMNumbers with NDIG
// raised to the Integer's digit count plus NGRDB for the comparison.
template <class Convert>
bool integer_against_machine_real(const Integer& a, Rel r, Convert convert) {
    const int ndsave = FM.NDIG;
    // For example, with NDIG 20, an Integer of 30 digits and NGRDB 2, the comparison runs at 32
    // digits, capped at NDG2MX. NDIG is restored before the result is returned.
    FM.NDIG = std::clamp(std::max(FM.NDIG, integer_digits(a.number()) + FM.NGRDB), 2, NDG2MX);
    IMI2FM(a.number(), typed_detail::T1);
    // convert fills T2 with the machine real at the raised precision.
    convert(typed_detail::T2);
    const bool result = FMCOMP(typed_detail::T1, relation_text(r), typed_detail::T2);
    FM.NDIG = ndsave;
    return result;
}

// A Real against an Integer, exactly: the Real zero-extended and the
// Integer converted at a precision that holds both.
bool real_against_integer(FMNumber& a, Rel r, IMNumber& b) {
    const int ndsave = FM.NDIG;
    const int wide = std::clamp(std::max(FM.NDIG, integer_digits(b)), 2, NDG2MX);
    // FMEQU copies a from the caller's NDIG to wide digits. For example, with NDIG 20 and a
    // 35-digit Integer, both sides are compared at 35 digits and the Integer is not rounded.
    // Unlike the machine-real case, NGRDB is not added.
    FMEQU(a, typed_detail::T1, std::clamp(ndsave, 1, NDG2MX), wide);
    FM.NDIG = wide;
    IMI2FM(b, typed_detail::T2);
    const bool result = FMCOMP(typed_detail::T1, relation_text(r), typed_detail::T2);
    FM.NDIG = ndsave;
    return result;
}

bool is_zero_part(FMNumber& x, Rel r) {
    // This uses only T2, so calling it right after real_against_integer reuses T2 only once that
    // comparison is finished.
    FMI2M(0, typed_detail::T2);
    return FMCOMP(x, relation_text(r), typed_detail::T2);
}

}  // namespace

bool compare(const Integer& a, Rel r, float b) {
    // The float enters T2 only inside the lambda, after NDIG has been raised.
    return integer_against_machine_real(a, r, [b](FMNumber& x) { FMSP2M(b, x); });
}

bool compare(const Integer& a, Rel r, double b) {
    return integer_against_machine_real(a, r, [b](FMNumber& x) { FMDP2M(b, x); });
}

bool compare(const Real& a, Rel r, const Integer& b) { return real_against_integer(a.number(), r, b.number()); }

// .EQ. needs both parts equal, .NE. either part different.
bool compare(const Complex& a, Rel r, const Complex& b) {
    ZMNumber &x = a.number(), &y = b.number();
    // Any relation other than eq is handled as ne. && stops at the first unequal part, and ||
    // stops at the first differing part.
    if (r == Rel::eq) return FMCOMP(x.re, "EQ", y.re) && FMCOMP(x.im, "EQ", y.im);
    return FMCOMP(x.re, "NE", y.re) || FMCOMP(x.im, "NE", y.im);
}

bool compare(const Complex& a, Rel r, const Real& b) {
    ZMNumber& x = a.number();
    // The imaginary part is tested against zero. For example, (2, 0) == Real(2) is true, and (2,
    // 1e-50) != Real(2) is true through the imaginary part.
    if (r == Rel::eq) return FMCOMP(x.re, "EQ", b.number()) && is_zero_part(x.im, Rel::eq);
    return FMCOMP(x.re, "NE", b.number()) || is_zero_part(x.im, Rel::ne);
}

bool compare(const Complex& a, Rel r, const Integer& b) {
    ZMNumber& x = a.number();
    // The real part is compared exactly against the Integer before the imaginary part is tested
    // for zero.
    if (r == Rel::eq) return real_against_integer(x.re, Rel::eq, b.number()) && is_zero_part(x.im, Rel::eq);
    return real_against_integer(x.re, Rel::ne, b.number()) || is_zero_part(x.im, Rel::ne);
}

}  // namespace detail

}  // namespace quillon
