#pragma once
// The INI text form of a manifest: sections named after the XML groups, keys after the
// tags, codes as their XML texts. Numbers and dates are written the same on every
// workstation (a point for decimals, dates as yyyy-mm-dd) and read in either form.
#include <string>

#include "fiscal/mdfe/EventoMDFe.h"
#include "fiscal/mdfe/MDFe.h"

namespace fiscal::mdfe {

// The manifest as INI text; the key must be valid (the manifest written or loaded).
std::string GerarMDFeIni(const TMDFe& mdfe);
// Reads INI text, or the name of an INI file, into `mdfe` (lists are appended to). The
// version read applies to this manifest only. Raises ERUDaException for a text that is
// neither, a missing file or a date or number that cannot be read.
void LerMDFeIni(const std::string& iniOuArquivo, TMDFe& mdfe);

// Replaces the events of `eventos` by those of the INI text (or file): sections EVENTO001...
// with the lot in EVENTO; same rules and messages as the manifest's form.
void LerEventoMDFeIni(const std::string& iniOuArquivo, TEventoMDFe& eventos);

}  // namespace fiscal::mdfe
