#include "sales/DireitosCampos.h"

#include <QWidget>
#include <initializer_list>

#include "access/Permissao.h"

namespace vendas {

void AplicaDireitosCampos(const CamposComDireito& c, bool alterando, db::Connection& conn, const std::string& tela) {
  const auto tem = [&](const char* funcao) { return VerificaPermissaoSilenciosa(conn, funcao, tela); };
  const auto desliga = [](std::initializer_list<QWidget*> campos) {
    for (auto* w : campos) w->setEnabled(false);
  };
  if (alterando && !tem(kFuncaoAltCliente)) desliga({c.cliente, c.veiculo});
  if (!tem(kFuncaoAltData)) desliga({c.data});
  if (!tem(kFuncaoDescontoGeral)) desliga({c.descontoGeral});
  if (!tem(kFuncaoDescontoItem)) desliga({c.descontoItemP, c.descontoItemV});
}

}  // namespace vendas
