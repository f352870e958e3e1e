/*
 * Translates remittance occurrence types into movement codes and back through one table, searched
 * by type in one function and by number in the other, with registration as the answer to whatever
 * the table lacks.
 */
#include "boleto/banks/RUDaMovimentos400.h"

#include "boleto/banks/TabelaCodigos.h"

namespace boleto::movimentos400 {

namespace {
using TO = TRUDaTipoOcorrencia;

constexpr tabela::CodigoTipo kMovimentos[] = {{2, TO::toRemessaBaixar},
                                              {4, TO::toRemessaConcederAbatimento},
                                              {5, TO::toRemessaCancelarAbatimento},
                                              {6, TO::toRemessaAlterarVencimento},
                                              {8, TO::toRemessaAlterarNumeroControle},
                                              {9, TO::toRemessaProtestar},
                                              {18, TO::toRemessaCancelarInstrucaoProtestoBaixa},
                                              {19, TO::toRemessaCancelarInstrucaoProtesto},
                                              {31, TO::toRemessaOutrasOcorrencias}};
}  // namespace

std::string Codigo(TO tipo) {
  std::string codigo;
  return tabela::Codigo(kMovimentos, tipo, codigo) ? codigo : "01";
}

TO Tipo(int codigo) {
  // Starts without a value, so it may be read only when the lookup reports a row; code 7, for
  // instance, has none and gives toRemessaRegistrar.
  TO tipo;
  return tabela::Tipo(kMovimentos, codigo, tipo) ? tipo : TO::toRemessaRegistrar;
}

}  // namespace boleto::movimentos400
