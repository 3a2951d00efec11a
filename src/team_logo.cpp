// The declaration comes first so that the image below gets external linkage and its line
// count is checked against the declared size.
#include "team_logo.h"

#include "team_logo.xpm"
