#include "preview/PageFit.h"

#include <limits>

namespace vitrana {

int mulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const std::int64_t product = std::int64_t(a) * b;
    std::int64_t quotient = product / c;
    const std::int64_t remainder = product % c;
    // |remainder| * 2 >= |c| rounds away from zero; the sign of the exact
    // result is the sign of product / c.
    const std::int64_t twice = (remainder < 0 ? -remainder : remainder) * 2;
    const std::int64_t divisor = c < 0 ? -std::int64_t(c) : std::int64_t(c);
    if (twice >= divisor)
        quotient += ((product < 0) != (c < 0)) ? -1 : 1;
    if (quotient > std::numeric_limits<int>::max() || quotient < std::numeric_limits<int>::min())
        return -1;
    return int(quotient);
}

int scalePercent(int value, int percent)
{
    const std::int64_t product = std::int64_t(value) * percent;
    std::int64_t quotient = product / 100;
    const std::int64_t remainder = product % 100;
    const bool negative = product < 0;
    const std::int64_t twice = (negative ? -remainder : remainder) * 2;
    if (twice > 100 || (twice == 100 && quotient % 2 != 0))
        quotient += negative ? -1 : 1;
    if (quotient > std::numeric_limits<int>::max() || quotient < std::numeric_limits<int>::min())
        return -1;
    return int(quotient);
}

QRect fitOnPage(QSize page, QSize picture, int percent)
{
    if (page.isEmpty() || picture.isEmpty())
        return QRect();
    const int pw = page.width();
    const int ph = page.height();
    const int gw = picture.width();
    const int gh = picture.height();
    int width = 0;
    int height = 0;
    // Compared as quotients, so a picture of exactly the page's proportions
    // takes the first branch and fills the page both ways.
    if (double(pw) / ph >= double(gw) / gh) {
        width = mulDiv(gw, ph, gh);
        height = ph;
    } else {
        width = pw;
        height = mulDiv(gh, pw, gw);
    }
    width = scalePercent(width, percent);
    height = scalePercent(height, percent);
    const int left = (pw - width) / 2;
    const int top = (ph - height) / 2;
    return QRect(left, top, width, height);
}

} // namespace vitrana
