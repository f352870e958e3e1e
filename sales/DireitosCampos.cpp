#include "sales/DireitosCampos.h"

#include <QWidget>
#include <functional>
#include <initializer_list>

#include "access/Permissao.h"
#include "access/PermissoesTela.h"

namespace vendas {
namespace {

void aplica(const CamposComDireito& c, bool alterando, const std::function<bool(const char*)>& tem) {
  const auto desliga = [](std::initializer_list<QWidget*> campos) {
    for (auto* w : campos) w->setEnabled(false);
  };
  if (alterando && !tem(kFuncaoAltCliente)) desliga({c.cliente, c.veiculo});
  if (!tem(kFuncaoAltData)) desliga({c.data});
  if (!tem(kFuncaoDescontoGeral)) desliga({c.descontoGeral});
  if (!tem(kFuncaoDescontoItem)) desliga({c.descontoItemP, c.descontoItemV});
}

}  // namespace

void AplicaDireitosCampos(const CamposComDireito& c, bool alterando, db::Connection& conn, const std::string& tela) {
  aplica(c, alterando, [&](const char* funcao) { return VerificaPermissaoSilenciosa(conn, funcao, tela); });
}

void AplicaDireitosCampos(const CamposComDireito& c, bool alterando, acesso::PermissoesTela& direitos) {
  aplica(c, alterando, [&](const char* funcao) { return direitos.silenciosa(funcao); });
}

}  // namespace vendas
