// Lower libraries may include each other and the platform.
#include "platform/db/db.h"
#include "fiscal/xml/DocumentoXml.h"
#include <string>
