/*
 * Reads the four field rights through the access layer and switches off the widgets whose right is
 * missing; the overload taking a connection reads first and then hands over to the one taking the
 * rights.
 */
#include "sales/DireitosCampos.h"

#include <QWidget>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "access/Permissao.h"

namespace vendas {

DireitosDosCampos LeDireitosCampos(db::Connection& conn, const std::string& tela) {
  std::vector<std::string> funcoes(std::begin(kFuncoesDireitosCampos), std::end(kFuncoesDireitosCampos));
  try {
    const auto d = LeDireitos(conn, funcoes, tela);
    const auto tem = [&](std::size_t i) { return d[i] == Direito::Permitido; };
    // The positions follow kFuncoesDireitosCampos, and the values fill DireitosDosCampos in its
    // member order. Reordering either one alone would give a field another field's right, with no
    // compile error.
    return {tem(0), tem(1), tem(2), tem(3)};
  } catch (const std::exception&) {
    return {};
  }
}

void AplicaDireitosCampos(const CamposComDireito& c, bool alterando, const DireitosDosCampos& d) {
  const auto desliga = [](std::initializer_list<QWidget*> campos) {
    for (auto* w : campos) w->setEnabled(false);
  };
  if (alterando && !d.altCliente) desliga({c.cliente, c.veiculo});
  if (!d.altData) desliga({c.data});
  if (!d.descontoGeral) desliga({c.descontoGeral});
  if (!d.descontoItem) desliga({c.descontoItemP, c.descontoItemV});
}

void AplicaDireitosCampos(const CamposComDireito& c, bool alterando, db::Connection& conn, const std::string& tela) {
  AplicaDireitosCampos(c, alterando, LeDireitosCampos(conn, tela));
}

}  // namespace vendas
