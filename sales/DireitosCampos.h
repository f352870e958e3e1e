#pragma once
// The rights over a document's header and item fields that the quote, sale and counter
// editors apply alike, each on its own screen: a field whose right the role lacks is made
// read-only, so that neither typing nor the field's keys (the discount's P, the customer's
// F1) change its value.
#include <string>

class QWidget;

namespace db {
class Connection;
}

namespace vendas {

struct CamposComDireito {
  QWidget* cliente;        // the customer and the plate, which chooses the customer
  QWidget* veiculo;
  QWidget* data;
  QWidget* descontoGeral;  // the header discount
  QWidget* descontoItemP;  // the item discount in percent and in money
  QWidget* descontoItemV;
};

// The functions these fields ask, of the screen that shows them.
inline constexpr const char* kFuncaoAltCliente = "Funcao Alt. Cliente";
inline constexpr const char* kFuncaoAltData = "Funcao Alt. Data";
inline constexpr const char* kFuncaoDescontoGeral = "Funcao Perm. Desconto Geral";
inline constexpr const char* kFuncaoDescontoItem = "Funcao Perm. Desconto no Item";
inline constexpr const char* kFuncoesDireitosCampos[] = {kFuncaoAltCliente, kFuncaoAltData, kFuncaoDescontoGeral,
                                                         kFuncaoDescontoItem};

// Whether the role has each of the functions above, in their order.
struct DireitosDosCampos {
  bool altCliente = false, altData = false, descontoGeral = false, descontoItem = false;
};
// The four asked silently of the screen `tela` in one statement (all refused on a database
// error).
DireitosDosCampos LeDireitosCampos(db::Connection& conn, const std::string& tela);

// Disables the customer and the plate while altering without "Funcao Alt. Cliente", the
// date without "Funcao Alt. Data", the header discount without "Funcao Perm. Desconto
// Geral" and both item discounts without "Funcao Perm. Desconto no Item". The rights are
// read when called (as each document starts), so a right changed while the screen is open
// holds from the next document; a screen that reads them with others of the same moment
// hands them in. Enables nothing: a field it leaves keeps its state.
void AplicaDireitosCampos(const CamposComDireito& c, bool alterando, const DireitosDosCampos& d);
void AplicaDireitosCampos(const CamposComDireito& c, bool alterando, db::Connection& conn, const std::string& tela);

}  // namespace vendas
