/*
 * Checks text and amounts an operator types before they are stored. Each refusal function returns
 * a message for the first rule broken, or "" when none is. Each typed parser writes its output
 * only when the value parses and is in range, and leaves it untouched otherwise.
 */
#include "records/typedinput.h"

#include <algorithm>

#include "platform/text.h"

namespace vt {

namespace {

bool iscontrol(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    // The control characters are codes 0 to 31, 127, and 128 to 159 when bytes are taken as
    // one-byte characters.
    return c < 32 || (c >= 127 && c < 160);
}

}  // namespace

bool holdscontrol(const std::string& text) {
    return std::any_of(text.begin(), text.end(), iscontrol);
}

std::string storedtextrefusal(const std::string& text, const std::string& what) {
    // The checks run in a fixed order: double quote, then the letter the files cannot store, then
    // control characters. Only the first one found is reported.
    if (text.find('"') != std::string::npos)
        return "A " + what + " cannot contain a double quote (\")";
    if (text.find(klackedletter) != std::string::npos)
        return "A " + what + " cannot hold a letter the files cannot store (shown as " +
               klackedletter + "): use the letters A to Z, or accented ones such as \xc9";
    auto bad = std::find_if(text.begin(), text.end(), iscontrol);
    if (bad == text.end()) return "";
    // The character is named by its code: it has no face of its own.
    const auto c = static_cast<unsigned char>(*bad);
    const char* const hex = "0123456789ABCDEF";
    // The code is written as two hex digits, high half first: a tab, code 9, shows as 0x09.
    return "A " + what + " cannot contain a line break, a tab or another control character (0x" +
           hex[c >> 4] + hex[c & 15] + ")";
}

std::string namerefusal(const std::string& name, const std::string& what) {
    // Blank is tested before the stored-text rules and ZZZ last, so a blank name always gets the
    // blank message.
    if (trim(name).empty()) return "A " + what + " cannot be empty or blank";
    if (std::string why = storedtextrefusal(name, what); !why.empty()) return why;
    if (iszzz(name)) return "ZZZ cannot be used as a " + what;
    return "";
}

bool typedhousepct(const std::string& text, Money& pct) {
    Money p;
    // The accepted range is 0 up to, but not including, 100.
    if (!Money::parse(text, p) || p < Money() || p >= Money::dollars(100)) return false;
    pct = p;
    return true;
}

bool typedmultiplier(const std::string& text, Money& mult) {
    Money m;
    // The accepted range is 1 to 10, both ends included.
    if (!Money::parse(text, m) || m < Money::dollars(1) || m > Money::dollars(10)) return false;
    mult = m;
    return true;
}

bool typedslipamount(const std::string& text, Money& amount) {
    // A blank slip amount is taken as zero, not refused.
    if (trim(text).empty()) {
        amount = Money();
        return true;
    }
    Money a;
    if (!Money::parse(text, a) || a < Money() || a > Money::units(Money::maxbetunits)) return false;
    amount = a;
    return true;
}

std::string slipamountrefusal(const std::string& text) {
    return "Bet amounts must be numbers of 0 or more, up to 99,999.99: \"" + text + "\"";
}

}  // namespace vt
