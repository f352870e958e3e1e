#pragma once
// The fiscal buttons of the sale editor and the point of sale for one sale: the access
// check, the NF-e component of the installation (certificate, state, schemas), the
// DANFE or DANFC-e print and the clipboard, around the shared issue of EmissaoNota.h.
#include <string>

class QWidget;
namespace db {
class Connection;
}
namespace fiscal {
class TRUDaNFe;
}

namespace vendas::fiscal {

struct VendaFiscal {
  std::string documento, numero, cpfCnpj;
};

// `tipo` "NF-E", "NFC-E" or "CF-E"; `tela` the screen whose rights apply ("TF_Venda",
// "TF_FrenteCaixa"); `perguntar` false issues without the confirmation. True when a
// note was issued or reprinted.
// The NF-e component as the installation has it: OpenSSL, the company's state, the schema
// and document folders of the work folder.
void ConfiguraComponenteNFe(db::Connection& c, ::fiscal::TRUDaNFe& nfe);

bool EmiteDocumentoFiscal(db::Connection& c, const std::string& tipo, const VendaFiscal& v, const std::string& tela,
                          bool perguntar, QWidget* pai);

}  // namespace vendas::fiscal
