#pragma once
// The values of the INI exchange form of the fiscal documents (NF-e, MDF-e, NFS-e):
// texts with their line breaks escaped, numbers with either decimal separator, and dates,
// written and read the same way whatever the workstation's regional settings.
#include <optional>
#include <string>

#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"

namespace fiscal {

// A text as stored in one line ("\\" "\n" "\r" escaped), and back; any other backslash is
// kept as it stands ("C:\Dados" typed by hand reads back as typed).
std::string EscaparValorIni(const std::string& valor);
std::string LerValorIni(const std::string& valor);

// A number with "." or "," as its separators: the last one is the decimal separator,
// the others are dropped. Zero for an empty text; nothing for a text that is no number.
std::optional<rtl::Decimal> NumeroIni(const std::string& texto);

// "yyyy-mm-dd[ hh:nn[:ss]]" (also with "T") or "dd/mm/yyyy[ hh:nn[:ss]]" ("-" and "." also
// separate the day form); `ok` false, and a null date, for anything else.
rtl::DateTime LerDataIni(const std::string& texto, bool& ok);
// "yyyy-mm-dd"; empty for a null date.
std::string DataIni(const rtl::DateTime& data);

}  // namespace fiscal
