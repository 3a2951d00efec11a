/*
 * Appends a number as short decimal text, leaving the output untouched and returning false when it
 * is not finite or does not fit.
 */
#include "number_text.h"

#include <cmath>
#include <cstdio>

namespace vorsk_report {

bool appendDecimal(const double value, const int decimals, std::string * out)
{
    if (!std::isfinite(value)) {
        return false;
    }
    char buf[64];
    int n = std::snprintf(buf, sizeof(buf), "%.*f", decimals, value);
    if (n <= 0 || n >= static_cast<int>(sizeof(buf))) {
        return false;
    }
    // With two decimals, 2.50 becomes 2.5, 3.00 becomes 3, and -0.001 ends as 0.
    if (decimals > 0) {
        while (n > 1 && buf[n - 1] == '0') {
            --n;
        }
        if (buf[n - 1] == '.') {
            --n;
        }
    }
    if (n == 2 && buf[0] == '-' && buf[1] == '0') {
        n = 1;
        buf[0] = '0';
    }
    out->append(buf, static_cast<std::size_t>(n));
    return true;
}

} // namespace vorsk_report
