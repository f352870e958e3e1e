#pragma once
// The start-up warning about bank files left waiting in the folders of the bank
// agreements (tconveniobancario): remittance files not yet sent, return files not yet
// read.
#include <string>

namespace db {
class Connection;
}

namespace lib {

// `remessa` and `retorno` are the settings "AvisoArquivoRemessaParadoNaPasta" and
// "AvisoArquivoRetornoParadoNaPasta" ("SIM" turns a check on). For each active agreement
// with the folder set, in the order the database returns them, a folder that holds a file
// gets one warning box: "Atenção existe arquivo de remessa parado na pasta <folder>" or
// "... de retorno ...". With both on, only agreements with both folders set are checked.
// Nothing is checked while the agreements table is not part of the schema. A failure shows
// "Ação: Tentativa de verificar se existe arquivo de remessa/retorno parado." and ends the
// check.
void VerificaArquivoRemessaRetornoParado(db::Connection& c, const std::string& remessa,
                                         const std::string& retorno);

}  // namespace lib
