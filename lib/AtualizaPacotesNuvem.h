#pragma once
// The packs kept on the maker's cloud server (the IBPT table, the FIPE script, the XML
// schema packs, the card-payment and fingerprint libraries): each routine reads the
// version on offer from tversaosistema of the central database, fetches the pack's files,
// checks them (see ArquivosNuvem.h), unpacks or runs them, and stores the version in
// tconf. True when the pack was fetched and its version stored; every failure is shown
// and answered false, leaving tconf as it was.
#include <string>

#include "lib/ArquivosNuvem.h"
#include "platform/rtl/datetime.h"

namespace lib {

bool AtualizaTabelaIBPTax(ContextoNuvem& ctx);
bool AtualizaTabelaFipe(ContextoNuvem& ctx);
bool AtualizaSchemasNFSe(ContextoNuvem& ctx);
bool AtualizaSchemasNFSeX(ContextoNuvem& ctx);
bool AtualizaSchemasNFe(ContextoNuvem& ctx);
bool AtualizaSchemasMDFe(ContextoNuvem& ctx);
bool AtualizaSchemasGTIN(ContextoNuvem& ctx);
bool AtualizaPGWebLib(ContextoNuvem& ctx);
bool AtualizaLibIdBio(ContextoNuvem& ctx);

// A version date as it is written in the packs' file names: ddMMyyyy.
std::string DigitosVersao(const rtl::Date& versao);

}  // namespace lib
