/*
 * Builds the refusal text for a document with no salesperson, and guards a cancel with a question
 * that is skipped when no items would be lost.
 */
#include "sales/AvisosDocumento.h"

#include "platform/ui/messages.h"

namespace vendas {

std::string TextoSemVendedor(bool haVendedores) {
  std::string t = "O Vendedor tem que ser preenchido.";
  if (!haVendedores)
    t += "\n\nNenhum vendedor ativo está cadastrado. Cadastre um no menu Cadastro > Vendedor da tela principal"
         " e abra este lançamento de novo.";
  return t;
}

bool ConfirmaDescartarItens(bool haItens) {
  return !haItens || ui::confirm("Os itens lançados serão descartados. Confirma cancelar?");
}

}  // namespace vendas
