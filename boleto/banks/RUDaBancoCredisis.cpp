/*
 * Composes CrediSIS's barcode and printed fields around one 20-digit title number.
 * MontarCampoNossoNumero joins bank, check digit, agency, convênio and number, and
 * MontarCodigoBarras puts five zeros before the result to fill the barcode's 25-position free
 * field. The constructor sets Numero, the bank code that opens both strings.
 */
#include "boleto/banks/RUDaBancoCredisis.h"

#include "boleto/RUDaBoleto.h"

namespace boleto {

TRUDaBancoCredisis::TRUDaBancoCredisis(TRUDaBanco& owner) : TRUDaBancoClass(owner) {
  Digito = 3;
  Nome = "CrediSIS";
  Numero = 97;
  TamanhoMaximoNossoNum = 6;
  TamanhoConta = 12;
  TamanhoAgencia = 4;
  TamanhoCarteira = 2;
  CodigosMoraAceitos = "123";
}

std::string TRUDaBancoCredisis::CalcularDigitoVerificador(const TRUDaTitulo& t) {
  Modulo.CalculoPadrao();
  Modulo.Documento = t.NossoNumero();
  Modulo.Calcular();
  // Results 0 and 1 would give 11 and 10, so they become "1" and "0"; a result of 4 gives "7".
  const int resto = Modulo.ModuloFinal;
  if (resto == 0) return "1";
  if (resto == 1) return "0";
  return std::to_string(11 - resto);
}

std::string TRUDaBancoCredisis::MontarCampoNossoNumero(TRUDaTitulo& t) {
  const std::string digitos = Digits(t.NossoNumero());
  if (digitos.empty()) throw ERUDaBoletoException("Nosso número \"" + t.NossoNumero() + "\" sem dígitos");
  const TRUDaCedente& c = Cedente();
  // StrToInt drops leading zeros before the padding, so "00000000123" still ends as "000123".
  return IntZero(Numero, 3) + CalcularDigitoVerificador(t) + PadLeft(Digits(c.Agencia()), 4, '0') +
         PadLeft(Digits(c.Convenio), 6, '0') + PadLeft(std::to_string(StrToInt(digitos)), 6, '0');
}

std::string TRUDaBancoCredisis::MontarCodigoBarras(TRUDaTitulo& t) {
  return CodigoBarrasComDigito(IntZero(Numero, 3) + "9" + FatorDeVencimento(t.Vencimento()) + ValorCodigoBarras(t) +
                               "00000" + MontarCampoNossoNumero(t));
}

std::string TRUDaBancoCredisis::MontarCampoCodigoCedente(TRUDaTitulo&) {
  const TRUDaCedente& c = Cedente();
  return c.Agencia() + "-" + c.AgenciaDigito + "/" + std::to_string(StrToIntDef(c.Conta(), 0)) + "-" + c.ContaDigito;
}

std::string TRUDaBancoCredisis::MontarCampoCarteira(TRUDaTitulo& t) {
  const std::string& modalidade = Cedente().Modalidade;
  return modalidade.empty() ? t.Carteira() : t.Carteira() + "/" + modalidade;
}

}  // namespace boleto
