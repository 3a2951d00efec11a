// The team's logo, compiled into the coach so that it has one without any file.
#ifndef TEAM_LOGO_H
#define TEAM_LOGO_H

#include <cstddef>

//! Header, four colour lines and 56 pixel rows of 200 characters.
constexpr std::size_t TEAM_LOGO_XPM_LINES = 1 + 4 + 56;

//! The logo as an XPM image: 200 x 56 pixels, four colours, one character per pixel.
extern const char * const team_logo_xpm[TEAM_LOGO_XPM_LINES];

#endif
