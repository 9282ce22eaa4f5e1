/*
 * Text and number helpers in the manner of a BASIC runtime: number reading and writing, pattern
 * formatting, case folding, trimming, 1-based substring search and UTF-8 intake. Numbers are read
 * and written through std::from_chars and std::to_chars, so no locale setting can change the
 * decimal point. Numbers for formatting travel as plain decimal text: plaindecimal writes a
 * double, todec splits it, rounddec rounds the digits as text and formatdecimal lays them out, so
 * rounding acts on the written digits rather than on binary fractions.
 */
#include "platform/text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace vt {
namespace {

// The blanks trim and the number readers skip.
bool blankortab(char c) { return c == ' ' || c == '\t'; }

// The signed exponent digits of a number's text from position i ("+20", "-05").
int exponentof(const std::string& s, size_t i) {
    // The sign is noted before it is skipped. Digits stop adding once the value reaches 100000
    // ("+1234567" reads as 123456), so a very long exponent cannot overflow the int.
    bool neg = i < s.size() && s[i] == '-';
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    int v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        if (v < 100000) v = v * 10 + (s[i] - '0');
    return neg ? -v : v;
}

// A decimal number already checked to be sign, digits, point, digits and an optional exponent,
// read without the C library's locale. Too large is an infinity and too small a zero, as the C
// library's reader gives them.
double readdecimal(const std::string& t) {
    size_t i = 0;
    // from_chars takes no leading '+', so either sign is stripped here and a minus is put back at
    // the end.
    bool neg = !t.empty() && t[0] == '-';
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) i = 1;
    double v = 0;
    auto r = std::from_chars(t.data() + i, t.data() + t.size(), v, std::chars_format::general);
    // On out of range, from_chars leaves v as it was, so the direction is worked out from the text
    // instead.
    if (r.ec == std::errc::result_out_of_range) {
        // The decimal exponent of the first significant digit says which way it went.
        long intdigits = 0, zeros = 0;
        bool seen = false, point = false;
        size_t j = i;
        for (; j < t.size() && t[j] != 'e' && t[j] != 'E'; ++j) {
            if (t[j] == '.') {
                point = true;
            } else if (!seen && t[j] == '0') {
                if (point) ++zeros;
            } else {
                seen = true;
                if (!point) ++intdigits;
            }
        }
        // mag is the power of ten of the first nonzero digit: "123.4e400" has intdigits 3, so mag
        // is 2 + 400, an infinity; "0.00012e-400" has 3 zeros after the point, so mag is -4 - 400,
        // a zero. Leading zeros before the point count toward neither.
        long mag = intdigits > 0 ? intdigits - 1 : -(zeros + 1);
        if (j < t.size()) mag += exponentof(t, j + 1);
        v = mag > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return neg ? -v : v;
}

// Shortest decimal text of a double with at most 15 significant digits, no exponent. Written
// without the C library's locale, so the point is a point under every language setting.
std::string plaindecimal(double x) {
    // Both zeros, positive and negative, give "0".
    if (x == 0) return "0";
    char buf[64];
    // Precision 15 in general form writes as printf's %g does: trailing zeros dropped, and the
    // exponent form once the exponent is below -4 or at least 15, which the code below expands.
    auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 15);
    std::string s(buf, r.ptr);
    auto e = s.find('e');
    if (e == std::string::npos) return s;
    // Expand the exponent form.
    bool neg = s[0] == '-';
    std::string mant = s.substr(neg ? 1 : 0, e - (neg ? 1 : 0));
    int exp = exponentof(s, e + 1);
    std::string digits;
    int point = 0;
    for (char c : mant) {
        if (c == '.') continue;
        digits += c;
    }
    auto dot = mant.find('.');
    // point is where the decimal point falls within digits. "1.5e-07": digits "15", point 1 - 7 =
    // -6, giving "0." then six zeros then "15". "1e+20": point 21 past one digit, giving "1" and
    // 20 zeros.
    point = static_cast<int>(dot == std::string::npos ? mant.size() : dot) + exp;
    std::string out;
    if (point <= 0) {
        out = "0." + std::string(-point, '0') + digits;
    } else if (point >= static_cast<int>(digits.size())) {
        out = digits + std::string(point - digits.size(), '0');
    } else {
        out = digits.substr(0, point) + "." + digits.substr(point);
    }
    return neg ? "-" + out : out;
}

// A decimal number as sign, integer digits and fraction digits.
struct Dec {
    bool neg = false;
    // whole defaults to "0", so a number with no digits before its point still has an integer
    // part.
    std::string whole = "0", frac;
};

// Splits plain decimal text at the point: "-.5" gives neg, whole "0", frac "5". It expects the
// point form plaindecimal writes; no exponent is read.
Dec todec(const std::string& plain) {
    Dec d;
    std::string s = plain;
    if (!s.empty() && s[0] == '-') {
        d.neg = true;
        s = s.substr(1);
    }
    auto dot = s.find('.');
    d.whole = s.substr(0, dot);
    if (d.whole.empty()) d.whole = "0";
    if (dot != std::string::npos) d.frac = s.substr(dot + 1);
    return d;
}

// Rounds to n decimals, half away from zero.
Dec rounddec(Dec d, size_t n) {
    // Fewer fraction digits than wanted are only padded with zeros; nothing rounds.
    if (d.frac.size() <= n) {
        d.frac.resize(n, '0');
        return d;
    }
    // Only the first dropped digit decides. The integer and kept fraction digits are joined so a
    // carry can run from the fraction into the integer part.
    bool up = d.frac[n] >= '5';
    std::string digits = d.whole + d.frac.substr(0, n);
    if (up) {
        int i = static_cast<int>(digits.size()) - 1;
        while (i >= 0) {
            if (digits[i] == '9') {
                digits[i] = '0';
                --i;
            } else {
                ++digits[i];
                break;
            }
        }
        // A carry out of every digit prepends a 1: "9.99" at one decimal gives digits "99",
        // carried to "00", then "100", so whole "10" and frac "0".
        if (i < 0) digits = "1" + digits;
    }
    d.whole = digits.substr(0, digits.size() - n);
    d.frac = digits.substr(digits.size() - n);
    size_t nz = d.whole.find_first_not_of('0');
    d.whole = nz == std::string::npos ? "0" : d.whole.substr(nz);
    // A negative that rounds to all zeros ("-0.004" at two decimals) loses its sign, so no "-0.00"
    // is written.
    if (d.whole == "0" && d.frac.find_first_not_of('0') == std::string::npos) d.neg = false;
    return d;
}

// Inserts a comma wherever a multiple of three digits remains to the right: "1234567" gives
// "1,234,567"; three digits or fewer are unchanged.
std::string groupthousands(const std::string& whole) {
    std::string out;
    int n = static_cast<int>(whole.size());
    for (int i = 0; i < n; ++i) {
        out += whole[i];
        int left = n - 1 - i;
        if (left > 0 && left % 3 == 0) out += ',';
    }
    return out;
}

}  // namespace

std::string formatdecimal(const std::string& plain, const std::string& pattern) {
    std::string pat = pattern;
    if (equalsnocase(pat, "Currency")) pat = "$#,##0.00";
    // Literal prefix before the first digit placeholder.
    size_t first = pat.find_first_of("#0");
    std::string prefix = first == std::string::npos ? pat : pat.substr(0, first);
    std::string body = first == std::string::npos ? "" : pat.substr(first);
    auto dot = body.find('.');
    std::string intpat = body.substr(0, dot);
    std::string fracpat = dot == std::string::npos ? "" : body.substr(dot + 1);
    // Only the count of 0 and # after the point matters, each giving one decimal. Other characters
    // after the first placeholder are not written; a comma before the point only turns on
    // grouping.
    size_t decimals = 0;
    for (char c : fracpat)
        if (c == '0' || c == '#') ++decimals;
    size_t mindigits = 0;
    for (char c : intpat)
        if (c == '0') ++mindigits;
    bool thousands = intpat.find(',') != std::string::npos;
    // Example: "1234.567" under "$#,##0.00" has prefix "$", two decimals, one required integer
    // digit and grouping, giving "$1,234.57"; a negative gets its minus before the prefix,
    // "-$1,234.57".
    Dec d = rounddec(todec(plain), decimals);
    std::string whole = d.whole;
    // With no 0 in the integer pattern, a zero integer part is dropped: 0.5 under "#.00" gives
    // ".50", under "#0.00" it gives "0.50".
    if (whole == "0" && mindigits == 0) whole = "";
    while (whole.size() < mindigits) whole = "0" + whole;
    if (thousands) whole = groupthousands(whole);
    std::string out = prefix + whole;
    if (decimals) out += "." + d.frac;
    if (d.neg) out = "-" + out;
    return out;
}

std::string numtext(double x) {
    std::string s = plaindecimal(x);
    return s;
}

std::string Str(double x) {
    std::string s = plaindecimal(x);
    // Zero counts as non-negative and gets the blank too: " 0".
    return x < 0 ? s : " " + s;
}
std::string Str(long long x) { return x < 0 ? std::to_string(x) : " " + std::to_string(x); }

// Reads the longest number at the start, after blanks and tabs, and stops at the first other
// character: "12abc" gives 12, while "abc" and "." give 0.
double Val(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    size_t start = i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    bool digits = false;
    while (i < s.size() && isdigit(static_cast<unsigned char>(s[i]))) {
        ++i;
        digits = true;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isdigit(static_cast<unsigned char>(s[i]))) {
            ++i;
            digits = true;
        }
    }
    if (!digits) return 0;
    // An exponent is taken only when a digit follows the e and its sign; otherwise the e ends the
    // number, so "1e" and "1e+" read as 1.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '-' || s[j] == '+')) ++j;
        if (j < s.size() && isdigit(static_cast<unsigned char>(s[j]))) {
            while (j < s.size() && isdigit(static_cast<unsigned char>(s[j]))) ++j;
            i = j;
        }
    }
    return readdecimal(s.substr(start, i - start));
}

// Unlike Val, the trimmed text must be a number to its end, and no exponent is accepted: "1e5" and
// "+" fail, " -2.5 " gives -2.5. out is set only on success.
bool parsenumber(const std::string& s, double& out) {
    std::string t = trim(s);
    if (t.empty()) return false;
    size_t i = 0;
    if (t[i] == '-' || t[i] == '+') ++i;
    bool digits = false;
    while (i < t.size() && isdigit(static_cast<unsigned char>(t[i]))) {
        ++i;
        digits = true;
    }
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && isdigit(static_cast<unsigned char>(t[i]))) {
            ++i;
            digits = true;
        }
    }
    if (!digits || i != t.size()) return false;
    out = readdecimal(t);
    return true;
}

bool parseint(std::string_view s, long long& out) {
    // Read in place (the data files' readers call this for every field).
    size_t b = 0, e = s.size();
    while (b < e && blankortab(s[b])) ++b;
    while (e > b && blankortab(s[e - 1])) --e;
    // At most 18 characters, sign included, are read; a longer field fails even when its value
    // would fit, such as one padded with leading zeros.
    if (b == e || e - b > 18) return false;
    size_t i = b;
    bool negative = s[i] == '-';
    if (s[i] == '-' || s[i] == '+') ++i;
    // A lone sign is no number.
    if (i == e) return false;
    long long v = 0;  // at most 18 digits: no overflow
    for (size_t j = i; j < e; ++j) {
        if (s[j] < '0' || s[j] > '9') return false;
        v = v * 10 + (s[j] - '0');
    }
    out = negative ? -v : v;
    return true;
}

std::string Format(double x, const std::string& pattern) {
    // Patterns beginning with @ or ! place the number's text in columns instead of formatting its
    // digits.
    if (!pattern.empty() && (pattern[0] == '@' || pattern[0] == '!'))
        return Format(numtext(x), pattern);
    return formatdecimal(plaindecimal(x), pattern);
}

// With no @ in the pattern, a text that parses as a number is formatted as one and any other text
// comes back unchanged. Otherwise each @ is one column: shorter text is padded with blanks, on the
// right when the pattern starts with !, and text as long or longer is returned whole, never cut.
std::string Format(const std::string& text, const std::string& pattern) {
    bool leftalign = !pattern.empty() && pattern[0] == '!';
    size_t places = 0;
    for (char c : pattern)
        if (c == '@') ++places;
    if (places == 0) {
        double v;
        if (parsenumber(text, v)) return Format(v, pattern);
        return text;
    }
    if (text.size() >= places) return text;
    std::string pad(places - text.size(), ' ');
    return leftalign ? text + pad : pad + text;
}

std::string ucase(const std::string& s) {
    std::string o = s;
    for (auto& c : o)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return o;
}

std::string lcase(const std::string& s) {
    std::string o = s;
    for (auto& c : o)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return o;
}

std::string ltrim(const std::string& s) {
    // Only spaces and tabs are trimmed; newlines and other control characters stay.
    size_t i = s.find_first_not_of(" \t");
    return i == std::string::npos ? "" : s.substr(i);
}
std::string rtrim(const std::string& s) {
    size_t i = s.find_last_not_of(" \t");
    return i == std::string::npos ? "" : s.substr(0, i + 1);
}
std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && blankortab(s[b])) ++b;
    while (e > b && blankortab(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::string Left(const std::string& s, long n) {
    if (n <= 0) return "";
    return s.substr(0, std::min<size_t>(n, s.size()));
}
std::string Right(const std::string& s, long n) {
    if (n <= 0) return "";
    if (static_cast<size_t>(n) >= s.size()) return s;
    return s.substr(s.size() - n);
}
std::string Mid(const std::string& s, long start, long n) {
    // A start below 1 counts as 1, a start past the end gives empty text, and substr clips n at
    // the end, so Mid("abc", 2, 10) is "bc".
    if (start < 1) start = 1;
    if (static_cast<size_t>(start) > s.size()) return "";
    if (n < 0) return s.substr(start - 1);
    return s.substr(start - 1, n);
}
std::string Space(long n) { return n > 0 ? std::string(n, ' ') : ""; }

long InStr(const std::string& s, const std::string& needle, long start) {
    if (start < 1) start = 1;
    // A start one past the end is still searched, so an empty needle is found there: InStr("abc",
    // "", 4) is 4. An empty needle always returns start while start is in range.
    if (static_cast<size_t>(start) > s.size() + 1) return 0;
    auto p = s.find(needle, start - 1);
    return p == std::string::npos ? 0 : static_cast<long>(p) + 1;
}

// Letters compare as upper case, so characters lying between 'Z' and 'a', such as '_', sort after
// every letter; when one text is a prefix of the other, the shorter sorts first.
int comparenocase(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x -= 32;
        if (y >= 'a' && y <= 'z') y -= 32;
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}
bool equalsnocase(const std::string& a, const std::string& b) { return comparenocase(a, b) == 0; }
bool iszzz(const std::string& s) { return equalsnocase(s, "zzz"); }

namespace {

// The character the UTF-8 sequence at s[i] encodes, with i moved past it; -1 when the bytes there
// are not one (a stray continuation byte, a sequence cut short, an overlong form, a surrogate, a
// value past U+10FFFF).
long nextutf8(std::string_view s, size_t& i) {
    // i must be below s.size(); decodeoutside's loop keeps it so. Lead bytes 0xC0, 0xC1 and 0xF5
    // upward are refused at once, as they can only begin an overlong form or a value past
    // U+10FFFF.
    const auto lead = static_cast<unsigned char>(s[i]);
    size_t more = 0;
    long c = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        c = lead & 0x07;
    } else {
        return -1;
    }
    // Fewer than more + 1 bytes left from i means the sequence is cut short.
    if (s.size() - i <= more) return -1;
    for (size_t k = 1; k <= more; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return -1;
        c = (c << 6) | (b & 0x3F);
    }
    // The least value each sequence length may carry; anything below it had a shorter form and is
    // overlong, such as a three-byte form of a value below 0x800.
    constexpr long least[] = {0, 0x80, 0x800, 0x10000};
    if (c < least[more] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return -1;
    i += more + 1;
    return c;
}

}  // namespace

// All or nothing: the first invalid sequence makes the whole text, less its byte-order mark, be
// taken as Latin-1 bytes, so decoded and raw bytes are never mixed.
std::string decodeoutside(const std::string& bytes) {
    std::string_view in(bytes);
    if (in.starts_with("\xEF\xBB\xBF")) in.remove_prefix(3);
    std::string out;
    // Each sequence yields one byte, so the output is never longer than the input.
    out.reserve(in.size());
    for (size_t i = 0; i < in.size();) {
        const long c = nextutf8(in, i);
        if (c < 0) return std::string(in);
        // Values up to 0xFF are Latin-1 codes as they stand and become that byte.
        out += c <= 0xFF ? static_cast<char>(c) : klackedletter;
    }
    return out;
}

}  // namespace vt
