// The library's identity, printed at start-up. Both texts are static: never freed.
#ifndef VORSK_VERSION_H
#define VORSK_VERSION_H

namespace vorsk {

//! The library banner: a few lines framed above and below by 66 asterisks.
const char * copyright();

//! The library's version as "major.minor.patch".
const char * version();

} // namespace vorsk

#endif
