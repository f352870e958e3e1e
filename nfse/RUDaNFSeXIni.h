#pragma once
// The INI form of a service note and of the operations' parameter objects. Numbers are
// written with a point and read with a point or a comma (when several separators occur,
// the last one is the decimal separator); dates are written "yyyy-mm-dd" and read in that
// form or as dd/mm/yyyy, whatever the workstation's settings. A backslash, CR or LF inside
// a value is written escaped (\\, \r, \n), so a value never adds an entry.
#include <string>

#include "fiscal/util/ValoresIni.h"
#include "nfse/RUDaNFSeXClass.h"
#include "platform/ini/ini.h"
#include "platform/rtl/datetime.h"

namespace nfse {

class TRUDaNFSeXProvider;

// INI text (it holds "[", "]" and "="; "\x" and two hexadecimal digits stand for that
// byte) or the name of an INI file. Raises ERUDaNFSeException with "String INI informada
// não é válida." for anything else and "Arquivo: <name> não encontrado." for a missing file.
ini::IniFile CarregarIniNFSe(const std::string& textoOuArquivo);

using fiscal::DataIni;
using fiscal::EscaparValorIni;
using fiscal::LerDataIni;
using fiscal::LerValorIni;
// A number text with "." or "," as the decimal separator; 0 for an empty or unreadable text.
Decimal LerNumeroIni(const std::string& texto);

// The note as INI text with the provider's codes; `agora` is the day written as the
// issue and competence dates.
std::string GerarNFSeIni(const TNFSe& nfse, TRUDaNFSeXProvider& provider, const rtl::DateTime& agora);
// Reads the sections present into the record (nothing is cleared first); a date that is
// missing or unreadable reads as `agora`.
void LerNFSeIni(const ini::IniFile& ini, TNFSe& nfse, TRUDaNFSeXProvider& provider, const rtl::DateTime& agora);

}  // namespace nfse
