#include "boleto/banks/RUDaBancoQITechSCD.h"

namespace boleto {

namespace {

// Every occurrence of the ASCII word `de` in `s`, whatever its letter case, replaced by `por`.
std::string substituirSemCaixa(const std::string& s, const std::string& de, const std::string& por) {
  auto baixa = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  std::string r;
  std::size_t i = 0;
  while (i < s.size()) {
    bool igual = i + de.size() <= s.size();
    for (std::size_t k = 0; igual && k < de.size(); ++k) igual = baixa(s[i + k]) == baixa(de[k]);
    if (igual) {
      r += por;
      i += de.size();
    } else {
      r += s[i++];
    }
  }
  return r;
}

}  // namespace

TRUDaBancoQITechSCD::TRUDaBancoQITechSCD(TRUDaBanco& owner) : TRUDaBancoBradesco(owner) {
  Nome = "QI SCD";
  Numero = 329;
  Digito = 2;
  TamanhoMaximoNossoNum = 11;
  TamanhoAgencia = 4;
  TamanhoConta = 7;
  TamanhoCarteira = 2;
  ModuloMultiplicadorInicial = 0;
  ModuloMultiplicadorFinal = 7;
  CodParametroMovimento = "MX";
}

std::string TRUDaBancoQITechSCD::GetLocalPagamento() { return "Pagável preferencialmente na QI SCD"; }

std::string TRUDaBancoQITechSCD::CodMotivoRejeicaoToDescricao(TRUDaTipoOcorrencia v, const std::string& motivo) {
  // The longer name first, so that "Bradesco Expresso" never leaves "Expresso" behind.
  return substituirSemCaixa(
      substituirSemCaixa(TRUDaBancoBradesco::CodMotivoRejeicaoToDescricao(v, motivo), "Bradesco Expresso", "QI Tech"),
      "Bradesco", "QI Tech");
}

}  // namespace boleto
