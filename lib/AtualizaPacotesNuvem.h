#pragma once
// The packs kept on the maker's cloud server (the IBPT table, the FIPE script, the XML
// schema packs, the card-payment and fingerprint libraries): each routine reads the
// version on offer from tversaosistema of the central database, fetches the pack's files,
// checks them (see ArquivosNuvem.h: the FIPE script and the two libraries by the update
// key's signature, the tables and schema packs by their checksum), unpacks or runs them,
// and stores the version in tconf. True when the pack was fetched and its version stored;
// every failure is shown and answered false, leaving tconf as it was.
#include <string>
#include <vector>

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

// The start-up's downloads: reads the versions on offer (tversaosistema of the central
// database) and the installation's own (tconf) and runs each routine above whose pack is
// out of date: the IBPT table when the offer is not empty and differs, the FIPE script
// when its date differs, a pack when its archive of the offered date is missing from its
// folder or the offered date is later. Each line is guarded on its own and its errors are
// ignored. Answers the central columns of the packs fetched.
std::vector<std::string> AtualizaPacotesPendentes(ContextoNuvem& ctx);

// A version date as it is written in the packs' file names: ddMMyyyy.
std::string DigitosVersao(const rtl::Date& versao);

}  // namespace lib
