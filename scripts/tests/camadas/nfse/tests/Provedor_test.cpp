#include "nfse/RUDaNFSeX.h"
#include "lib/text_helpers.h"
