/*
 * Turns six text settings into the report's printer, preview flag, roll width and margins: blanks
 * are filled from the database first, then each number is parsed or replaced by its default.
 */
#include "app/ImpressoraExtrato.h"

#include <stdexcept>

#include "fiscal/print/RUDaDFeReport.h"
#include "lib/ConsultaCampo.h"

namespace app {
namespace {

int inteiro(const std::string& chave, const std::string& valor, int padrao) {
  // "0" counts as not set, so a left margin of "0" comes out as 2.
  if (valor.empty() || valor == "0") return padrao;
  std::size_t fim = 0;
  int n = 0;
  try {
    n = std::stoi(valor, &fim);
  } catch (const std::exception&) {
    fim = 0;
  }
  // stoi stops at the first character it cannot use: "12mm" leaves fim at 2 of 4 and is refused,
  // as is text without a number.
  if (fim == 0 || fim != valor.size())
    throw std::runtime_error("A configuração " + chave + " não é um número inteiro: \"" + valor + "\".");
  return n;
}

}  // namespace

void ConfiguraImpressoraExtratoSAT(db::Connection& c, CamposImpressoraExtrato campos, fiscal::TRUDaDFeReport& p,
                                   int& larguraBobina, const ImpressoraInstaladaFn& instalada) {
  const std::pair<std::string*, const char*> lista[] = {
      {&campos.nome, "ImpressoraExtratoSATMFENomeImpressora"},
      {&campos.largura, "ImpressoraExtratoSATMFELarguraBobina"},
      {&campos.superior, "ImpressoraExtratoSATMFEMargemSuperior"},
      {&campos.inferior, "ImpressoraExtratoSATMFEMargemInferior"},
      {&campos.esquerda, "ImpressoraExtratoSATMFEMargemEsquerda"},
      {&campos.direita, "ImpressoraExtratoSATMFEMargemDireita"},
  };
  // campo points at the caller's own string, so a value read here is still there for the next
  // call.
  for (const auto& [campo, chave] : lista)
    if (campo->empty()) *campo = lib::RetornaConfiguracao(c, chave);

  const std::string impressora = campos.nome.empty() || !instalada ? std::string() : instalada(campos.nome);
  p.Impressora = impressora;
  p.MostraPreview = impressora.empty();
  // The indexes follow the order of lista, which supplies the setting name for the error text.
  larguraBobina = inteiro(lista[1].second, campos.largura, 286);
  p.MargemSuperior = inteiro(lista[2].second, campos.superior, 0);
  p.MargemInferior = inteiro(lista[3].second, campos.inferior, 0);
  p.MargemEsquerda = inteiro(lista[4].second, campos.esquerda, 2);
  p.MargemDireita = inteiro(lista[5].second, campos.direita, 2);
}

}  // namespace app
