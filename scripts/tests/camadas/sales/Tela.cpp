// A screen area includes what it likes.
#include "screens/TelaComum.h"
