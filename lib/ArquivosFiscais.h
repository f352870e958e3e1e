#pragma once
// The lookups of the fiscal archive tables (tarquivofiscal, tarquivofiscalcanc,
// tarquivofiscalcom, tarquivofiscalmdfe, tarquivofiscalcce) by the commercial document a
// stored XML belongs to: the newest XML, its fiscal number or access key, whether a
// numbered XML is stored, and the caller's delete. The table is one of those names, fixed
// by the caller; every other value is bound. The newest row is the one of highest Controle.
//
//   if (lib::ExcluiArquivoFiscalDocumento(c, "tarquivofiscal", "NC", "000345", "NFC-E"))
//     xml = lib::RetornaArquivoFiscalDocumento(c, "tarquivofiscal", "NC", "000345", "NFC-E");
#include <string>

namespace db {
class Connection;
}

namespace lib {

// ArquivoFiscal of the newest row of the document, fiscal kind and number; empty when none.
std::string RetornaArquivoFiscal(db::Connection& c, const std::string& tabela, const std::string& docOrigem,
                                 const std::string& numOrigem, const std::string& docFiscal,
                                 const std::string& numFiscal);
// ArquivoFiscal of the newest row of the document and fiscal kind, whatever its number.
std::string RetornaArquivoFiscalDocumento(db::Connection& c, const std::string& tabela, const std::string& docOrigem,
                                          const std::string& numOrigem, const std::string& docFiscal);
// NumFiscal of that newest row; empty when none.
std::string RetornaNumFiscal(db::Connection& c, const std::string& tabela, const std::string& docOrigem,
                             const std::string& numOrigem, const std::string& docFiscal);
// The 44-digit access key of the authorisation protocol (protNFe/infProt/chNFe) of the
// document's newest stored NF-e or NFC-e; empty for one stored without its protocol. No
// stored XML, or one that is not an NF-e, shows "Ação: Tentativa de RetornaChaveDocFiscal."
// with the error and answers empty.
std::string RetornaChaveDocFiscal(db::Connection& c, const std::string& tabela, const std::string& docOrigem,
                                  const std::string& numOrigem, const std::string& docFiscal);

// Whether the newest row of the document, kind and number holds a real number (NumFiscal
// read as a whole number above zero). These checks only answer: an unnumbered row may be
// the only copy of a document sent and not yet answered, so removing it is the caller's
// decision (ExcluiArquivosFiscais). A NumFiscal that is not a number throws.
bool ExcluiArquivoFiscal(db::Connection& c, const std::string& tabela, const std::string& docOrigem,
                         const std::string& numOrigem, const std::string& docFiscal, const std::string& numFiscal);
// The same for the newest row of the document and kind: its NumFiscal without leading
// zeros is not empty.
bool ExcluiArquivoFiscalDocumento(db::Connection& c, const std::string& tabela, const std::string& docOrigem,
                                  const std::string& numOrigem, const std::string& docFiscal);
// Deletes every row of the document, kind and number; false (the error shown) when the
// delete fails.
bool ExcluiArquivosFiscais(db::Connection& c, const std::string& tabela, const std::string& docOrigem,
                           const std::string& numOrigem, const std::string& docFiscal, const std::string& numFiscal);

}  // namespace lib
