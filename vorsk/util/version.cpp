/*
 * Supplies the banner and version number as fixed string literals; the banner's adjacent pieces
 * join into one text ending in a newline.
 */
#include <vorsk/version.h>

namespace vorsk {

const char * copyright()
{
    return "******************************************************************\n"
           " vorsk: a library for soccer simulator coaches\n"
           " Copyright 2026 the vorsk developers.\n"
           " All rights reserved.\n"
           "******************************************************************\n";
}

const char * version()
{
    return "1.0.0";
}

} // namespace vorsk
