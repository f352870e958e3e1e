#include "sales/DireitosCampos.h"

#include <QWidget>

namespace vendas {

void AplicaDireitosCampos(const CamposComDireito& c, bool alterando, const std::function<bool(const std::string&)>& tem) {
  const auto desliga = [](std::initializer_list<QWidget*> campos) {
    for (auto* w : campos) w->setEnabled(false);
  };
  if (alterando && !tem("Funcao Alt. Cliente")) desliga({c.cliente, c.veiculo});
  if (!tem("Funcao Alt. Data")) desliga({c.data});
  if (!tem("Funcao Perm. Desconto Geral")) desliga({c.descontoGeral});
  if (!tem("Funcao Perm. Desconto no Item")) desliga({c.descontoItemP, c.descontoItemV});
}

}  // namespace vendas
