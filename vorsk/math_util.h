// Small numeric helpers shared by the codecs and the geometry.
#ifndef VORSK_MATH_UTIL_H
#define VORSK_MATH_UTIL_H

namespace vorsk {

/*!
  \brief value clamped to [low, high]
  A value that does not compare greater than low (NaN included) gives low, so a
  bad input never escapes the range.
*/
template <typename T> constexpr T min_max(const T & low, const T & value, const T & high)
{
    if (!(low < value)) {
        return low;
    }
    return high < value ? high : value;
}

} // namespace vorsk

#endif
