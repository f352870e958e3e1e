#pragma once
// The reasons of a CNAB 400 return detail in Bradesco's form, read alike by the generic
// CNAB 400 reader, Bradesco for SICOOB and HSBC.
#include <cstddef>
#include <string>
#include <string_view>

#include "boleto/RUDaTitulo.h"

namespace boleto {

// Adds to the title the reasons of its detail: for occurrence 19 the acceptance flag of
// column 295 ("A - Aceito", any other "D - Desprezado"); otherwise the five two-column
// codes of columns 319 to 328, a blank code reading as "00". The first code is always
// added for the occurrences 2, 6, 9, 10, 15 and 17, and else, when it is zero, "00" with
// "Sem Motivo"; the others only when they are not zero. `coluna(posicao, tamanho)` gives the
// columns at `posicao`, `zero(posicao, codigo, branco)` whether the code counts as zero (it may
// refuse a code), `descricao(codigo)` the text of a code added.
template <class Coluna, class Zero, class Descricao>
void LerMotivosBradesco400(int ocorrencia, TRUDaTitulo& t, Coluna&& coluna, Zero&& zero, Descricao&& descricao) {
  if (ocorrencia == 19) {
    const std::string aceite(coluna(295, 1));
    t.MotivoRejeicaoComando.push_back(aceite);
    t.DescricaoMotivoRejeicaoComando.push_back(aceite == "A" ? "A - Aceito" : "D - Desprezado");
    return;
  }
  const bool sempre = ocorrencia == 2 || ocorrencia == 6 || ocorrencia == 9 || ocorrencia == 10 ||
                      ocorrencia == 15 || ocorrencia == 17;
  for (std::size_t k = 0; k < 5; ++k) {
    const std::string_view lido = coluna(319 + 2 * k, 2);
    bool branco = true;  // Trim(lido).empty()
    for (char c : lido) branco = branco && static_cast<unsigned char>(c) <= ' ';
    const bool nulo = zero(319 + 2 * k, lido, branco);
    if (k == 0) {
      if (!sempre && nulo) {
        t.MotivoRejeicaoComando.emplace_back("00");
        t.DescricaoMotivoRejeicaoComando.emplace_back("Sem Motivo");
        continue;
      }
    } else if (nulo) {
      continue;
    }
    const std::string_view m = branco ? std::string_view("00") : lido;
    t.MotivoRejeicaoComando.emplace_back(m);
    t.DescricaoMotivoRejeicaoComando.push_back(descricao(m));
  }
}

}  // namespace boleto
